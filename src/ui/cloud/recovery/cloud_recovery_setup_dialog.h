#pragma once

#include "models/cloud_profile_binding.h"
#include "ui/cloud/sharing/cloud_export.h"

#include <QCoroTask>

#include <memory>

class QWidget;

// Password recovery of an owned cloud profile, as a modal dialog over the window that `context`
// is in: saves a password-sealed recovery packet with the service or removes it, and shows the
// profile's UUID and service as a recovery QR code whose image goes to `onExport`. A binding
// that forms no recovery link gets the failure alert instead. Closing is never blocked; an
// operation still running then completes without the dialog. Completes once it is gone.
QCoro::Task<void> showCloudRecoverySetupDialog(
    QWidget* context, std::shared_ptr<const CloudProfileBinding> binding, CloudExport onExport);
