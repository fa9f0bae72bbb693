#pragma once

// UTF-16 text between the platform interfaces (char16_t) and Win32 (wchar_t,
// also 16 bits on Windows).

#include <string>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Win32 layer needs 16-bit wchar_t");

namespace platform::win {

inline std::wstring wide(const std::u16string& text)
{
    return std::wstring(text.begin(), text.end());
}
inline std::u16string narrow16(const wchar_t* text)
{
    if (!text)
        return {};
    const std::wstring view(text);
    return std::u16string(view.begin(), view.end());
}
// Message text for WindowsError: the call's name around a target, as UTF-8.
std::string utf8(const std::u16string& text);

} // namespace platform::win
