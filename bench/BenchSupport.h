#pragma once

// What every benchmark shares: the rounds asked for, the fixtures' folder, medians and failing.

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

// Prints what failed, naming the benchmark, and ends the process.
[[noreturn]] inline void Fail(const char* program, const QString& what) {
    std::fprintf(stderr, "%s: %s\n", program, qPrintable(what));
    std::exit(1);
}

// "--rounds N" among the arguments; never fewer than 5.
inline int Rounds(const QStringList& args) {
    int rounds = 5;
    if (const qsizetype at = args.indexOf(QStringLiteral("--rounds")); at >= 0 && at + 1 < args.size())
        rounds = std::max(5, args[at + 1].toInt());
    return rounds;
}

// The fixtures' folder, made when missing: $LW_BENCH_DIR, or "fixtures" beside the program.
inline QDir FixtureFolder(const char* program) {
    const QString folder = qEnvironmentVariableIsSet("LW_BENCH_DIR")
                               ? qEnvironmentVariable("LW_BENCH_DIR")
                               : QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures");
    const QDir dir(folder);
    if (!QDir().mkpath(dir.path()))
        Fail(program, QStringLiteral("cannot make %1").arg(dir.path()));
    return dir;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace bench
