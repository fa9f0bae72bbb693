/*
 * Maps locales onto the message catalogue. Preferred locales are matched against the fixed
 * catalogue list, and the match is loaded through the delegate. The delegate gives Portuguese of
 * Portugal the code "pt_PT" and any other supported locale its bare language. tableFor then picks
 * the compiled table for that code, falling back to Portuguese and then English. Every catalogue
 * entry's language is in the supported list, so a locale from resolveCatalogueLocale never makes
 * the lookup throw.
 */
#include "l10n/locale_lookup.h"

#include <QLocale>

#include <array>

namespace {

// Catalogue locale codes in lookup order; each has a table named after its code.
constexpr std::array<const char*, 24> supportedLanguages { "bg", "cs", "da", "de", "el", "en", "es", "et", "fi", "fr",
    "ga", "hr", "hu", "it", "lt", "lv", "mt", "nl", "pl", "pt", "ro", "sk", "sl", "sv" };

// For example, "pt_PT" without its own table gets the "pt" table. builtIn caches each answer, null
// ones too, so a missing table is searched for once per code. If English is absent as well, the
// result is null and every key renders empty.
std::shared_ptr<const l10n::MessageTable> tableFor(const QString& localeCode)
{
    // Languages whose translated table has not been added yet answer with the English texts
    // (their own plural rule still applies).
    auto table = l10n::MessageTable::builtIn(localeCode, AppLocalizations::keyCount);
    if (!table && localeCode == QLatin1String("pt_PT"))
        table = l10n::MessageTable::builtIn(QStringLiteral("pt"), AppLocalizations::keyCount);
    if (!table)
        table = l10n::MessageTable::builtIn(QStringLiteral("en"), AppLocalizations::keyCount);
    return table;
}

} // namespace

const QList<AppLocale>& catalogueLocales()
{
    static const QList<AppLocale> locales = [] {
        QList<AppLocale> list;
        for (const char* code : { "en", "bg", "cs", "da", "de", "el", "es", "et", "fi", "fr", "ga", "hr", "hu", "it",
                 "lt", "lv", "mt", "nl", "pl", "pt" })
            list << AppLocale(QString::fromLatin1(code));
        // Placed after "pt": an exact pt-PT match finds it, and the language-only pass skips it
        // because it has a country.
        list << AppLocale(QStringLiteral("pt"), QStringLiteral("PT"));
        for (const char* code : { "ro", "sk", "sl", "sv" })
            list << AppLocale(QString::fromLatin1(code));
        return list;
    }();
    return locales;
}

bool AppLocalizationsDelegate::isSupported(const AppLocale& locale)
{
    for (const char* code : supportedLanguages) {
        if (locale.language() == QLatin1String(code))
            return true;
    }
    return false;
}

AppLocalizations lookupAppLocalizations(const AppLocale& locale)
{
    // Tested before isSupported, which would accept pt-PT and give it the plain "pt" code.
    if (locale.language() == u"pt" && locale.country() == u"PT")
        return AppLocalizations(QStringLiteral("pt_PT"), tableFor(QStringLiteral("pt_PT")));
    if (AppLocalizationsDelegate::isSupported(locale))
        return AppLocalizations(locale.language(), tableFor(locale.language()));
    throw UnsupportedLocaleError(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". This is likely an issue "
                       "with the localizations generation tool. Please report it with a sample of the locale "
                       "and the catalogue generator's configuration.")
            .arg(locale.toString())
            .toStdString());
}

AppLocale resolveCatalogueLocale(const QList<AppLocale>& preferred)
{
    const QList<AppLocale>& supported = catalogueLocales();
    // Example: for [de-AT, fr], de-AT has no exact entry, so the language pass returns "de" before
    // fr is tried.
    for (const AppLocale& wanted : preferred) {
        for (const AppLocale& entry : supported) {
            if (entry.language() == wanted.language() && entry.country() == wanted.country())
                return entry;
        }
        // Same language, other country: the entry without a country ("pt" for pt-BR).
        for (const AppLocale& entry : supported) {
            if (entry.language() == wanted.language() && entry.country().isEmpty())
                return entry;
        }
    }
    return supported.first();
}

AppLocalizations systemL10n(const QStringList& preferredTags)
{
    QList<AppLocale> preferred;
    for (const QString& tag : preferredTags)
        preferred << AppLocale::fromTag(tag);
    return AppLocalizationsDelegate::load(resolveCatalogueLocale(preferred));
}

AppLocalizations systemL10n()
{
    return systemL10n(QLocale::system().uiLanguages());
}
