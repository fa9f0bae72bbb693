/*
 * Checks at construction that every shared service is present, and builds the localisation
 * catalogue on request.
 */
#include "ui/widgets/ui_context.h"

#include "l10n/localization_scope.h"

#include <stdexcept>

UiContext::UiContext(UiServices services, ThemeHolder* theme, Toaster* toaster, Navigator* navigator)
    : m_services(std::move(services))
    , m_theme(theme)
    , m_toaster(toaster)
    , m_navigator(navigator)
{
    // Throwing here means no context exists with a missing service. The theme holder, toaster and
    // navigator pointers are not checked.
    if (!m_services.registry || !m_services.controller || !m_services.localization || !m_services.clipboard
        || !m_services.urlLauncher || !m_services.timers)
        throw std::invalid_argument("a UI context needs every service");
}

AppLocalizations UiContext::l10n() const
{
    // The catalogue is built from the scope on each call rather than stored.
    return AppLocalizations::of(m_services.localization);
}
