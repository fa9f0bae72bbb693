#pragma once

#include "models/profile.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;
class Registry;

// Shows a profile without a cloud binding as a share code (its QR code, a button that copies it
// as a link, and the warning given or the standard one) over the window `context` is in, and
// completes when it is closed; at once for a profile with a cloud binding, which is shared
// through the cloud's own codes. When the profile's WiFi passwords cannot be read it shows the
// error alert instead and no code. The code carries API keys and passwords: it goes to the QR
// code and the clipboard only, never to a log or an error text.
QCoro::Task<void> showProfileShareSheet(
    QWidget* context, Registry& registry, Profile profile, std::optional<QString> warning = std::nullopt);
