/*
 * Adds an optional mode to the image slider in which stepping passes over empty pictures. The
 * CanGo and Move overrides fall back to the base class while the mode is off. Otherwise they
 * search from the current position for the nearest picture that is not empty, and a result outside
 * the valid range means there is nowhere to go.
 */
#include "uCustomCXImageSlider.h"

#include "TImageCollection.h"

TZTcxCustomImageSlider::TZTcxCustomImageSlider(QWidget* parent) : TImageSlider(parent) {}

void TZTcxCustomImageSlider::SetSkipEmpty(bool value) {
    m_skipEmpty = value;
    // The mode changes what CanGoForward and CanGoBackward answer, so the buttons are refreshed at
    // once.
    UpdateButtons();
}

const TImagePicture* TZTcxCustomImageSlider::CurrentPicture() const {
    if (!Images() || !IsValidIndex(ItemIndex()))
        return nullptr;
    return &Images()->Picture(ItemIndex());
}

int TZTcxCustomImageSlider::PictureCount() const {
    return Images() ? Images()->Count() : 0;
}

bool TZTcxCustomImageSlider::IsEmptyAt(int index) const {
    // Needs a collection and a valid index. The search loops guarantee both, since PictureCount is
    // 0 without a collection.
    return Images()->Picture(index).Empty();
}

bool TZTcxCustomImageSlider::IsValidIndex(int index) const {
    return index >= 0 && index < PictureCount();
}

int TZTcxCustomImageSlider::NextNonEmptyIndex() const {
    const int count = PictureCount();
    // With pictures 1 and 2 empty and position 0 current, this returns 3. A negative position
    // starts the search at 0.
    for (int index = qMax(ItemIndex() + 1, 0); index < count; ++index)
        if (!IsEmptyAt(index))
            return index;
    return count;
}

int TZTcxCustomImageSlider::PriorNonEmptyIndex() const {
    // A position past the end is pulled back first: position 7 with 4 pictures starts at 3.
    for (int index = qMin(ItemIndex(), PictureCount()) - 1; index >= 0; --index)
        if (!IsEmptyAt(index))
            return index;
    return -1;
}

bool TZTcxCustomImageSlider::CanGoForward() const {
    return m_skipEmpty ? IsValidIndex(NextNonEmptyIndex()) : TImageSlider::CanGoForward();
}

bool TZTcxCustomImageSlider::CanGoBackward() const {
    return m_skipEmpty ? IsValidIndex(PriorNonEmptyIndex()) : TImageSlider::CanGoBackward();
}

bool TZTcxCustomImageSlider::MoveForward() {
    if (!m_skipEmpty)
        return TImageSlider::MoveForward();
    if (!CanGoForward())
        return false;
    GoToImage(NextNonEmptyIndex());
    return true;
}

bool TZTcxCustomImageSlider::MoveBackward() {
    if (!m_skipEmpty)
        return TImageSlider::MoveBackward();
    if (!CanGoBackward())
        return false;
    GoToImage(PriorNonEmptyIndex());
    return true;
}
