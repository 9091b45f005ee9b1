/*
 * Rounds ratings to the item's step within its star count, turns them into display text and makes
 * the editor that works on this item.
 */
#include "TRatingItem.h"

#include "TNumberItem.h"
#include "TRatingEdit.h"

#include <cmath>

double TRatingItem::Bounded(double value) const {
    if (!std::isfinite(value))
        return 0.0;
    // With a step of 0.5 and 5 stars, 3.3 is 6.6 steps, rounded to 7, so 3.5; 5.4 gives 5.5 and is
    // cut to 5.
    const double stepped = std::nearbyint(value / m_step) * m_step;
    return qBound(0.0, stepped, double(m_count));
}

QString TRatingItem::DisplayText(const QVariant& value) const {
    bool ok = false;
    const double rating = value.toDouble(&ok);
    if (IsNullValue(value) || !ok)
        return NullText();
    return GeneralFloatText(rating);
}

TCustomEdit* TRatingItem::CreateEditor(QWidget* parent) const {
    return new TRatingEdit(*this, parent);
}
