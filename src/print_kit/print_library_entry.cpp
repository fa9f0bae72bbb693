#include "print_kit/built_in_print_kit.h"

#include <QtGlobal>

#include <type_traits>

extern "C" Q_DECL_EXPORT const PrintKit* tessevo_print_kit(int version)
{
    return version == kPrintKitVersion ? &builtInPrintKit() : nullptr;
}

// The entry point's type is the one the loader resolves it as.
static_assert(std::is_same_v<decltype(&tessevo_print_kit), TessevoPrintKitEntry>);
