/*
 * Pins the local time zone first, then sets the application name and version from the package info
 * and the organisation from the app info constants.
 */
#include "main/process_identity.h"

#include "platform/local_time_zone.h"
#include "platform/package_info.h"

#include "app_info.h"

#include <QCoreApplication>

void setProcessIdentity()
{
    platform::pinLocalTimeZone();
    const PackageInfo package = packageInfo();
    QCoreApplication::setApplicationName(package.appName);
    QCoreApplication::setOrganizationName(QString::fromUtf8(app_info::kCompanyName));
    QCoreApplication::setApplicationVersion(package.version);
}
