/*
 * Holds the fixed list of interface languages and two lookups on it: isAppLanguageCode checks a
 * stored choice against the list, and appLocale splits a code at its hyphen into language and
 * country.
 */
#include "state/app_languages.h"

const QList<AppLanguage>& appLanguages()
{
    // Built on the first call and kept for the process; the order here is the order lists show.
    static const QList<AppLanguage> languages {
        { QStringLiteral("en"), QStringLiteral("English") },
        { QStringLiteral("de"), QStringLiteral("Deutsch") },
        { QStringLiteral("fr"), QStringLiteral("Français") },
        { QStringLiteral("it"), QStringLiteral("Italiano") },
        { QStringLiteral("es"), QStringLiteral("Español") },
        { QStringLiteral("pt"), QStringLiteral("Português (Brasil)") },
        { QStringLiteral("pt-PT"), QStringLiteral("Português (Portugal)") },
        { QStringLiteral("bg"), QStringLiteral("Български") },
        { QStringLiteral("cs"), QStringLiteral("Čeština") },
        { QStringLiteral("da"), QStringLiteral("Dansk") },
        { QStringLiteral("et"), QStringLiteral("Eesti") },
        { QStringLiteral("el"), QStringLiteral("Ελληνικά") },
        { QStringLiteral("ga"), QStringLiteral("Gaeilge") },
        { QStringLiteral("hr"), QStringLiteral("Hrvatski") },
        { QStringLiteral("lv"), QStringLiteral("Latviešu") },
        { QStringLiteral("lt"), QStringLiteral("Lietuvių") },
        { QStringLiteral("hu"), QStringLiteral("Magyar") },
        { QStringLiteral("mt"), QStringLiteral("Malti") },
        { QStringLiteral("nl"), QStringLiteral("Nederlands") },
        { QStringLiteral("pl"), QStringLiteral("Polski") },
        { QStringLiteral("ro"), QStringLiteral("Română") },
        { QStringLiteral("sk"), QStringLiteral("Slovenčina") },
        { QStringLiteral("sl"), QStringLiteral("Slovenščina") },
        { QStringLiteral("fi"), QStringLiteral("Suomi") },
        { QStringLiteral("sv"), QStringLiteral("Svenska") },
    };
    return languages;
}

bool isAppLanguageCode(const QString& code)
{
    // A linear scan with exact, case-sensitive comparison, so "PT-pt" is rejected even though
    // appLocale could split it.
    for (const AppLanguage& language : appLanguages()) {
        if (language.code == code)
            return true;
    }
    return false;
}

AppLocale appLocale(const QString& code)
{
    const QStringList parts = code.split(QLatin1Char('-'));
    // Only the first two parts count: "pt-PT" gives pt and PT, "de" gives de with an empty
    // country, and an empty code gives an empty language.
    return AppLocale(parts.value(0), parts.size() >= 2 ? parts.at(1) : QString());
}
