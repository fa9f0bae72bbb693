/*
 * Derives the window's language from the app state: a proxy-imposed or shared-cloud language wins,
 * then the user's setting, then the system's locales, and every path ends in a catalogue match.
 */
#include "ui/root/locale_choice.h"

#include "l10n/locale_lookup.h"
#include "state/app_languages.h"
#include "state/app_state.h"

std::optional<QString> imposedLanguage(const AppState& state)
{
    if (state.proxyConfiguration && state.proxyConfiguration->profile && state.proxyConfiguration->profile->language)
        return state.proxyConfiguration->profile->language;
    if (!state.sharedCloudMode())
        return std::nullopt;
    const std::optional<Profile> profile = state.selectedProfile();
    if (!profile || !profile->cloud)
        return std::nullopt;
    const Json& settings = profile->cloud->settings;
    const auto language = settings.find("language");
    // A missing key or a value that is not a string, such as a number, counts as no imposed
    // language instead of failing.
    if (language == settings.end() || !language->is_string())
        return std::nullopt;
    return QString::fromStdString(language->get<std::string>());
}

AppLocale chooseLocale(
    const AppState& state, const std::optional<AppLocale>& languageValue, const QStringList& preferredSystemLocales)
{
    AppLocale chosen;
    if (const std::optional<QString> imposed = imposedLanguage(state)) {
        chosen = appLocale(*imposed);
    } else if (languageValue) {
        chosen = *languageValue;
    } else {
        QList<AppLocale> preferred;
        for (const QString& tag : preferredSystemLocales)
            preferred.append(AppLocale::fromTag(tag));
        chosen = resolveCatalogueLocale(preferred);
    }
    // Because the single chosen locale is matched again here, an imposed tag the catalogue lacks
    // falls through to the catalogue's own fallback and never reaches languageValue.
    return resolveCatalogueLocale({ chosen });
}
