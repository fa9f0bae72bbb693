// A pasted share code: the whole text as the user pasted it.

#include "fuzz_input.h"
#include "models/profile_share_code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        (void)ProfileShare::parse(fuzz::qtext(data, size));
    } catch (const ProfileShareException&) {
    }
    return 0;
}
