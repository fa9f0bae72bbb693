/*
 * Runs the modal that sets up or removes password recovery for one cloud profile binding. It shows
 * the profile's recovery ID and a QR code of the encoded recovery link, with buttons to copy the
 * ID, share the QR image, generate, show or copy a password, and remove recovery. The save action
 * and the remove button both go through `start`, which spawns `change`. `change` validates the
 * input, then calls the vault's `configureRecovery` or `removeRecovery`. `m_busy` is shared by
 * `change` and `share`, so only one runs at a time, and `sync` derives every enabled state from
 * it. The password fields are emptied after a successful change and when the view is destroyed.
 */
#include "ui/cloud/recovery/cloud_recovery_setup_dialog.h"

#include "async/spawn.h"
#include "cloud/cloud_crypto.h"
#include "cloud/cloud_recovery.h"
#include "cloud/cloud_vault.h"
#include "platform/clipboard.h"
#include "state/app_providers.h"
#include "state/registry.h"
#include "ui/cloud/recovery/recovery_field.h"
#include "ui/cloud/sharing/cloud_dialog.h"
#include "ui/cloud/sharing/cloud_qr.h"
#include "ui/qr/qr_box.h"
#include "ui/share/share_context.h"
#include "ui/widgets/alerts.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/card_parts.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_progress_bar.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/ui_context.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kGap = 12;
constexpr int kButtonGap = 8;

// A muted, 12 px, word-wrapped label used for hints under the fields.
KitLabel* smallText(const QString& text, QWidget* parent)
{
    auto* label = new KitLabel(text, parent);
    label->setPixelSize(12);
    label->setTone(QStringLiteral("muted"));
    label->setWordWrap(true);
    return label;
}

// Wraps the global `fullWidthButton`, which takes no caption, and sets the caption afterwards.
KitButton* fullWidthButton(ButtonKind kind, const QString& key, const QString& caption, QWidget* parent)
{
    KitButton* button = ::fullWidthButton(kind, key, parent);
    button->setCaption(caption);
    return button;
}

// A masked password field, at least 44 px tall, with hints that turn off prediction and mark it as
// sensitive.
QLineEdit* passwordInput(const QString& key)
{
    auto* field = new QLineEdit;
    field->setObjectName(key);
    field->setEchoMode(QLineEdit::Password);
    field->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    field->setMinimumHeight(44);
    return field;
}

class CloudRecoverySetupView : public CloudDialog {
public:
    CloudRecoverySetupView(UiContext& ui, std::shared_ptr<const CloudProfileBinding> binding, CloudRecoveryLink link,
        CloudExport onExport)
        : CloudDialog(ui.l10n().cloudRecoveryTitle(), ui.l10n().cloudRecoveryIntro())
        , m_ui(ui)
        , m_binding(std::move(binding))
        , m_link(std::move(link))
        , m_onExport(std::move(onExport))
    {
        const AppLocalizations l10n = ui.l10n();
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(kGap);

        auto* e2e = smallText(l10n.cloudRecoveryE2E(), content);
        e2e->setObjectName(QStringLiteral("cloud-recovery-e2e"));
        column->addWidget(e2e);

        auto* uuid = new KitLabel(m_link.id);
        uuid->setObjectName(QStringLiteral("cloud-recovery-uuid"));
        // The ID can be selected with the mouse for manual copying, in addition to the copy
        // button.
        uuid->setTextInteractionFlags(Qt::TextSelectableByMouse);
        uuid->setWordWrap(true);
        column->addWidget(new RecoveryField(l10n.cloudRecoveryId(), uuid, content));

        // The QR code encodes the same `encode()` string that `share` sends as text and renders as
        // the PNG.
        column->addWidget(qrBox(m_link.encode(), QStringLiteral("cloud-recovery-qr"), { 160, 10, 8, 14 }, content), 0,
            Qt::AlignHCenter);
        column->addWidget(smallText(l10n.cloudRecoveryQrHint(), content));

        auto* buttons = new QVBoxLayout;
        buttons->setSpacing(kButtonGap);
        auto* copyId = fullWidthButton(
            ButtonKind::outline, QStringLiteral("cloud-recovery-copy-id"), l10n.cloudRecoveryCopyId(), content);
        // The ID is copied with plain `setText`, while the password button below uses
        // `setSecretText`.
        connect(copyId, &QPushButton::clicked, this, [this] { m_ui.clipboard().setText(m_link.id); });
        buttons->addWidget(copyId);
        m_share = fullWidthButton(
            ButtonKind::ghost, QStringLiteral("cloud-recovery-share-qr"), l10n.cloudRecoveryShareQr(), content);
        // Sharing runs as a spawned coroutine so the dialog stays responsive while `onExport`
        // completes.
        connect(m_share, &QPushButton::clicked, this, [this] { spawn(share(), "saving the recovery QR image"); });
        buttons->addWidget(m_share);
        column->addLayout(buttons);

        column->addWidget(smallText(l10n.cloudRecoveryPasswordHint(), content));

        m_password = passwordInput(QStringLiteral("cloud-recovery-password"));
        // Every edit re-runs `sync`, so the copy-password button is enabled as soon as the first
        // field has text.
        connect(m_password, &QLineEdit::textChanged, this, [this] { sync(); });
        column->addWidget(new RecoveryField(l10n.cloudRecoveryPassword(), m_password, content));
        m_repeat = passwordInput(QStringLiteral("cloud-recovery-repeat"));
        connect(m_repeat, &QLineEdit::textChanged, this, [this] { sync(); });
        column->addWidget(new RecoveryField(l10n.cloudRecoveryConfirm(), m_repeat, content));

        auto* passwordButtons = new QVBoxLayout;
        passwordButtons->setSpacing(kButtonGap);
        m_generate = fullWidthButton(
            ButtonKind::outline, QStringLiteral("cloud-recovery-generate"), l10n.cloudRecoveryGenerate(), content);
        connect(m_generate, &QPushButton::clicked, this, [this] { generate(); });
        passwordButtons->addWidget(m_generate);
        m_show = fullWidthButton(
            ButtonKind::ghost, QStringLiteral("cloud-recovery-show"), l10n.cloudRecoveryShowPassword(), content);
        // The toggle affects both password fields, because `sync` applies one echo mode to each.
        connect(m_show, &QPushButton::clicked, this, [this] {
            m_showPassword = !m_showPassword;
            sync();
        });
        passwordButtons->addWidget(m_show);
        m_copyPassword = fullWidthButton(ButtonKind::ghost, QStringLiteral("cloud-recovery-copy-password"),
            l10n.cloudRecoveryCopyPassword(), content);
        connect(m_copyPassword, &QPushButton::clicked, this,
            [this] { m_ui.clipboard().setSecretText(m_password->text()); });
        passwordButtons->addWidget(m_copyPassword);
        m_remove = fullWidthButton(
            ButtonKind::ghost, QStringLiteral("cloud-recovery-remove"), l10n.cloudRecoveryRemove(), content);
        // Removal goes through the same busy guard and coroutine as saving, but skips password
        // validation.
        connect(m_remove, &QPushButton::clicked, this, [this] { start(true); });
        passwordButtons->addWidget(m_remove);
        column->addLayout(passwordButtons);

        m_progress = new KitProgressBar(content);
        m_progress->setObjectName(QStringLiteral("cloud-recovery-progress"));
        column->addWidget(m_progress);

        m_status = new KitLabel(content);
        m_status->setObjectName(QStringLiteral("cloud-recovery-status"));
        m_status->setWordWrap(true);
        column->addWidget(m_status);

        m_actions = new CloudDialogActions(ui, actionOptions());
        setParts(content, m_actions);
        // The initial `sync` hides the progress bar and the empty status, and installs the action
        // options.
        sync();
    }

    ~CloudRecoverySetupView() override { emptyPasswords(); }

private:
    CloudDialogActionsOptions actionOptions()
    {
        CloudDialogActionsOptions options;
        options.label = m_ui.l10n().cloudRecoverySave();
        options.buttonKey = QStringLiteral("cloud-recovery-save");
        // As in the restore dialog, leaving `onPressed` unset while busy disables the save action
        // until the next `sync`.
        if (!m_busy)
            options.onPressed = [this] { start(false); };
        return options;
    }

    void sync()
    {
        const QLineEdit::EchoMode echo = m_showPassword ? QLineEdit::Normal : QLineEdit::Password;
        for (QLineEdit* field : { m_password, m_repeat }) {
            // The echo mode is changed only when it differs, so unrelated edits do not reset the
            // field's echo state.
            if (field->echoMode() != echo)
                field->setEchoMode(echo);
            field->setEnabled(!m_busy);
        }
        // The copy-password button is handled separately below, because it also needs a non-empty
        // password.
        for (KitButton* button : { m_share, m_generate, m_show, m_remove })
            button->setEnabled(!m_busy);
        m_copyPassword->setEnabled(!m_busy && !m_password->text().isEmpty());
        m_progress->setVisible(m_busy);
        m_status->setVisible(!m_status->text().isEmpty());
        m_actions->setOptions(actionOptions());
    }

    void setStatus(const QString& text)
    {
        m_status->setText(text);
        sync();
    }

    // setText drops the undo history, which clear() keeps once a field showed its text.
    void emptyPasswords()
    {
        m_password->setText(QString());
        m_repeat->setText(QString());
    }

    void generate()
    {
        if (m_busy)
            return;
        // The same generated value goes into both fields, so the repeat check in `change` passes.
        // The password is then shown so the user can note it.
        const QString generated = CloudCrypto::random(24);
        m_password->setText(generated);
        m_repeat->setText(generated);
        m_showPassword = true;
        sync();
    }

    void start(bool remove)
    {
        if (!m_busy)
            spawn(change(remove), remove ? "removing password recovery" : "saving password recovery");
    }

    QCoro::Task<void> change(bool remove)
    {
        // Re-checked because the coroutine may be spawned from a press that came in before
        // `m_busy` was set.
        if (m_busy)
            co_return;
        const AppLocalizations l10n = m_ui.l10n();
        if (!remove) {
            try {
                CloudRecoveryCrypto::validatePassword(m_password->text());
            } catch (...) {
                setStatus(l10n.cloudRecoveryInvalid());
                co_return;
            }
            // A mismatched repeat gives the same status text as an invalid password.
            if (m_repeat->text() != m_password->text()) {
                setStatus(l10n.cloudRecoveryInvalid());
                co_return;
            }
        }
        m_busy = true;
        setStatus(QString());

        // If the dialog closes during the vault call, `self` becomes null and nothing below
        // touches the view. The vault pointer is held locally so the request outlives the view.
        const QPointer<CloudRecoverySetupView> self(this);
        const std::shared_ptr<CloudVault> vault = m_ui.registry().read(cloudVaultProvider);
        bool failed = false;
        try {
            if (remove)
                co_await vault->removeRecovery(m_binding);
            else
                co_await vault->configureRecovery(m_binding, m_password->text());
        } catch (...) {
            // Nothing of the failure is shown or logged.
            failed = true;
        }
        if (!self)
            co_return;
        // The passwords are kept after a failure so the user can retry without retyping. After
        // success they are emptied at once, not only on close.
        if (!failed)
            emptyPasswords();
        m_busy = false;
        // One status covers all outcomes: failure, removal or save.
        setStatus(failed ? l10n.cloudRecoveryFailed()
                : remove ? l10n.cloudRecoveryRemoved()
                         : l10n.cloudRecoverySaved());
    }

    QCoro::Task<void> share()
    {
        if (m_busy)
            co_return;
        // The button's screen rectangle, the title, the link and the export callback are all read
        // before the wait, so the request does not depend on the view once it is sent.
        const QPointer<CloudRecoverySetupView> self(this);
        const std::optional<QRect> origin = viewRectOnScreen(m_share);
        const QString title = m_ui.l10n().cloudRecoveryId();
        const QString link = m_link.encode();
        const CloudExport onExport = m_onExport;
        m_busy = true;
        sync();
        bool failed = false;
        try {
            ShareRequest request;
            // The file is the PNG rendered from the link. The link also goes out as the share
            // text, and the subject and title are the recovery ID caption.
            request.files.append(ShareFile { buildCloudQr(link), QStringLiteral("image/png"), QString() });
            request.fileNames = QStringList { QStringLiteral("kivora-recovery-profile.png") };
            request.text = link;
            request.subject = title;
            request.title = title;
            request.origin = origin;
            co_await onExport(std::move(request));
        } catch (...) {
            failed = true;
        }
        if (!self)
            co_return;
        m_busy = false;
        // Only a failure sets a status. A successful share leaves the status as it was, and `sync`
        // then shows or hides it.
        if (failed)
            m_status->setText(m_ui.l10n().cloudRecoveryFailed());
        sync();
    }

    UiContext& m_ui;
    const std::shared_ptr<const CloudProfileBinding> m_binding;
    const CloudRecoveryLink m_link;
    const CloudExport m_onExport;
    bool m_busy = false;
    bool m_showPassword = false;
    KitButton* m_share;
    QLineEdit* m_password;
    QLineEdit* m_repeat;
    KitButton* m_generate;
    KitButton* m_show;
    KitButton* m_copyPassword;
    KitButton* m_remove;
    KitProgressBar* m_progress;
    KitLabel* m_status;
    CloudDialogActions* m_actions;
};

} // namespace

QCoro::Task<void> showCloudRecoverySetupDialog(
    QWidget* context, std::shared_ptr<const CloudProfileBinding> binding, CloudExport onExport)
{
    AppFrame* frame = AppFrame::of(context);
    // With no frame or no binding, the function completes without showing anything.
    if (!frame || !binding)
        co_return;
    UiContext& ui = frame->context();
    std::optional<CloudRecoveryLink> link;
    try {
        // `of` throws when the binding's ID or server cannot form a recovery link. The failure
        // alert is shown instead of the dialog.
        link = CloudRecoveryLink::of(binding->id, binding->server);
    } catch (...) {
        // A binding this app did not make: nothing to show a code for.
    }
    if (!link) {
        co_await showErrorAlert(context, ui.l10n().cloudRecoveryFailed());
        co_return;
    }
    // Built before the wait, as every dialog's builder.
    ModalBuilder<bool> builder = [&ui, binding, link = *link, onExport](const ModalHandle<bool>&) -> QWidget* {
        return new CloudRecoverySetupView(ui, binding, link, onExport);
    };
    co_await showModalDialog<bool>(context, std::move(builder));
}
