#pragma once

#include "l10n/app_localizations.h"
#include "state/app_navigation.h"

#include <QList>
#include <QString>

struct AppState;

// The tabs as both layouts show them: fixed names, icons and labels.
namespace tab_entries {

// "create", "vouchers", "wifi", "controllers": the control keys are "tab-" + this.
QString name(HomeTab tab);
QString icon(HomeTab tab);
QString label(HomeTab tab, const AppLocalizations& l10n);

struct Entry {
    HomeTab tab;
    QString icon;
    QString label;
};

// The desktop shell's entries in their fixed order: create and vouchers when visible, WiFi when
// available, the controllers always (the shell is never shown in reception mode).
QList<Entry> desktop(const AppState& state, const AppLocalizations& l10n);

} // namespace tab_entries
