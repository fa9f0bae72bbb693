#pragma once

#include "l10n/app_locale.h"

#include <QStringList>

#include <optional>

struct AppState;

// The language a profile imposes: the managing proxy's, else (in shared-cloud mode) the one in
// the shared profile's synced settings; none when neither says.
std::optional<QString> imposedLanguage(const AppState& state);

// The window's locale: the imposed language (taken as given), else the user's choice, else the
// system's preferred locales matched against the catalogue. The result is matched once more, so
// an imposed language the catalogue lacks gives English, not the user's choice.
AppLocale chooseLocale(
    const AppState& state, const std::optional<AppLocale>& languageValue, const QStringList& preferredSystemLocales);
