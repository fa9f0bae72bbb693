#pragma once

// The desktop shell's two size sets; the compact one is used in a small wide window.
struct DesktopSizes {
    int railWidth;
    int sidebarWidth;
    int logo;
    int headerHeight;
    int contentPadding;
    int textSize;

    static DesktopSizes of(bool compact)
    {
        if (compact)
            return { 60, 196, 34, 48, 16, 13 };
        return { 72, 232, 40, 56, 24, 14 };
    }
};
