/*
 * Builds the SQL text that finds rows repeating their values in a chosen set of fields, reads rows
 * by key and deletes marked ones, and keeps the marks themselves. The builders only return text;
 * ColumnsAfterPictures alone runs a statement, to read the table's column list. Table and field
 * names enter the text as given, without quotes, so they must be plain SQL identifiers.
 */
#include "uDuplicates.h"

#include "uCopyMove.h"
#include "uSQLiteStatement.h"

#include <QSet>

#include <algorithm>

namespace {

QStringList NamesOf(const TDuplicateFieldSet& fieldSet, const QString& prefix) {
    QStringList names;
    for (const TDuplicateField& field : fieldSet)
        names << prefix + field.FieldName;
    return names;
}

} // namespace

QString DuplicateSetText(const TDuplicateFieldSet& fieldSet) {
    QStringList captions;
    for (const TDuplicateField& field : fieldSet)
        captions << field.Caption;
    return captions.join(QStringLiteral(", "));
}

QString BuildDuplicatesSQL(const QString& tableName, const TDuplicateFieldSet& fieldSet) {
    // The subquery exposes the same field names as R, so the outer clauses need the prefix to be
    // unambiguous. For Name and Year, l is "Name, Year", r is "R.Name, R.Year" and the join
    // condition becomes "R.Name = R2.Name AND R.Year = R2.Year". The set needs at least one field,
    // or GROUP BY and ON stay empty.
    const QString l = NamesOf(fieldSet, QString()).join(QStringLiteral(", "));
    const QString r = NamesOf(fieldSet, QStringLiteral("R.")).join(QStringLiteral(", "));
    QStringList joins;
    for (const TDuplicateField& field : fieldSet)
        joins << QStringLiteral("R.%1 = R2.%1").arg(field.FieldName);
    return QStringLiteral(
               "SELECT\r\n    R.*\r\nFROM\r\n  %1 R JOIN\r\n    (SELECT %2\r\n     FROM %3\r\n     "
               "GROUP BY %4\r\n     HAVING COUNT(*) > 1\r\n    ) R2 ON %5\r\nORDER BY\r\n  %6")
        .arg(tableName, l, tableName, l, joins.join(QStringLiteral(" AND ")), r);
}

QString BuildDuplicateRowsSQL(const QString& tableName, const QString& keyField, const QStringList& columns,
                              const TDuplicateFieldSet& fieldSet) {
    // The key comes first and only once, even when the columns name it in another case, so a
    // reader can rely on it as result column 0.
    QStringList shown{QStringLiteral("R.") + keyField};
    for (const QString& column : columns)
        if (column.compare(keyField, Qt::CaseInsensitive) != 0)
            shown << QStringLiteral("R.") + column;
    const QString l = NamesOf(fieldSet, QString()).join(QStringLiteral(", "));
    const QString r = NamesOf(fieldSet, QStringLiteral("R.")).join(QStringLiteral(", "));
    // A row value compares as "=" does, member by member: a NULL in any member matches nothing.
    return QStringLiteral(
               "SELECT %1 FROM %2 R WHERE (%3) IN (SELECT %4 FROM %2 GROUP BY %4 HAVING COUNT(*) > 1) "
               "ORDER BY %3, R.%5")
        .arg(shown.join(QStringLiteral(", ")), tableName, r, l, keyField);
}

QStringList ColumnsAfterPictures(const TSQLiteConnection& db, const QString& tableName,
                                 const QStringList& columns) {
    TSQLiteStatement info(db, QStringLiteral("PRAGMA table_info(%1)").arg(tableName));
    QSet<QString> late;
    bool afterPicture = false;
    while (info.Step()) {
        // Columns 1 and 2 of table_info are the name and the declared type. The flag is raised
        // before it is tested, so the BLOB column itself counts too: ID INTEGER, Photo BLOB, Qty
        // INTEGER gives PHOTO and QTY.
        afterPicture =
            afterPicture || info.ColumnText(2).compare(QLatin1String("BLOB"), Qt::CaseInsensitive) == 0;
        if (afterPicture)
            late.insert(info.ColumnText(1).toUpper());
    }
    QStringList found;
    for (const QString& column : columns)
        if (late.contains(column.toUpper()))
            found << column;
    return found;
}

QString BuildRowsByKeySQL(const QString& tableName, const QString& keyField, const QStringList& columns,
                          const std::vector<qint64>& keys) {
    // Without an ORDER BY the rows come in no promised order; match them to the keys by the first
    // column.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
        .arg((QStringList{keyField} + columns).join(QStringLiteral(", ")), tableName, keyField,
             JoinKeys(keys));
}

QString DuplicatesDeleteSQL(const std::vector<qint64>& markedIDs) {
    if (markedIDs.empty())
        return QString();
    return QStringLiteral("DELETE FROM tblCoins WHERE ID IN (%1);").arg(JoinKeys(markedIDs));
}

bool TDuplicateMarks::Toggle(qint64 id) {
    // The set and the list must change together: the search below relies on finding each key the
    // set held. Toggling 5, 7 and 5 again leaves only 7.
    if (m_set.erase(id) != 0) {
        m_ids.erase(std::find(m_ids.begin(), m_ids.end(), id));
        return false;
    }
    m_set.insert(id);
    m_ids.push_back(id);
    return true;
}

bool TDuplicateMarks::IsMarked(qint64 id) const {
    return m_set.contains(id);
}
