/*
 * Turns a sync phase into the text the card and dialog show. Phases with their own wording return
 * it directly, and offline and conflict fall through to the offline text.
 */
#include "ui/proxy_journal/proxy_journal_status.h"

QString proxyJournalStatus(const AppLocalizations& l10n, CloudSyncPhase phase)
{
    switch (phase) {
    case CloudSyncPhase::paused:
        return l10n.proxyJournalPaused();
    case CloudSyncPhase::synced:
        return l10n.proxyJournalSynced();
    case CloudSyncPhase::syncing:
        return l10n.proxyJournalSyncing();
    case CloudSyncPhase::denied:
        return l10n.proxyJournalDenied();
    case CloudSyncPhase::storageBlocked:
        return l10n.cloudSecureStorageFailed();
    case CloudSyncPhase::capacity:
        return l10n.proxyJournalFull();
    case CloudSyncPhase::offline:
    // Both share the offline wording below.
    case CloudSyncPhase::conflict:
        break;
    }
    // Also reached for any value the switch does not list.
    return l10n.proxyJournalOffline();
}
