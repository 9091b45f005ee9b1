/*
 * Opens the fixture file through a data set in which the stored WeightG, in grams, is mirrored by
 * two internal fields, WeightOz and WeightGram. Setting either mirror writes WeightG and the other
 * mirror, and the calculated fields are worked out from WeightG, Spot and Name.
 */
#pragma once

#include "CollectionFixture.h"
#include "uLWDataSet.h"
#include "uSQLiteConnection.h"

#include <cmath>

// An items data set over the fixture file set up the way the program sets up its own: fields
// from the statement, two internal weight fields with their change rules, calculated values
// from a spot price, thumbnails cached and photos read on demand.
struct TItemsFixture {
    // Declared before Items, which holds its address, so the connection is built first and
    // destroyed last.
    TSQLiteConnection Db;
    TLWDataSet Items{&Db};
    double Spot = 1800.0;
    int Calculations = 0;

    // Weights converted to ounces and back can differ in their last bits, so equality is relative
    // to the smaller magnitude, with a floor of 1e-12 near zero. Around 31.1035 the tolerance is
    // about 3.1e-11.
    static bool SameNumber(double a, double b) {
        return std::fabs(a - b) <= std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
    }

    explicit TItemsFixture(const QString& path, bool open = true) {
        Db.Open(path);
        Items.SetSQL(CollectionFixture::ItemsSql());
        Items.SetUpdateTable(QStringLiteral("tblCoins"));
        Items.SetOrderedByKey(true);
        Items.SetPictureLoad(QStringLiteral("ThumbFront"), TLWPictureLoad::Cached);
        Items.SetPictureLoad(QStringLiteral("PhotoFront"), TLWPictureLoad::OnDemand);
        TLWField& oz =
            Items.AddField(QStringLiteral("WeightOz"), TLWFieldKind::Float, 0, TLWFieldRole::Internal);
        TLWField& gram =
            Items.AddField(QStringLiteral("WeightGram"), TLWFieldKind::Float, 0, TLWFieldRole::Internal);
        // A null weight gives null ounces, not 0; 62.207 grams gives 2.
        oz.SetDefaultExpression([](TLWDataSet& ds) {
            const TLWField* g = ds.FieldByName(QStringLiteral("WeightG"));
            return g->IsNull() ? QVariant() : QVariant(g->AsFloat() / 31.1035);
        });
        gram.SetDefaultExpression([](TLWDataSet& ds) { return ds.GetValue(QStringLiteral("WeightG")); });
        // Does nothing when WeightG already agrees, which ends the round of changes. Otherwise
        // 62.207 here stores 62.207 in WeightG and 2 in WeightOz.
        gram.SetOnChange([&oz](TLWField& f) {
            TLWDataSet& ds = f.DataSet();
            if (SameNumber(ds.FieldByName(QStringLiteral("WeightG"))->AsFloat(), f.AsFloat()))
                return;
            // Lives until the handler returns, so it spans both writes below.
            TLWField::TDetach detached(oz);
            ds.SetValue(QStringLiteral("WeightG"), f.AsFloat());
            oz.SetValue(f.AsFloat() / 31.1035);
        });
        // The same rule the other way: 2 ounces store 62.207 grams in WeightG and in WeightGram.
        oz.SetOnChange([&gram](TLWField& f) {
            TLWDataSet& ds = f.DataSet();
            if (SameNumber(ds.FieldByName(QStringLiteral("WeightG"))->AsFloat(), f.AsFloat() * 31.1035))
                return;
            TLWField::TDetach detached(gram);
            ds.SetValue(QStringLiteral("WeightG"), f.AsFloat() * 31.1035);
            gram.SetValue(f.AsFloat() * 31.1035);
        });
        Items.AddField(QStringLiteral("SpotValue"), TLWFieldKind::Currency, 0, TLWFieldRole::Calculated);
        Items.AddField(QStringLiteral("Caption"), TLWFieldKind::Text, 20, TLWFieldRole::Calculated);
        // Spot is read at each calculation, so a test that changes it sees the new price only once
        // the fields are calculated again. At 1800, a coin of 31.1035 grams gives 1800.
        Items.SetOnCalcFields([this](TLWDataSet& ds) {
            ++Calculations;
            ds.SetValue(QStringLiteral("SpotValue"),
                        Spot * ds.FieldByName(QStringLiteral("WeightG"))->AsFloat() / 31.1035);
            // "Coin 0 of the fine collection" has 29 characters, more than the 20 the field is
            // declared with.
            ds.SetValue(QStringLiteral("Caption"), ds.FieldByName(QStringLiteral("Name"))->AsString() +
                                                       QStringLiteral(" of the fine collection"));
        });
        if (open)
            Items.Open();
    }

    // Gives -1 when the query returns no row, which keeps that apart from a count of 0.
    qint64 CountOf(const QString& sql) {
        TSQLiteStatement s(Db, sql);
        return s.Step() ? s.ColumnInt64(0) : -1;
    }
    QVariant FileValue(const QString& sql) {
        TSQLiteStatement s(Db, sql);
        return s.Step() ? s.ColumnValue(0) : QVariant();
    }
};
