// The stored or managed voucher presets text.

#include "fuzz_input.h"
#include "models/voucher_preset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)decodeVoucherPresets(fuzz::qtext(data, size));
    return 0;
}
