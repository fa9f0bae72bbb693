/*
 * Builds a grant's status line from its expiry flag, its claim state and its optional end time.
 */
#include "ui/cloud/devices/cloud_access_status.h"

#include "l10n/app_localizations.h"

QString cloudAccessStatus(const AppLocalizations& l10n, const QLocale& locale, const CloudAccess& access)
{
    if (access.expired)
        return l10n.cloudDeviceExpired();
    // claimed is optional: absent gives reusable, true gives linked, false gives waiting. An
    // expired grant has already returned, with no end part.
    const QString state = !access.claimed ? l10n.cloudDeviceReusable()
        : *access.claimed                 ? l10n.cloudDeviceLinked()
                                          : l10n.cloudDeviceWaiting();
    const QString end = access.expiresAt
        ? l10n.cloudDeviceExpires(locale.toString(access.expiresAt->toLocalTime().date(), QLocale::ShortFormat))
        : l10n.cloudDeviceNoExpiry();
    return state + QStringLiteral(" · ") + end;
}
