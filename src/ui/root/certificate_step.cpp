#include "ui/root/certificate_step.h"

#include "state/app_controller.h"
#include "state/certificate_warning.h"
#include "storage/store_errors.h"
#include "ui/widgets/alerts.h"
#include "ui/widgets/app_frame.h"

#include <QDebug>

QCoro::Task<void> answerCertificateWarning(QPointer<AppFrame> frame, std::shared_ptr<AppController> controller,
    std::shared_ptr<const CertificateWarning> warning)
{
    if (!frame)
        co_return;
    if (controller->state().sharedCloudMode()) {
        // A shared profile's certificate is the owner's to confirm: this device only stops.
        controller->dismissCertificateWarning();
        controller->disconnect();
        co_await showErrorAlert(frame, frame->context().l10n().cloudSharedConnectionFailure());
        co_return;
    }

    const bool trusted = co_await showCertificateWarning(
        frame, warning->expectedFingerprint, warning->host, warning->presentedFingerprint);
    if (!trusted) {
        controller->dismissCertificateWarning();
        co_return;
    }
    try {
        co_await controller->trustNewCertificate();
    } catch (const StateError& refused) {
        // No saved controller has that host any more: nothing to re-pin, and the listener would
        // never announce this warning object again.
        qWarning().noquote() << "certificate not trusted:" << refused.message();
        controller->dismissCertificateWarning();
    }
}
