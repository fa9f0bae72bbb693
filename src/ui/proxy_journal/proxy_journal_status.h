#pragma once

#include "cloud/cloud_sync_state.h"
#include "l10n/app_localizations.h"

#include <QString>

// The proxy journal's sync status as the card and the dialog word it. The proxy poller shares
// the cloud's phases; the ones it never publishes itself (a conflict) read as offline.
QString proxyJournalStatus(const AppLocalizations& l10n, CloudSyncPhase phase);
