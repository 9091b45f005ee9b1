#pragma once

#include "TImageSlider.h"

class TImagePicture;

// The image slider that can step over pictures that are still empty (the add-items window's
// pictures of a catalogue item while they download). With SkipEmpty off it steps as the plain
// slider does; going to a position directly is never affected.
class TZTcxCustomImageSlider : public TImageSlider {
    Q_OBJECT
public:
    explicit TZTcxCustomImageSlider(QWidget* parent = nullptr);

    bool SkipEmpty() const { return m_skipEmpty; }
    void SetSkipEmpty(bool value);

    // The picture of the current position, empty or not; null without an image collection or
    // when the position lies outside it.
    const TImagePicture* CurrentPicture() const;

    // 0 <= index < number of pictures.
    bool IsValidIndex(int index) const;
    // The first position after the current one whose picture is not empty; the number of
    // pictures when there is none.
    int NextNonEmptyIndex() const;
    // The last position before the current one whose picture is not empty; -1 when there is none.
    int PriorNonEmptyIndex() const;

    bool CanGoForward() const override;
    bool CanGoBackward() const override;
    bool MoveForward() override;
    bool MoveBackward() override;

private:
    int PictureCount() const;
    bool IsEmptyAt(int index) const;

    bool m_skipEmpty = false;
};
