#pragma once

#include <optional>

// The two appearance settings Windows keeps for applications, read without Qt. None when the
// setting cannot be read (the caller then keeps its default).
namespace windows_appearance {

// "AppsUseLightTheme" under HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize.
std::optional<bool> appsUseLightTheme();
// Whether the user allows animations inside windows (off is the reduced-motion request).
std::optional<bool> clientAreaAnimation();

} // namespace windows_appearance
