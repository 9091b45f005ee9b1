#pragma once

#include <QString>

// Two strings handed from a sender to a receiver (a debug line travels in Value with an empty
// Name); the receiver owns and frees it.
class TStringWithValue {
public:
    TStringWithValue(QString name, QString value);

    QString Name;
    QString Value;
};
