#pragma once

#include "models/profile.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;
class Registry;

// Shows a profile without a cloud binding as a share code (QR code, copy button, the warning or
// the standard one) over the window `context` is in; completes when it is closed, at once for a
// profile with a cloud binding. Does nothing yet: the sheet comes with the profile share sheet.
QCoro::Task<void> showProfileShareSheet(
    QWidget* context, Registry& registry, Profile profile, std::optional<QString> warning = std::nullopt);
