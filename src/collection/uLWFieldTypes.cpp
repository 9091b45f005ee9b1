/*
 * Maps SQLite's loosely typed columns to field kinds and carries values in both directions. A kind
 * comes from the declared type or, failing that, from the storage class of a value; cells are then
 * read as that kind, assigned values are converted to it or refused, and the result is bound to a
 * statement. An invalid QVariant stands for Null all the way. Binding reports no failed
 * conversion, so a value should have been converted to its kind before it gets there.
 */
#include "uLWFieldTypes.h"

#include "uSQLiteStatement.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <iterator>

// Works on the upper-case name before the parenthesis, so "varchar (500)" becomes VARCHAR with
// size 500 and gives a text of 500 characters. An empty declaration returns before Known is set,
// which leaves the kind to be found another way.
TLWColumnType ColumnTypeFromDeclared(const QString& declaredType) {
    TLWColumnType result;
    const QString decl = declaredType.trimmed().toUpper();
    if (decl.isEmpty())
        return result;
    result.Known = true;
    // The size in parentheses, as in "VARCHAR (500)".
    int size = 0;
    // Captures the first number only: "DECIMAL(10,2)" yields 10, which is then ignored because
    // only the text branch uses a size.
    static const QRegularExpression sizePattern(QStringLiteral("\\(\\s*(\\d+)"));
    const QRegularExpressionMatch m = sizePattern.match(decl);
    if (m.hasMatch())
        size = m.captured(1).toInt();
    // Inner spaces survive the cut, which is why "DOUBLE PRECISION" can be matched as one name.
    const QString word = decl.section(QLatin1Char('('), 0, 0).trimmed();

    auto is = [&word](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (word == QLatin1String(n))
                return true;
        return false;
    };
    if (is({"BOOLEAN", "BOOL", "BIT", "LOGICAL"})) {
        result.Kind = TLWFieldKind::Boolean;
    } else if (word.contains(QLatin1String("INT")) || is({"COUNTER", "AUTOINCREMENT"})) {
        // Any name containing INT counts, as in SQLite's own affinity rule, so BIGINT and UNSIGNED
        // INT need no entry in a list.
        result.Kind = TLWFieldKind::Integer;
    } else if (is({"MONEY", "SMALLMONEY", "CURRENCY"})) {
        result.Kind = TLWFieldKind::Currency;
    } else if (is({"REAL", "DOUBLE", "DOUBLE PRECISION", "FLOAT", "NUMERIC", "DECIMAL", "NUMBER"})) {
        result.Kind = TLWFieldKind::Float;
    } else if (is({"DATE"})) {
        result.Kind = TLWFieldKind::Date;
    } else if (is({"TEXT", "CLOB", "MEMO", "NTEXT", "LONGTEXT", "MEDIUMTEXT", "LONGVARCHAR"})) {
        result.Kind = TLWFieldKind::Memo;
    } else if (is({"BLOB", "IMAGE", "GRAPHIC", "BINARY", "VARBINARY", "LONGBLOB", "MEDIUMBLOB", "BYTEA"})) {
        result.Kind = TLWFieldKind::Blob;
    } else {
        // VARCHAR, CHAR, NVARCHAR, STRING, NONE and anything else: text of the declared size.
        result.Kind = TLWFieldKind::Text;
        // A size that is absent, zero or too large for an int arrives here as 0 and gets the
        // default.
        result.Size = size > 0 ? size : LWDefaultTextSize;
    }
    return result;
}

// Splits at the first "::", so "Price::MONEY" gives the field name "Price" and the hint "MONEY".
// Without the marker the hint is emptied.
void SplitColumnAlias(const QString& columnName, QString& fieldName, QString& typeHint) {
    const qsizetype pos = columnName.indexOf(QLatin1String("::"));
    if (pos < 0) {
        fieldName = columnName;
        typeHint.clear();
    } else {
        fieldName = columnName.left(pos);
        typeHint = columnName.mid(pos + 2);
    }
}

// A NULL value says nothing about the kind and ends up as Text, together with real text.
TLWFieldKind KindFromStorageClass(int storageClass) {
    switch (storageClass) {
    case SQLITE_INTEGER:
        return TLWFieldKind::Integer;
    case SQLITE_FLOAT:
        return TLWFieldKind::Float;
    case SQLITE_BLOB:
        return TLWFieldKind::Blob;
    default:
        return TLWFieldKind::Text;
    }
}

namespace {

bool IsFloating(const QVariant& v) {
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool IsNumber(const QVariant& v) {
    return IsWholeNumberType(v.typeId()) || IsFloating(v);
}

bool IsText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

// The C notation is tried before the user's locale. Under a German locale "1,5" fails the first
// attempt and is read as 1.5 by the second, but "1.234" is already accepted as 1.234 and never
// becomes 1234.
double TextToDouble(const QString& text, bool& ok) {
    double d = text.toDouble(&ok);
    if (!ok)
        d = QLocale().toDouble(text, &ok);
    return d;
}

// Ten characters cover the date part, so "2024-03-05 14:30:00" gives 5 March 2024. Other text
// gives an invalid date, which callers must test.
QDate TextToDate(const QString& text) {
    return QDate::fromString(text.left(10), Qt::ISODate);
}

} // namespace

// Callers have to look at ok first: an invalid result with ok true is a Null to store, with ok
// false a refusal. Blank text becomes Null for numbers, booleans and dates, but remains a value
// for text, memo and blob.
QVariant ConvertToKind(TLWFieldKind kind, int size, const QVariant& value, bool& ok) {
    ok = true;
    if (!value.isValid() || value.isNull())
        return QVariant();
    // An empty text clears a field that is not a text.
    const bool emptyText = IsText(value) && value.toString().trimmed().isEmpty();
    switch (kind) {
    case TLWFieldKind::Integer: {
        if (emptyText)
            return QVariant();
        if (value.typeId() == QMetaType::Bool)
            return QVariant(qlonglong(value.toBool() ? 1 : 0));
        if (IsFloating(value)) {
            // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5
            // becomes 4. The bound lies just below the largest 64-bit integer, so the cast cannot
            // overflow; NaN and infinity are refused.
            const double d = std::nearbyint(value.toDouble());
            ok = std::isfinite(d) && std::fabs(d) < 9.2e18;
            return ok ? QVariant(qlonglong(d)) : QVariant();
        }
        if (IsNumber(value))
            return QVariant(value.toLongLong());
        // Text must be a whole number as written: "12" passes and "12.0" is refused, although the
        // floating value 12.0 is accepted above.
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    case TLWFieldKind::Float:
    case TLWFieldKind::Currency: {
        if (emptyText)
            return QVariant();
        if (value.typeId() == QMetaType::Bool)
            return QVariant(value.toBool() ? 1.0 : 0.0);
        if (IsNumber(value))
            return QVariant(value.toDouble());
        const double d = TextToDouble(value.toString().trimmed(), ok);
        return ok ? QVariant(d) : QVariant();
    }
    case TLWFieldKind::Boolean: {
        if (emptyText)
            return QVariant();
        if (value.typeId() == QMetaType::Bool)
            return value;
        // Every number except zero is true, so 0.5 is too.
        if (IsNumber(value))
            return QVariant(value.toDouble() != 0.0);
        const QString t = value.toString().trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1"))
            return QVariant(true);
        if (t == QLatin1String("false") || t == QLatin1String("0"))
            return QVariant(false);
        ok = false;
        return QVariant();
    }
    case TLWFieldKind::Date: {
        if (emptyText)
            return QVariant();
        if (value.typeId() == QMetaType::QDate) {
            ok = value.toDate().isValid();
            return ok ? value : QVariant();
        }
        if (value.typeId() == QMetaType::QDateTime) {
            // The time of day is dropped.
            const QDate d = value.toDateTime().date();
            ok = d.isValid();
            return ok ? QVariant(d) : QVariant();
        }
        const QDate d = TextToDate(value.toString().trimmed());
        ok = d.isValid();
        return ok ? QVariant(d) : QVariant();
    }
    case TLWFieldKind::Text:
    case TLWFieldKind::Memo: {
        if (!value.canConvert<QString>()) {
            ok = false;
            return QVariant();
        }
        QString text = value.toString();
        // Text that is too long is cut without a refusal: with size 5, "abcdefg" is stored as
        // "abcde" and ok stays true. A memo is never cut.
        if (kind == TLWFieldKind::Text && size > 0 && text.size() > size)
            text.truncate(size);
        return QVariant(text);
    }
    case TLWFieldKind::Blob:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        if (IsText(value))
            return QVariant(value.toString().toUtf8());
        ok = false;
        return QVariant();
    }
    ok = false;
    return QVariant();
}

QVariant ReadColumn(const TSQLiteStatement& statement, int column, TLWFieldKind kind) {
    // The storage class is asked for before the value is read, because SQLite leaves it undefined
    // once a read has converted the value. It also keeps NULL from being read as 0 or an empty
    // text.
    const int storage = statement.ColumnType(column);
    if (storage == SQLITE_NULL)
        return QVariant();
    switch (kind) {
    case TLWFieldKind::Integer:
        return QVariant(qlonglong(statement.ColumnInt64(column)));
    case TLWFieldKind::Float:
    case TLWFieldKind::Currency:
        return QVariant(statement.ColumnDouble(column));
    case TLWFieldKind::Boolean:
        return QVariant(statement.ColumnInt64(column) != 0);
    case TLWFieldKind::Date: {
        const QDate d = TextToDate(statement.ColumnText(column));
        // Stored text that is no date reads as Null instead of raising an error.
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case TLWFieldKind::Text:
    case TLWFieldKind::Memo:
        return QVariant(statement.ColumnText(column));
    case TLWFieldKind::Blob:
        return QVariant(statement.ColumnBlob(column));
    }
    return QVariant();
}

// Parameter positions count from 1, as SQLite numbers them. Booleans are written as 1 or 0 and
// dates as text, the forms ReadColumn understands.
void BindAsKind(TSQLiteStatement& statement, int index, TLWFieldKind kind, const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        statement.BindNull(index);
        return;
    }
    switch (kind) {
    case TLWFieldKind::Integer:
        statement.BindInt64(index, value.toLongLong());
        break;
    case TLWFieldKind::Float:
    case TLWFieldKind::Currency:
        statement.BindDouble(index, value.toDouble());
        break;
    case TLWFieldKind::Boolean:
        statement.BindInt64(index, value.toBool() ? 1 : 0);
        break;
    case TLWFieldKind::Date: {
        const QDate date = value.toDate();
        int year = 0;
        int month = 0;
        int day = 0;
        date.getDate(&year, &month, &day);
        // The digits below are made for four-digit years; other years go through QDate's own
        // formatting.
        if (year < 1 || year > 9999) {
            statement.BindText(index, date.toString(QStringLiteral("yyyy-MM-dd")));
            break;
        }
        // The same text as the format "yyyy-MM-dd", written without parsing the format.
        const char16_t text[] = {char16_t(u'0' + year / 1000),
                                 char16_t(u'0' + year / 100 % 10),
                                 char16_t(u'0' + year / 10 % 10),
                                 char16_t(u'0' + year % 10),
                                 u'-',
                                 char16_t(u'0' + month / 10),
                                 char16_t(u'0' + month % 10),
                                 u'-',
                                 char16_t(u'0' + day / 10),
                                 char16_t(u'0' + day % 10)};
        // For 5 March 2024 the year digits come out as 2024 / 1000 = 2, 20 % 10 = 0, 202 % 10 = 2
        // and 2024 % 10 = 4, giving "2024-03-05". The array has no terminator, so its length goes
        // along.
        statement.BindText(index, QStringView(text, qsizetype(std::size(text))));
        break;
    }
    case TLWFieldKind::Text:
    case TLWFieldKind::Memo:
        // A text is bound from the variant's own string, without a copy.
        if (value.typeId() == QMetaType::QString)
            statement.BindText(index, *static_cast<const QString*>(value.constData()));
        else
            statement.BindText(index, value.toString());
        break;
    case TLWFieldKind::Blob:
        statement.BindBlob(index, value.toByteArray());
        break;
    }
}

// Doubling inner quotes keeps the name one identifier: a"b becomes "a""b". Names with spaces or
// equal to SQL keywords work as well.
QString QuoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
