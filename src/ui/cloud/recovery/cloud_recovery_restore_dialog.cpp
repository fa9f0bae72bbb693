/*
 * Runs the modal that restores owner access from a recovery ID or link, a service address and a
 * password. The view's `restore` coroutine first checks the input locally, then compares the
 * link's service with the address field. It then asks the vault to recover the owner profile,
 * installs that profile through the controller, dismisses the dialog and connects the profile.
 * `m_busy` guards against running twice and drives `sync`, which enables or disables the fields
 * and shows the progress bar. Status text appears only when there is some.
 */
#include "ui/cloud/recovery/cloud_recovery_restore_dialog.h"

#include "app_info.h"
#include "async/spawn.h"
#include "cloud/cloud_recovery.h"
#include "cloud/cloud_vault.h"
#include "state/app_controller.h"
#include "state/app_providers.h"
#include "state/registry.h"
#include "ui/cloud/recovery/recovery_field.h"
#include "ui/cloud/sharing/cloud_dialog.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_progress_bar.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/ui_context.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kGap = 12;

// A bare line edit with the given object name and input hints, at least 44 px tall. Each caller
// wraps it in a `RecoveryField`, which takes ownership.
QLineEdit* input(const QString& key, Qt::InputMethodHints hints)
{
    auto* field = new QLineEdit;
    field->setObjectName(key);
    field->setInputMethodHints(hints);
    field->setMinimumHeight(44);
    return field;
}

class CloudRecoveryRestoreView : public CloudDialog {
public:
    CloudRecoveryRestoreView(UiContext& ui, const ModalHandle<bool>& handle)
        : CloudDialog(ui.l10n().cloudRecoveryRestore(), ui.l10n().cloudRecoveryIntro())
        , m_ui(ui)
        , m_handle(handle)
    {
        const AppLocalizations l10n = ui.l10n();
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(kGap);

        auto* e2e = new KitLabel(l10n.cloudRecoveryE2E(), content);
        e2e->setObjectName(QStringLiteral("cloud-restore-e2e"));
        e2e->setPixelSize(12);
        e2e->setTone(QStringLiteral("muted"));
        e2e->setWordWrap(true);
        column->addWidget(e2e);

        m_server = input(QStringLiteral("cloud-restore-server"), Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
        // The address field starts at the app's own service origin, so a link for that service
        // restores on the first press.
        m_server->setText(QString::fromUtf8(app_info::kCloudServiceOrigin));
        column->addWidget(new RecoveryField(l10n.cloudServer(), m_server, content));

        m_id = input(QStringLiteral("cloud-restore-id"), Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
        column->addWidget(new RecoveryField(l10n.cloudRecoveryId(), m_id, content));

        m_password = input(QStringLiteral("cloud-restore-password"),
            Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhHiddenText);
        m_password->setEchoMode(QLineEdit::Password);
        // Pressing Return in the password field starts a restore, the same as the confirm button.
        connect(m_password, &QLineEdit::returnPressed, this, [this] { start(); });
        column->addWidget(new RecoveryField(l10n.cloudRecoveryPassword(), m_password, content));

        m_progress = new KitProgressBar(content);
        m_progress->setObjectName(QStringLiteral("cloud-restore-progress"));
        column->addWidget(m_progress);

        m_status = new KitLabel(content);
        m_status->setObjectName(QStringLiteral("cloud-restore-status"));
        m_status->setWordWrap(true);
        column->addWidget(m_status);

        m_actions = new CloudDialogActions(ui, actionOptions());
        setParts(content, m_actions);
        // Focus given to the dialog goes to the ID field.
        setFocusProxy(m_id);
        sync();
    }

    ~CloudRecoveryRestoreView() override
    {
        // Drops the undo history too, which clear() would keep.
        m_password->setText(QString());
    }

private:
    // While busy the options carry no `onPressed` handler, so the confirm action does nothing
    // until `sync` rebuilds the options.
    CloudDialogActionsOptions actionOptions()
    {
        CloudDialogActionsOptions options;
        options.label = m_ui.l10n().cloudRecoveryRestore();
        options.buttonKey = QStringLiteral("cloud-restore-confirm");
        if (!m_busy)
            options.onPressed = [this] { start(); };
        return options;
    }

    void sync()
    {
        // Every input field is locked while a restore runs, so the values in use cannot change
        // mid-request.
        for (QLineEdit* field : { m_server, m_id, m_password })
            field->setEnabled(!m_busy);
        m_progress->setVisible(m_busy);
        m_status->setVisible(!m_status->text().isEmpty());
        m_actions->setOptions(actionOptions());
    }

    void setStatus(const QString& text)
    {
        m_status->setText(text);
        sync();
    }

    void start()
    {
        // This is checked before spawning and again inside `restore`, so repeated presses start at
        // most one restore.
        if (!m_busy)
            spawn(restore(), "restoring owner access");
    }

    QCoro::Task<void> restore()
    {
        if (m_busy)
            co_return;
        const AppLocalizations l10n = m_ui.l10n();
        CloudRecoveryLink link;
        try {
            // `parse` takes either a bare ID or a whole link, using the address field for the
            // service. It and `validatePassword` report bad input by throwing. Any throw gives the
            // same invalid-input status.
            link = CloudRecoveryLink::parse(m_id->text(), m_server->text());
            CloudRecoveryCrypto::validatePassword(m_password->text());
        } catch (...) {
            setStatus(l10n.cloudRecoveryInvalid());
            co_return;
        }
        // If the address field cannot be read as an origin, `fieldOrigin` stays empty and differs
        // from the link's server.
        QString fieldOrigin;
        try {
            fieldOrigin = CloudVault::origin(m_server->text());
        } catch (...) {
            // An address that is none differs from every service.
        }
        // When the parsed link names a different service, both fields are rewritten from the link
        // and the attempt stops, so the user sees the address before anything is sent.
        if (fieldOrigin != link.server) {
            // Nothing is sent to a service the user did not name: the next press restores.
            m_server->setText(link.server);
            m_id->setText(link.id);
            setStatus(l10n.cloudReviewService() + QLatin1Char('\n') + link.server);
            co_return;
        }
        m_busy = true;
        setStatus(QString());

        // The dialog can be closed while the coroutine waits. `self` becomes null when that
        // happens, and the locals copied below keep the handle, controller and vault alive without
        // the view.
        const QPointer<CloudRecoveryRestoreView> self(this);
        const ModalHandle<bool> handle = m_handle;
        const std::shared_ptr<AppController> app = m_ui.controllerPointer();
        const std::shared_ptr<CloudVault> vault = m_ui.registry().read(cloudVaultProvider);
        bool failed = false;
        bool closed = false;
        try {
            // The vault recovers the owner profile from the link and password, and the controller
            // then installs it. Either step throwing skips to the catch block.
            const Profile owner = co_await vault->recoverOwner(link, m_password->text());
            const Profile installed = co_await app->installCloudProfile(owner, true);
            // The password is cleared and the dialog dismissed only if the view still exists.
            // `closed` then tells the code after the try block not to touch the view.
            if (self) {
                m_password->setText(QString());
                closed = true;
                handle.dismiss();
            }
            // Its failures land in the state, which the screens show.
            co_await app->connectProfile(installed);
        } catch (...) {
            // Nothing of the failure is shown or logged: it may quote what was typed.
            failed = true;
        }
        // Returns when the view is gone or was dismissed here. Only a view that is still open
        // leaves busy mode and shows the outcome.
        if (!self || closed)
            co_return;
        m_busy = false;
        setStatus(failed ? l10n.cloudRecoveryFailed() : QString());
    }

    UiContext& m_ui;
    const ModalHandle<bool> m_handle;
    bool m_busy = false;
    QLineEdit* m_server;
    QLineEdit* m_id;
    QLineEdit* m_password;
    KitProgressBar* m_progress;
    KitLabel* m_status;
    CloudDialogActions* m_actions;
};

} // namespace

// Completes at once when `context` is not inside an `AppFrame`. Otherwise it waits until the modal
// closes. The `bool` result of the modal is not used.
QCoro::Task<void> showCloudRecoveryRestoreDialog(QWidget* context)
{
    AppFrame* frame = AppFrame::of(context);
    if (!frame)
        co_return;
    UiContext& ui = frame->context();
    // Built before the wait, as every dialog's builder.
    ModalBuilder<bool> builder
        = [&ui](const ModalHandle<bool>& handle) -> QWidget* { return new CloudRecoveryRestoreView(ui, handle); };
    co_await showModalDialog<bool>(context, std::move(builder));
}
