#pragma once

#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"

#include <QList>
#include <QStringList>

#include <stdexcept>

// The 25 locales the catalogue speaks, English first (the answer when nothing matches); the
// same list is the window's supported locales.
const QList<AppLocale>& catalogueLocales();

// Raised for a language outside the catalogue: a programming error, since only supported
// locales are ever looked up.
class UnsupportedLocaleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A new catalogue object for a locale: Portuguese of Portugal has its own table, any other
// locale is chosen by its language alone. Throws UnsupportedLocaleError for other languages.
AppLocalizations lookupAppLocalizations(const AppLocale& locale);

// The catalogue as a localisation delegate: the test of supported locales and the load.
struct AppLocalizationsDelegate {
    // True for the 24 supported languages, whatever the country.
    static bool isSupported(const AppLocale& locale);
    static AppLocalizations load(const AppLocale& locale) { return lookupAppLocalizations(locale); }
};

// Matches preferred locales (most wanted first) against `catalogueLocales`: the first preferred
// locale whose language and country match an entry, else whose language matches one, wins;
// English when none matches.
AppLocale resolveCatalogueLocale(const QList<AppLocale>& preferred);

// The catalogue for the system's preferred languages (language tags, most wanted first),
// whatever language the application shows.
AppLocalizations systemL10n(const QStringList& preferredTags);
// As above with the operating system's own list.
AppLocalizations systemL10n();
