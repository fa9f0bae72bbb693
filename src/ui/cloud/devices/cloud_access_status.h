#pragma once

#include "cloud/cloud_access.h"

#include <QLocale>
#include <QString>

class AppLocalizations;

// The status line of a device grant: "Expired", or its state and end, as "Connected · ends
// 3/5/30", the date in the locale's short form and the machine's time zone.
QString cloudAccessStatus(const AppLocalizations& l10n, const QLocale& locale, const CloudAccess& access);
