#pragma once

#include "history/voucher_history_entry.h"

#include <QList>
#include <QString>

// The history as CSV text for spreadsheet programs: a byte-order mark, a header row, then one
// row per entry, oldest first, every row ended by CR LF. Times are shown in local time.
QString voucherHistoryCsv(const QList<VoucherHistoryEntry>& entries);
