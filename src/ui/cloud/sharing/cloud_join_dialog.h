#pragma once

#include <QCoroTask>

class QWidget;

// Joining a cloud profile with a sharing code or an invitation link, as a modal dialog over the
// window that `context` is in. An invitation for another service than the address field's first
// puts that service into the field for the user to review; the next press redeems the code,
// stores the member profile, closes the dialog and connects to the profile. It cannot be closed
// while a join runs. Completes once the dialog is gone.
QCoro::Task<void> showCloudJoinDialog(QWidget* context);
