/*
 * Converts UTF-16 to UTF-8 with the Win32 converter. The byte count is asked for first, then a
 * buffer of that size is filled; a failed count gives an empty string.
 */
#include "platform/win/win_text.h"

#include <windows.h>

namespace platform::win {

std::string utf8(const std::u16string& text)
{
    if (text.empty())
        return {};
    const std::wstring source = wide(text);
    const int size = WideCharToMultiByte(CP_UTF8, 0, source.data(), int(source.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, source.data(), int(source.size()), out.data(), size, nullptr, nullptr);
    return out;
}

} // namespace platform::win
