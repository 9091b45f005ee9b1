/*
 * Opens a collection file and installs a price source that counts its calls.
 */
#include "ItemsFixture.h"

#include "uSQLiteStatement.h"

TItemsFixture::TItemsFixture(const QString& path, bool open) {
    Prices.fill(1800.0);
    // Prices is read at each call, so a later SetSpot needs no new source.
    Query.SetPriceSource([this](TMetal metal) {
        ++PriceLookups;
        return Prices[size_t(metal)];
    });
    Db.Open(path);
    if (open)
        Items.Open();
}

qint64 TItemsFixture::CountOf(const QString& sql) {
    TSQLiteStatement s(Db, sql);
    // -1 tells a query without rows from a count of 0.
    return s.Step() ? s.ColumnInt64(0) : -1;
}

QVariant TItemsFixture::FileValue(const QString& sql) {
    TSQLiteStatement s(Db, sql);
    return s.Step() ? s.ColumnValue(0) : QVariant();
}
