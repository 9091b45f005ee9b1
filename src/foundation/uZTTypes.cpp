/*
 * Builds a pair of strings by moving both by-value arguments into its fields.
 */
#include "uZTTypes.h"

#include <utility>

TStringWithValue::TStringWithValue(QString name, QString value)
    : Name(std::move(name)), Value(std::move(value)) {}
