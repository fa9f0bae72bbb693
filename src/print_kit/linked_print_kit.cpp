#include "print_kit/built_in_print_kit.h"

// Programs that link the print code (suites, benches) take it as it is, with nothing to load.
const PrintKit& printKit()
{
    return builtInPrintKit();
}
