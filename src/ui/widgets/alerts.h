#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

// An alert with the title, the message as it is given and one OK button; completes when it has
// been closed.
QCoro::Task<void> showMessageAlert(QWidget* context, QString title, QString message);

// The error alert "Something went wrong" with the message as it is given (often a server's own
// text) and one OK button; completes when it has been closed.
QCoro::Task<void> showErrorAlert(QWidget* context, QString message);

// The dialog for a controller that presents another certificate than the trusted one: true when
// the user chose "Trust anyway", false for Cancel and every other way of closing it.
QCoro::Task<bool> showCertificateWarning(QWidget* context, QString expected, QString host, QString presented);
