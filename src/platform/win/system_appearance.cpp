/*
 * Reads two Windows appearance settings without Qt: the light-theme value from the user's registry
 * and the window-animation flag from the system parameters. Each gives none when its read fails.
 */
#include "platform/system_appearance.h"

#include <windows.h>

namespace windows_appearance {

std::optional<bool> appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status
        = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    // Any non-zero DWORD counts as light.
    return value != 0;
}

std::optional<bool> clientAreaAnimation()
{
    BOOL enabled = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &enabled, 0))
        return std::nullopt;
    return enabled != FALSE;
}

} // namespace windows_appearance
