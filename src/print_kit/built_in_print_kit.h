#pragma once

#include "ui/platform/print_kit.h"

// The kit of the code linked into this binary: the print library hands it out through its entry
// point, and the suites and benches, which link the code, use it directly.
const PrintKit& builtInPrintKit();
