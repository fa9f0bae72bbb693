#pragma once

#include <QString>

// The top-level screen.
enum class AppScreen {
    connect, // the connect landing screen, with onboarding on first use
    addController, // the full-window add-controller flow
    home, // the shell with its tabs
};

enum class HomeTab {
    create,
    vouchers,
    wifi,
    controllers,
};

// "AppScreen.connect", "HomeTab.wifi" and so on.
QString appScreenText(AppScreen screen);
QString homeTabText(HomeTab tab);
