#pragma once

#include <QCoroTask>
#include <QPointer>

#include <memory>

class AppController;
class AppFrame;
struct CertificateWarning;

// Answers a certificate change: in shared-cloud mode the connection is closed and the error alert
// explains why; otherwise the certificate dialog asks, and the answer trusts the presented
// certificate or dismisses the warning. It holds the frame and the controller, not the screen
// that started it, so the answer still counts when that screen is replaced while the dialog is
// open (a re-lock). A trust the controller refuses is logged and the warning dismissed, so it
// does not stay behind unseen.
QCoro::Task<void> answerCertificateWarning(QPointer<AppFrame> frame, std::shared_ptr<AppController> controller,
    std::shared_ptr<const CertificateWarning> warning);
