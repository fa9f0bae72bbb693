#pragma once

// Qt-free: the full file name of the running program.

#include <string>

namespace platform::win {

// GetModuleFileNameW of the program, however long; empty when it cannot be read.
std::wstring executablePath();

} // namespace platform::win
