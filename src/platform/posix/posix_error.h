#pragma once

#include "platform/windows_error.h"

#include <QString>

#include <string>

namespace platform::posix {

// The stand-ins report failures as the Win32 layer would: a WindowsError whose
// HRESULT carries the nearest Win32 code of the errno value.
[[noreturn]] void throwErrno(int error, const std::string& call, bool writing);

inline std::string utf8Path(const std::u16string& path)
{
    return QString::fromStdU16String(path).toStdString();
}

} // namespace platform::posix
