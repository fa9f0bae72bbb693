#include "platform/package_info.h"

#include "app_info.h"

PackageInfo PackageInfo::fromVersionBlock(QString productName, QString internalName, const QString& fullVersion)
{
    const qsizetype plus = fullVersion.indexOf(u'+');
    return PackageInfo { std::move(productName), std::move(internalName),
        plus < 0 ? fullVersion : fullVersion.left(plus), plus < 0 ? QString() : fullVersion.mid(plus + 1) };
}

PackageInfo packageInfo()
{
    return PackageInfo::fromVersionBlock(QString::fromUtf8(app_info::kProductName),
        QString::fromUtf8(app_info::kInternalName), QString::fromUtf8(app_info::kFullVersion));
}
