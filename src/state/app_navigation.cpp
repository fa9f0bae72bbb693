/*
 * Names each screen and tab as its enum type and value joined by a dot, such as "HomeTab.wifi".
 */
#include "state/app_navigation.h"

QString appScreenText(AppScreen screen)
{
    switch (screen) {
    case AppScreen::connect:
        return QStringLiteral("AppScreen.connect");
    case AppScreen::addController:
        return QStringLiteral("AppScreen.addController");
    case AppScreen::home:
        return QStringLiteral("AppScreen.home");
    }
    // Reached only for a value outside the enum, which gets an empty string; homeTabText does the
    // same.
    return QString();
}

QString homeTabText(HomeTab tab)
{
    switch (tab) {
    case HomeTab::create:
        return QStringLiteral("HomeTab.create");
    case HomeTab::vouchers:
        return QStringLiteral("HomeTab.vouchers");
    case HomeTab::wifi:
        return QStringLiteral("HomeTab.wifi");
    case HomeTab::controllers:
        return QStringLiteral("HomeTab.controllers");
    }
    return QString();
}
