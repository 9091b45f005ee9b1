// What the pieces of TGridGroupProxy share: comparing group values.
#pragma once

#include "TGridSortFilterProxy.h"

#include <QVariant>

namespace GridGroupProxyPrivate {

inline bool SameValue(const QVariant& a, const QVariant& b) {
    return TGridSortFilterProxy::CompareValues(a, b) == 0;
}

} // namespace GridGroupProxyPrivate
