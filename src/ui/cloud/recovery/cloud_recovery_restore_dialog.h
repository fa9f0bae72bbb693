#pragma once

#include <QCoroTask>

class QWidget;

// Restoring owner access on this device, as a modal dialog over the window that `context` is in:
// the service address, the profile UUID (or the whole recovery link) and the recovery password
// bring back the owner's profile, which is stored and connected. A link for another service than
// the address field's first rewrites both fields for the user to review; the next press restores.
// Closing is never blocked: a restore under way then completes without the dialog. Completes
// once the dialog is gone.
QCoro::Task<void> showCloudRecoveryRestoreDialog(QWidget* context);
