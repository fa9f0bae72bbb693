// One line of the voucher history file, after decryption.

#include "fuzz_input.h"
#include "history/voucher_history_entry.h"
#include "models/json_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const std::optional<Json> line = json::parse(fuzz::text(data, size)))
        (void)VoucherHistoryEntry::fromJson(*line);
    return 0;
}
