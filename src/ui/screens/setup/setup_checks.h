#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class AppLocalizations;

// What the set-up page holds when it checks the input: its flags and the four fields as typed.
struct SetupInput {
    bool profileStep = true;
    bool manualEntry = false;
    bool proxy = false;
    std::optional<QString> pickedAddress;
    QString profileName;
    QString name;
    QString host;
    QString key;
};

// The address the connect uses: the typed one (trimmed) when it is typed or for a proxy, else the
// picked device's, else "".
QString effectiveHost(const SetupInput& input);

// A valid address, the name, the profile name and the key all given.
bool canConnect(const SetupInput& input);

// The lines of the requirements box, in the order the form reads: the profile name, then on the
// connection step the name, the address and the key. Empty when nothing is missing.
QStringList setupRequirements(const SetupInput& input, const AppLocalizations& l10n);
