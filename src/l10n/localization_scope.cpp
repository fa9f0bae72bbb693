/*
 * Keeps the window's locale and catalogue, replacing both only after a load succeeds.
 */
#include "l10n/localization_scope.h"

#include "l10n/locale_lookup.h"

#include <stdexcept>

LocalizationScope::LocalizationScope(QObject* parent)
    : QObject(parent)
{
}

void LocalizationScope::setLocale(const AppLocale& locale)
{
    // The first call always loads, even for a locale equal to the default one.
    if (catalogue_ && locale == locale_)
        return;
    // Loaded before either field changes, so a throwing lookup leaves the scope as it was.
    AppLocalizations loaded = AppLocalizationsDelegate::load(locale);
    locale_ = locale;
    catalogue_ = std::move(loaded);
    emit changed();
}

const AppLocalizations& LocalizationScope::catalogue() const
{
    if (!catalogue_)
        throw std::logic_error("no message catalogue in this localisation scope");
    return *catalogue_;
}

AppLocalizations AppLocalizations::of(const LocalizationScope* scope)
{
    if (!scope)
        throw std::logic_error("no localisation scope above this view");
    return scope->catalogue();
}
