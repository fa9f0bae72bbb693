// The app library's loader of the print library, alone in a library of its own, so a suite can
// place it in a folder with or without the print library beside it.
#include "ui/platform/print_kit.h"

#include <QtGlobal>

#include <cstring>

extern "C" Q_DECL_EXPORT const PrintKit* tessevo_probe_print_kit(char* failure, int size)
{
    try {
        return &printKit();
    } catch (const PrintKitUnavailable& unavailable) {
        std::strncpy(failure, unavailable.what(), std::size_t(size) - 1);
        failure[size - 1] = '\0';
        return nullptr;
    }
}
