#pragma once

#include "cloud/cloud_sync_state.h"
#include "l10n/app_localizations.h"

#include <QString>

#include <optional>

// What the journal dialog shows at one moment.
struct CloudJournalFlags {
    bool loading = false;
    bool denied = false;
    bool failed = false;
};

// The flags the sync engine's state stands for while the dialog shows it live.
CloudJournalFlags liveJournalFlags(const CloudSyncState& state);

// The dialog's status line, first rule that holds: a switch failure's text, loading, denied,
// failed (offline with log sync on, else failed), live, manual. `logSyncOn` is the binding's
// flag, whether or not the dialog shows the engine's journal.
QString cloudJournalStatus(
    const CloudJournalFlags& flags, bool logSyncOn, const std::optional<QString>& errorText, const AppLocalizations& l10n);
