#pragma once

#include "cloud/cloud_invite.h"
#include "ui/cloud/sharing/cloud_export.h"

#include <QCoroTask>

class QWidget;

// The sharing code of an invitation that exists already, as a modal dialog over the window that
// `context` is in: the invitation link as a QR code, the bare code to copy, and its QR image
// handed to `onExport`. Completes once the dialog is gone; Close works at any time, and an
// export still running then goes on without the dialog.
QCoro::Task<void> showCloudShareDialog(QWidget* context, CloudInvite invite, CloudExport onExport);
