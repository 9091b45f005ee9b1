#pragma once

// What the benchmarks that drive the program's windows start before them: settings of their own,
// the program's units, and a message handler that keeps the offscreen platform quiet.

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

class TDataModuleImages;

namespace bench {

// Points the settings at a temporary folder of the benchmark's own, gone when it ends. Call it
// before the application object is made; fails the benchmark when there is no such folder.
class TBenchSettings {
public:
    explicit TBenchSettings(const char* program);

private:
    QTemporaryDir m_dir;
};

// The units the program starts before its windows, less the spot prices (no network here) and
// the add window.
class TUnits {
public:
    TUnits();
    ~TUnits();
    TUnits(const TUnits&) = delete;
    TUnits& operator=(const TUnits&) = delete;

private:
    std::unique_ptr<TDataModuleImages> m_images;
};

// The offscreen platform says at every window that it cannot pass size hints on; nothing else is
// kept back.
void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message);

} // namespace bench
