// What the pieces of TGridChartView share: reading a value as a number.
#pragma once

#include "TEditRepositoryItem.h"

#include <QVariant>
#include <cmath>

namespace GridChartViewPrivate {

inline double Number(const QVariant& value, bool* ok = nullptr) {
    if (IsNullValue(value)) {
        if (ok)
            *ok = false;
        return 0;
    }
    bool converted = false;
    const double number = value.toDouble(&converted);
    if (ok)
        *ok = converted && std::isfinite(number);
    return converted && std::isfinite(number) ? number : 0;
}

} // namespace GridChartViewPrivate
