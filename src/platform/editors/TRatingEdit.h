#pragma once

#include "TCustomEdit.h"

class TRatingItem;

// Sets a rating by clicking its stars: a click on the left half of a star gives the half, on the
// right half the whole star; Left and Right step by the item's step.
class TRatingEdit : public TCustomEdit {
    Q_OBJECT

public:
    TRatingEdit(const TEditRepositoryItem& item, QWidget* parent);

    QVariant EditValue() const override { return m_value; }
    void SetEditValue(const QVariant& value) override;
    // The rating a click at x (in the editor's stars) gives.
    double RatingAt(int x) const;
    QSize sizeHint() const override;

protected:
    void ApplyItem() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const TRatingItem& RatingItem() const;
    void Paint(QWidget* surface);
    void SetByUser(double rating);

    QWidget* m_stars;
    QVariant m_value;
};
