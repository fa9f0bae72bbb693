/*
 * Resolves a fixture's relative path against the test data folder set at build time.
 */
#include "support/test_paths.h"

#include <QDir>

namespace testsupport {

QString dataPath(const QString& relative)
{
    // QDir::absoluteFilePath hands an already absolute `relative` back unchanged.
    return QDir(QStringLiteral(TESSEVO_TEST_DATA_DIR)).absoluteFilePath(relative);
}

} // namespace testsupport
