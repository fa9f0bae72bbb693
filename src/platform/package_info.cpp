/*
 * Builds the program's name, package name and version, preferring the Windows version block and
 * falling back to the configured app_info values.
 */
#include "platform/package_info.h"

#include "app_info.h"

#ifdef _WIN32
#include "platform/win/version_block.h"
#endif

PackageInfo PackageInfo::fromVersionBlock(QString productName, QString internalName, const QString& fullVersion)
{
    // Splits at the first "+": "2.4.0+6" gives version "2.4.0" and build "6", "1+2+3" gives "1"
    // and "2+3", and "2.4.0" keeps itself with an empty build.
    const qsizetype plus = fullVersion.indexOf(u'+');
    return PackageInfo { std::move(productName), std::move(internalName),
        plus < 0 ? fullVersion : fullVersion.left(plus), plus < 0 ? QString() : fullVersion.mid(plus + 1) };
}

PackageInfo packageInfo()
{
#ifdef _WIN32
    // The running program's version block decides; a program built without one reports the values
    // it was configured with.
    if (const auto block = platform::win::ownVersionBlock())
        return PackageInfo::fromVersionBlock(QString::fromStdU16String(block->productName),
            QString::fromStdU16String(block->internalName), QString::fromStdU16String(block->productVersion));
#endif
    return PackageInfo::fromVersionBlock(QString::fromUtf8(app_info::kProductName),
        QString::fromUtf8(app_info::kInternalName), QString::fromUtf8(app_info::kFullVersion));
}
