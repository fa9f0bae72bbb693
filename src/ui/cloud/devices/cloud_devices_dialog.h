#pragma once

#include "models/cloud_profile_binding.h"

#include <QCoroTask>

#include <memory>

class QWidget;

// The device grants of an owned cloud profile, as a modal dialog over the window that `context`
// is in: each grant with its name, state and end date, its code shown again while it can still
// be redeemed, revoking after a confirmation, and a form that creates a code for one device or
// several with a chosen lifetime. Every change lists the grants again. Closing works at any time;
// an operation still running then reaches the service without the dialog, and a code created that
// way is not shown. Completes once the dialog is gone.
QCoro::Task<void> showCloudDevicesDialog(QWidget* context, std::shared_ptr<const CloudProfileBinding> binding);
