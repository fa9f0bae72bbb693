/*
 * Checks the set-up form's input. effectiveHost picks the address to use, and canConnect allows
 * connecting only when that address and the three text fields pass. setupRequirements turns the
 * same checks into the localised lines of the requirements box.
 */
#include "ui/screens/setup/setup_checks.h"

#include "l10n/app_localizations.h"
#include "models/controller_address.h"

namespace {

// Text of only spaces counts as missing, so "  " fails the same way "" does.
bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

QString effectiveHost(const SetupInput& input)
{
    if (input.manualEntry || input.proxy)
        return input.host.trimmed();
    return input.pickedAddress.value_or(QString());
}

bool canConnect(const SetupInput& input)
{
    return isValidControllerAddress(effectiveHost(input)) && !blank(input.name) && !blank(input.profileName)
        && !blank(input.key);
}

QStringList setupRequirements(const SetupInput& input, const AppLocalizations& l10n)
{
    QStringList lines;
    if (blank(input.profileName))
        lines.append(l10n.setupRequiredField(l10n.setupProfileName()));
    // On the profile step only the profile name is checked. For example, a blank connection name
    // and key add no lines yet.
    if (input.profileStep)
        return lines;
    if (blank(input.name))
        lines.append(l10n.setupRequiredField(input.proxy ? l10n.setupProxyName() : l10n.setupControllerName()));
    if (!isValidControllerAddress(effectiveHost(input)))
        lines.append(input.proxy ? l10n.setupProxyInvalidAddress() : l10n.setupInvalidAddress());
    if (blank(input.key))
        lines.append(l10n.setupRequiredField(input.proxy ? l10n.addProxyToken() : l10n.addApiKey()));
    return lines;
}
