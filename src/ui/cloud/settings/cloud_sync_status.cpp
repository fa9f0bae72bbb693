/*
 * Maps each sync phase to a localized text, an icon name and a theme role. Phases that need
 * attention share the warning icon in the destructive role, while the quiet ones use the muted
 * foreground.
 */
#include "ui/cloud/settings/cloud_sync_status.h"

CloudSyncStatus cloudSyncStatus(CloudSyncPhase phase, const AppLocalizations& l10n)
{
    const QString warning = QStringLiteral("warning");
    switch (phase) {
    case CloudSyncPhase::paused:
        return { l10n.cloudSyncPaused(), QStringLiteral("pause"), ThemeRole::mutedForeground };
    case CloudSyncPhase::syncing:
        return { l10n.cloudSyncWorking(), QStringLiteral("refresh"), ThemeRole::accent };
    case CloudSyncPhase::synced:
        return { l10n.cloudSyncUpToDate(), QStringLiteral("check"), ThemeRole::accent };
    case CloudSyncPhase::offline:
        return { l10n.cloudSyncOffline(), QStringLiteral("cloud-off"), ThemeRole::mutedForeground };
    case CloudSyncPhase::conflict:
        return { l10n.cloudSyncConflict(), warning, ThemeRole::destructive };
    case CloudSyncPhase::denied:
        return { l10n.cloudAccessDenied(), warning, ThemeRole::destructive };
    case CloudSyncPhase::storageBlocked:
        return { l10n.cloudSecureStorageFailed(), warning, ThemeRole::destructive };
    case CloudSyncPhase::capacity:
        return { l10n.cloudStorageFull(), warning, ThemeRole::destructive };
    }
    // Reached only for a phase value outside the listed enumerators, which falls back to the
    // paused look.
    return { l10n.cloudSyncPaused(), QStringLiteral("pause"), ThemeRole::mutedForeground };
}
