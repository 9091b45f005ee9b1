/*
 * Prepares a benchmark that drives windows by redirecting its settings to a temporary folder and
 * starting the program's units, which end in reverse order. TBenchSettings must be made before
 * TUnits and outlive it, because closing the defaults still writes to that folder.
 */
#include "BenchUnits.h"

#include "BenchSupport.h"
#include "dmImages.h"
#include "dmStyles.h"
#include "uDefaults.h"
#include "uObjs.h"
#include "uZTStrings.h"

#include <QFile>

namespace bench {

TBenchSettings::TBenchSettings(const char* program) {
    if (!m_dir.isValid())
        Fail(program, QStringLiteral("no temporary folder for the settings"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
}

TUnits::TUnits() {
    CreateLanguageObject();
    InitializeDefaults(QStringLiteral(LW_BENCH_BRANDING_FILE));
    InitializeObjs();
    InitializeStyles();
    m_images = std::make_unique<TDataModuleImages>();
    DataModuleImages = m_images.get();
}

TUnits::~TUnits() {
    // Cleared before the object is deleted, so the global pointer does not dangle.
    DataModuleImages = nullptr;
    m_images.reset();
    FinalizeStyles();
    FinalizeObjs();
    // Written into the benchmark's temporary folder, which goes with it.
    FinalizeDefaults();
    FreeLanguageObject();
}

void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace bench
