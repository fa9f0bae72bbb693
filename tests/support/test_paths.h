#pragma once

#include <QString>

namespace testsupport {

// Absolute path of a committed fixture under tests/data.
QString dataPath(const QString& relative);

} // namespace testsupport
