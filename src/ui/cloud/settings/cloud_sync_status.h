#pragma once

#include "cloud/cloud_sync_state.h"
#include "l10n/app_localizations.h"
#include "ui/widgets/theme.h"

#include <QString>

// How the settings card shows the sync engine's phase: a text and an icon in a colour.
struct CloudSyncStatus {
    QString text;
    QString icon;
    ThemeRole role;
};

CloudSyncStatus cloudSyncStatus(CloudSyncPhase phase, const AppLocalizations& l10n);
