/*
 * Reads two test folders from the environment, with forward slashes; unset variables give empty
 * text.
 */
#include "TestSupport.h"

#include <QDir>

namespace TestSupport {

QString SourceDir() {
    return QDir::fromNativeSeparators(qEnvironmentVariable("LW_TEST_SOURCE_DIR"));
}
QString BinaryDir() {
    return QDir::fromNativeSeparators(qEnvironmentVariable("LW_TEST_BINARY_DIR"));
}

} // namespace TestSupport
