/*
 * Maps the sync engine's phase and the dialog's own flags to the flags and status text the journal
 * dialog shows. The engine's state counts as loading only while it is syncing and not yet ready,
 * and both offline and blocked storage count as failure.
 */
#include "ui/cloud/journal/cloud_journal_status.h"

CloudJournalFlags liveJournalFlags(const CloudSyncState& state)
{
    CloudJournalFlags flags;
    flags.loading = !state.ready && state.phase == CloudSyncPhase::syncing;
    flags.denied = state.phase == CloudSyncPhase::denied;
    flags.failed = state.phase == CloudSyncPhase::offline || state.phase == CloudSyncPhase::storageBlocked;
    return flags;
}

QString cloudJournalStatus(
    const CloudJournalFlags& flags, bool logSyncOn, const std::optional<QString>& errorText, const AppLocalizations& l10n)
{
    if (errorText)
        return *errorText;
    if (flags.loading)
        return l10n.cloudJournalLoading();
    if (flags.denied)
        return l10n.cloudJournalDenied();
    if (flags.failed)
        return logSyncOn ? l10n.cloudJournalOffline() : l10n.cloudJournalFailed();
    return logSyncOn ? l10n.cloudJournalLive() : l10n.cloudJournalManual();
}
