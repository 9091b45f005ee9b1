#pragma once

#include <QString>
#include <functional>

class TLWDataSet;
class TSQLiteConnection;

// A table vCoinsStats in the connection's temp schema that stands in for the file's view while
// the statistics window is open. Over the view every statement reads through each item's picture
// pages; unqualified names find the temp schema first, so the window's statements read the shadow
// and the file is never touched.
//
// It holds the columns the statistics read, declared as the blank database's tblCoins declares them
// (a file that declares one of them otherwise gets no shadow), with
// WeightOZ, PurchaseYear and PurchaseYearMonth computed by the view's own expressions, and an
// index on Metal. It is filled in one transaction, metal by metal and each metal's rows in key
// order (no statement sums over two metals, so every sum adds up in the file's order), from the
// rows the items hold in memory, or, when the items noted a value that memory does not hold as the
// file does in one of those columns, by one INSERT ... SELECT from the file's view. A file whose view reads
// otherwise than the blank database's, or whose tblCoins lacks a column, gets none. Every create, fill and
// drop names "temp.": an unqualified DROP with no temp object would delete the file's view.
//
// User-interface thread only, on the connection of the items.
class TStatsShadow {
public:
    enum class TFill {
        None,       // no shadow: the statements read the file's view
        FromMemory, // filled from the items' rows
        FromView    // filled from main.vCoinsStats
    };

    TStatsShadow() = default;
    // Drops the shadow.
    ~TStatsShadow();
    TStatsShadow(const TStatsShadow&) = delete;
    TStatsShadow& operator=(const TStatsShadow&) = delete;

    // Builds the shadow on db from items (every item must be in). An error drops what was made
    // and is raised. Does nothing while db is closed or when a shadow is built already.
    void Build(TSQLiteConnection& db, const TLWDataSet& items);
    // Drops the shadow and puts temp_store back; nothing when there is none. Never raises: a
    // closed connection took its temp schema with it.
    void Drop() noexcept;
    TFill Fill() const noexcept { return m_fill; }

    // The columns of tblCoins the statements read, in the shadow's order.
    static const QStringList& Columns();

    // For tests: told which fill a Build takes, before it fills; and told of every row filled from
    // memory (an exception thrown there ends the build as an error would).
    static std::function<void(TFill fill)> TestHookFill;
    static std::function<void(int row)> TestHookRow;

private:
    TSQLiteConnection* m_db = nullptr;
    int m_closeListener = 0;
    TFill m_fill = TFill::None;
};
