#pragma once

#include "TEditRepositoryItem.h"

#include <QDate>
#include <QString>

// A calendar date without a time of day: typed in the user's short date format (with the year in
// full) or picked from a calendar that drops down.
class TDateItem : public TEditRepositoryItem {
public:
    using TEditRepositoryItem::TEditRepositoryItem;

    // The user's short date format with a four-digit year.
    static QString DateFormat();
    // The date of a text in that format, in the locale's own short or long format, or as
    // yyyy-MM-dd; an invalid date when the text holds none.
    static QDate DateFromText(const QString& text);

    QString DisplayText(const QVariant& value) const override;
    TCustomEdit* CreateEditor(QWidget* parent) const override;
};
