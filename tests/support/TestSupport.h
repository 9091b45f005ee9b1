#pragma once

#include <QString>

// Shared helpers of the test executables.
namespace TestSupport {

// The source tree's top folder (fixtures live under tests/).
QString SourceDir();
// The build tree's top folder.
QString BinaryDir();

} // namespace TestSupport
