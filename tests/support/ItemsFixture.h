#pragma once

#include "CollectionFixture.h"
#include "uItemsQuery.h"
#include "uLWDataSet.h"
#include "uSQLiteConnection.h"

#include <array>

// The items of a collection file on a connection of their own, set up by the program's items
// query, with spot prices the test sets (1800 for every metal at first).
struct TItemsFixture {
    TSQLiteConnection Db;
    TLWDataSet Items{&Db};
    TItemsQuery Query{Items};
    std::array<double, MetalCount> Prices;
    // How often a price was asked for: once a row by the calculation of every value.
    int PriceLookups = 0;

    explicit TItemsFixture(const QString& path, bool open = true);
    void SetSpot(double price) { Prices.fill(price); }

    qint64 CountOf(const QString& sql);
    QVariant FileValue(const QString& sql);
};
