// Copies or moves items between two collection files as the copy window does, for the kill test:
//   lw_copymove_child SOURCE TARGET copy|move all|KEY...
// Prints "committed N" once the copy is committed and, for a move, "deleted N" once the source's
// items are deleted. Exits 0 when done, 1 with the error on stderr, 2 on wrong arguments.

#include "uCopyMove.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"

#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 5 || (qstrcmp(argv[3], "copy") != 0 && qstrcmp(argv[3], "move") != 0)) {
        std::fprintf(stderr, "usage: lw_copymove_child SOURCE TARGET copy|move all|KEY...\n");
        return 2;
    }
    const bool move = qstrcmp(argv[3], "move") == 0;
    try {
        const TSMCVTable table(QStringLiteral("tblCoins"), QStringLiteral("ID"), QStringLiteral("ID"));
        TSMCMSide source, target;
        source.Connect(QString::fromLocal8Bit(argv[1]), table);
        target.Connect(QString::fromLocal8Bit(argv[2]), table, &source);
        std::vector<qint64> keys;
        if (qstrcmp(argv[4], "all") == 0) {
            TSQLiteStatement all(source.Connection(), QStringLiteral("SELECT ID FROM tblCoins ORDER BY ID"));
            while (all.Step())
                keys.push_back(all.ColumnInt64(0));
        } else {
            for (int i = 4; i < argc; ++i) {
                bool ok = false;
                keys.push_back(QByteArray(argv[i]).toLongLong(&ok));
                if (!ok) {
                    std::fprintf(stderr, "not a key: %s\n", argv[i]);
                    return 2;
                }
            }
        }
        TSMCMCallbacks callbacks;
        callbacks.Committed = [](qint64 n) {
            std::printf("committed %lld\n", static_cast<long long>(n));
            std::fflush(stdout);
        };
        const TSMCMResult result = CopyItems(source, target, keys, table, move, callbacks);
        if (move) {
            std::printf("deleted %lld\n", static_cast<long long>(result.Deleted));
            std::fflush(stdout);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
