#pragma once

#include "TEditRepositoryItem.h"

// A row of stars for a rating from 0 to ItemCount in steps of Step; a star is filled by halves.
class TRatingItem : public TEditRepositoryItem {
public:
    using TEditRepositoryItem::TEditRepositoryItem;

    int ItemCount() const noexcept { return m_count; }
    void SetItemCount(int count) { m_count = qMax(1, count); }
    double Step() const noexcept { return m_step; }
    void SetStep(double step) { m_step = step > 0 ? step : 1.0; }

    // The value rounded to the step and kept within 0 and ItemCount.
    double Bounded(double value) const;
    QString DisplayText(const QVariant& value) const override;
    TCustomEdit* CreateEditor(QWidget* parent) const override;

private:
    int m_count = 5;
    double m_step = 1.0;
};
