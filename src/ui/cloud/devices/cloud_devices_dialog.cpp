/*
 * Shows and changes the device grants of a cloud profile in one modal view. Every field change
 * goes through sync(), which sets all visibility, enabled states, chip selection and the action
 * buttons from the view's few flags. Each listing, creation or revocation runs through operate(),
 * which marks the view busy, runs the action, always lists the grants again and then updates the
 * rows. Revoking asks for confirmation first. Creating reads the form, and once the listing is
 * back it resets the form and opens the share dialog with the new code.
 */
#include "ui/cloud/devices/cloud_devices_dialog.h"

#include "async/spawn.h"
#include "cloud/cloud_access.h"
#include "cloud/cloud_invite.h"
#include "cloud/cloud_vault.h"
#include "l10n/localization_scope.h"
#include "state/app_providers.h"
#include "state/registry.h"
#include "ui/cloud/devices/cloud_access_status.h"
#include "ui/cloud/recovery/recovery_field.h"
#include "ui/cloud/sharing/cloud_dialog.h"
#include "ui/cloud/sharing/cloud_export.h"
#include "ui/cloud/sharing/cloud_share_dialog.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/chip_group_keys.h"
#include "ui/widgets/code_point_limit.h"
#include "ui/widgets/confirm_alert.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_progress_bar.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <optional>

namespace {

constexpr int kGap = 12;
constexpr int kRowPadding = 12;
constexpr int kRowButtonHeight = 36;
constexpr int kIconSize = 20;
// The longest device name, in characters (code points).
constexpr int kMaxNameLength = 40;
// The lifetime chips in order; nullopt is the "never" chip, and the others are days, keyed for
// example "cloud-device-days-7" or "cloud-device-days-null".
const QList<std::optional<int>> kLifetimes { std::nullopt, 1, 7, 30, 365 };

// The grant's code as the share dialog takes it, when the code can still be redeemed and is one.
std::optional<CloudInvite> showableInvite(const CloudAccess& access, const QString& server)
{
    // A grant already claimed (claimed holds true) is left out, while a reusable grant (claimed
    // absent) or a waiting one (claimed false) keeps its code.
    if (!access.code || access.expired || access.claimed == true)
        return std::nullopt;
    try {
        return CloudInvite::parse(*access.code, server);
    } catch (...) {
        // A note from elsewhere: the share dialog could not be built for it.
        return std::nullopt;
    }
}

// The grant call, its code kept where the caller reads it once the operation is over.
QCoro::Task<void> grantInto(std::shared_ptr<CloudVault> vault, std::shared_ptr<const CloudProfileBinding> binding,
    QString name, bool singleDevice, std::optional<std::chrono::milliseconds> validity,
    std::shared_ptr<std::optional<QString>> code)
{
    *code = co_await vault->grantAccess(std::move(binding), std::move(name), singleDevice, validity);
}

// The dialog body. m_adding switches between the grant list and the form, and m_busy blocks every
// control while an operation runs.
class CloudDevicesView : public CloudDialog {
public:
    CloudDevicesView(UiContext& ui, std::shared_ptr<const CloudProfileBinding> binding)
        : CloudDialog(ui.l10n().cloudDevices(), ui.l10n().cloudDevicesDescription())
        , m_ui(ui)
        , m_binding(std::move(binding))
    {
        // A snapshot of the texts at construction; the form's captions do not change later, though
        // sync() reads the title text again each time.
        const AppLocalizations l10n = ui.l10n();
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(kGap);

        m_form = new QWidget(content);
        auto* form = new QVBoxLayout(m_form);
        form->setContentsMargins(0, 0, 0, 0);
        // Each field keeps its own room below.
        form->setSpacing(0);
        m_name = new QLineEdit;
        m_name->setObjectName(QStringLiteral("cloud-device-name"));
        m_name->setPlaceholderText(l10n.cloudDeviceNameHint());
        m_name->setMinimumHeight(44);
        // Limits the name to kMaxNameLength code points, not UTF-16 units.
        m_name->setValidator(new CodePointLimit(kMaxNameLength, m_name));
        // Re-syncs on each keystroke so the create action turns on and off with the trimmed name.
        connect(m_name, &QLineEdit::textChanged, this, [this] { sync(); });
        // Enter goes through the same checks as the create button.
        connect(m_name, &QLineEdit::returnPressed, this, [this] { startCreate(); });
        form->addWidget(new RecoveryField(l10n.cloudDeviceName(), m_name, m_form));
        form->addWidget(choices(l10n.cloudDeviceScope(),
            { { QStringLiteral("cloud-device-single-true"), l10n.cloudDeviceScopeOne(), [this] { return m_single; },
                  [this] { m_single = true; } },
                { QStringLiteral("cloud-device-single-false"), l10n.cloudDeviceScopeAny(), [this] { return !m_single; },
                    [this] { m_single = false; } } }));
        QList<Choice> lifetimes;
        // Each days value is captured by value, so every chip compares against and sets its own
        // lifetime.
        for (const std::optional<int>& days : kLifetimes) {
            lifetimes.append(
                { QStringLiteral("cloud-device-days-%1").arg(days ? QString::number(*days) : QStringLiteral("null")),
                    days ? l10n.durationDays(*days) : l10n.cloudDeviceNever(), [this, days] { return m_days == days; },
                    [this, days] { m_days = days; } });
        }
        form->addWidget(choices(l10n.cloudDeviceValidity(), lifetimes));
        column->addWidget(m_form);

        m_empty = new KitLabel(l10n.cloudDevicesEmpty(), content);
        m_empty->setObjectName(QStringLiteral("cloud-devices-empty"));
        m_empty->setTone(QStringLiteral("muted"));
        m_empty->setWordWrap(true);
        column->addWidget(m_empty);

        m_rows = new QWidget(content);
        m_rowColumn = new QVBoxLayout(m_rows);
        m_rowColumn->setContentsMargins(0, 0, 0, 0);
        m_rowColumn->setSpacing(kGap);
        column->addWidget(m_rows);

        m_failed = new KitLabel(l10n.cloudFailure(), content);
        m_failed->setObjectName(QStringLiteral("cloud-devices-failed"));
        m_failed->setTone(QStringLiteral("destructive"));
        m_failed->setWordWrap(true);
        column->addWidget(m_failed);

        m_progress = new KitProgressBar(content);
        m_progress->setObjectName(QStringLiteral("cloud-devices-progress"));
        column->addWidget(m_progress);

        m_actions = new CloudDialogActions(ui, actionOptions());
        setParts(content, m_actions);
        sync();
        // An empty action: the first run only lists the grants. m_busy starts true, so controls
        // stay disabled until that first listing ends.
        spawn(operate({}), "listing the device grants");
    }

private:
    // key becomes the chip's object name, selected is polled by sync() to set its look, and choose
    // writes the matching field.
    struct Choice {
        QString key;
        QString caption;
        std::function<bool()> selected;
        std::function<void()> choose;
    };
    using Action = std::function<QCoro::Task<void>()>;

    // The label over chips that wrap; choosing the chosen one keeps it.
    QWidget* choices(const QString& label, const QList<Choice>& options)
    {
        auto* row = new QWidget;
        auto* flow = new FlowLayout(row, 8);
        QList<QWidget*> chips;
        for (const Choice& option : options) {
            auto* chip = new KitButton(ButtonKind::outline, row);
            chip->setObjectName(option.key);
            chip->setCaption(option.caption);
            chip->setSelectable(true);
            // Clicks are ignored while busy; after choose(), sync() restyles every chip of all
            // groups from the fields, so only the chosen one stays selected.
            connect(chip, &QPushButton::clicked, this, [this, choose = option.choose] {
                if (m_busy)
                    return;
                choose();
                sync();
            });
            flow->addWidget(chip);
            // m_chips collects the chips of all groups so that sync() can update them together.
            m_chips.append({ chip, option.selected });
            chips.append(chip);
        }
        (new ChipGroupKeys(row))->setChips(chips);
        return new RecoveryField(label, row);
    }

    CloudDialogActionsOptions actionOptions()
    {
        const AppLocalizations l10n = m_ui.l10n();
        CloudDialogActionsOptions options;
        // Recomputed on every sync(): the create handler is set only when not busy and the trimmed
        // name is not empty, and Cancel returns to the list without clearing the form.
        if (m_adding) {
            options.label = l10n.cloudDeviceCreate();
            options.buttonKey = QStringLiteral("cloud-device-create");
            if (!m_busy && !m_name->text().trimmed().isEmpty())
                options.onPressed = [this] { startCreate(); };
            options.cancelLabel = l10n.commonCancel();
            options.onCancel = [this] {
                m_adding = false;
                sync();
            };
        } else {
            options.label = l10n.cloudDeviceAdd();
            options.buttonKey = QStringLiteral("cloud-device-add");
            if (!m_busy) {
                // The add handler is set only while not busy; it opens the form and moves focus to
                // the name.
                options.onPressed = [this] {
                    m_adding = true;
                    sync();
                    m_name->setFocus(Qt::OtherFocusReason);
                };
            }
            // No handler: the secondary closes the dialog.
            options.cancelLabel = m_ui.toolkitTexts().close();
        }
        return options;
    }

    void sync()
    {
        const AppLocalizations l10n = m_ui.l10n();
        setTitle(m_adding ? l10n.cloudDeviceAdd() : l10n.cloudDevices());
        m_form->setVisible(m_adding);
        m_name->setEnabled(!m_busy);
        for (const auto& [chip, selected] : std::as_const(m_chips)) {
            const bool chosen = selected();
            chip->setChecked(chosen);
            chip->setKind(chosen ? ButtonKind::primary : ButtonKind::outline);
            chip->setEnabled(!m_busy);
        }
        // Before the first listing m_accesses is empty, so neither the empty text nor the rows
        // show; while adding, both stay hidden.
        m_empty->setVisible(!m_adding && m_accesses && m_accesses->isEmpty());
        m_rows->setVisible(!m_adding && m_accesses && !m_accesses->isEmpty());
        // Row buttons are disabled too, so no revoke or show-code click starts while another
        // operation runs.
        for (KitButton* button : std::as_const(m_rowButtons))
            button->setEnabled(!m_busy);
        m_failed->setVisible(m_failedFlag);
        m_progress->setVisible(m_busy);
        m_actions->setOptions(actionOptions());
    }

    void showAccesses(QList<CloudAccess> accesses)
    {
        // Old cards are hidden at once and deleted later by the event loop; only direct KitCard
        // children of m_rows are removed.
        for (QWidget* row : m_rows->findChildren<KitCard*>(Qt::FindDirectChildrenOnly)) {
            row->hide();
            row->deleteLater();
        }
        // The old buttons belong to the removed cards, and row() registers the new ones.
        m_rowButtons.clear();
        for (const CloudAccess& access : std::as_const(accesses))
            m_rowColumn->addWidget(row(access));
        m_accesses = std::move(accesses);
    }

    QWidget* row(const CloudAccess& access)
    {
        const AppLocalizations l10n = m_ui.l10n();
        auto* card = new KitCard(m_rows);
        // Keys carry the grant hash, for example "cloud-device-" followed by the hash, so each
        // card and its parts can be found per grant.
        card->setObjectName(QStringLiteral("cloud-device-") + access.hash);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(kRowPadding, kRowPadding, kRowPadding, kRowPadding);
        column->setSpacing(8);

        auto* line = new QHBoxLayout;
        line->setSpacing(kGap);
        // A phone icon for a single-device grant, a group icon otherwise, muted once expired.
        auto* icon
            = new KitIcon(access.singleDevice ? QStringLiteral("phone") : QStringLiteral("group"), kIconSize, card);
        icon->setRole(access.expired ? ThemeRole::mutedForeground : ThemeRole::foreground);
        line->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* label = new ElidingLabel(access.label.value_or(l10n.cloudDeviceUnnamed()), card);
        label->setObjectName(QStringLiteral("cloud-device-label-") + access.hash);
        label->setPixelSize(14, QFont::DemiBold);
        label->setMaxLines(2);
        texts->addWidget(label);
        // The date follows the app's chosen language tag rather than the system locale.
        const QLocale locale(m_ui.localization().locale().toTag());
        auto* status = new KitLabel(cloudAccessStatus(l10n, locale, access), card);
        status->setObjectName(QStringLiteral("cloud-device-status-") + access.hash);
        status->setPixelSize(12);
        status->setTone(access.expired ? QStringLiteral("destructive") : QStringLiteral("muted"));
        status->setWordWrap(true);
        texts->addWidget(status);
        line->addLayout(texts, 1);
        column->addLayout(line);

        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addStretch(1);
        // The show-code button appears only when the code can still be redeemed and parses; the
        // parsed invite is copied into the handler.
        if (const std::optional<CloudInvite> invite = showableInvite(access, m_binding->server)) {
            auto* show
                = rowButton(QStringLiteral("cloud-device-code-") + access.hash, l10n.cloudDeviceShowCode(), card);
            connect(show, &QPushButton::clicked, this, [this, invite = *invite] { showInvite(invite); });
            buttons->addWidget(show);
        }
        auto* revokeButton
            = rowButton(QStringLiteral("cloud-device-revoke-") + access.hash, l10n.cloudDeviceRevoke(), card);
        revokeButton->setTone(QStringLiteral("destructive"));
        // The hash is captured by value, since the card and its access data are replaced on the
        // next listing.
        connect(revokeButton, &QPushButton::clicked, this,
            [this, hash = access.hash] { spawn(revoke(hash), "revoking a device grant"); });
        buttons->addWidget(revokeButton);
        column->addLayout(buttons);
        return card;
    }

    KitButton* rowButton(const QString& key, const QString& caption, QWidget* parent)
    {
        auto* button = new KitButton(ButtonKind::ghost, parent);
        button->setObjectName(key);
        button->setCaption(caption);
        button->setFixedHeight(kRowButtonHeight);
        // Registered so that sync() can disable the button while busy.
        m_rowButtons.append(button);
        return button;
    }

    void showInvite(const CloudInvite& invite)
    {
        spawn(showCloudShareDialog(this, invite, saveDialogExport(m_ui.registry())), "showing a sharing code");
    }

    // Every change of the list: the action, then the grants listed again whatever it gave.
    QCoro::Task<void> operate(Action action)
    {
        // The QPointer shows whether the view was destroyed during a wait; vault and binding are
        // kept in locals so the calls still have them after that.
        const QPointer<CloudDevicesView> self(this);
        const std::shared_ptr<CloudVault> vault = m_ui.registry().read(cloudVaultProvider);
        const std::shared_ptr<const CloudProfileBinding> binding = m_binding;
        m_busy = true;
        m_failedFlag = false;
        sync();
        bool failed = false;
        if (action) {
            try {
                // A failed action does not skip the listing below; the grants are listed again
                // either way.
                co_await action();
            } catch (...) {
                // Service errors are not told apart here; the failure text says to retry.
                failed = true;
            }
        }
        std::optional<QList<CloudAccess>> listed;
        try {
            listed = co_await vault->accesses(binding);
        } catch (...) {
            failed = true;
        }
        // The dialog was closed during a wait: no member is touched.
        if (!self)
            co_return;
        // When listing fails the previous rows stay, with the failure text shown below them.
        if (listed)
            showAccesses(std::move(*listed));
        m_failedFlag = failed;
        m_busy = false;
        sync();
    }

    QCoro::Task<void> revoke(QString hash)
    {
        // Checked before the confirmation; the alert itself does not set busy.
        if (m_busy)
            co_return;
        const QPointer<CloudDevicesView> self(this);
        const AppLocalizations l10n = m_ui.l10n();
        const bool confirmed = co_await showConfirmAlert(this, l10n.cloudDeviceRevokeTitle(), l10n.cloudRevokeHint(),
            QStringLiteral("cloud-device-revoke-confirm"), l10n.cloudDeviceRevoke());
        // The dialog may have closed while the alert was open.
        if (!confirmed || !self)
            co_return;
        const std::shared_ptr<CloudVault> vault = m_ui.registry().read(cloudVaultProvider);
        const std::shared_ptr<const CloudProfileBinding> binding = m_binding;
        // Built before the wait: g++ 12 corrupts the heap with a lambda turned into a
        // std::function inside the co_await expression itself.
        Action action = [vault, binding, hash] { return vault->revokeAccess(binding, hash); };
        co_await operate(std::move(action));
    }

    void startCreate()
    {
        if (!m_busy && m_adding && !m_name->text().trimmed().isEmpty())
            spawn(create(), "creating a sharing code");
    }

    QCoro::Task<void> create()
    {
        // The trimmed name, the scope and the lifetime are read before any wait, so edits during
        // the call do not change the request.
        const QString name = m_name->text().trimmed();
        if (name.isEmpty() || m_busy)
            co_return;
        const QPointer<CloudDevicesView> self(this);
        const std::shared_ptr<CloudVault> vault = m_ui.registry().read(cloudVaultProvider);
        const std::shared_ptr<const CloudProfileBinding> binding = m_binding;
        const bool single = m_single;
        std::optional<std::chrono::milliseconds> validity;
        // Days become milliseconds, for example 7 gives 604,800,000 ms; with the never chip,
        // validity stays nullopt.
        if (m_days)
            validity = std::chrono::days(*m_days);
        auto code = std::make_shared<std::optional<QString>>();
        Action action = [=] { return grantInto(vault, binding, name, single, validity, code); };
        co_await operate(std::move(action));
        // The code is empty when the grant failed, and the view is gone when the dialog closed
        // during the call; either way nothing is reset or shown.
        if (!self || !*code)
            co_return;
        // Resets the form to the values the view starts with: empty name, one device, never.
        m_name->setText(QString());
        m_adding = false;
        m_single = true;
        m_days = std::nullopt;
        sync();
        try {
            showInvite(CloudInvite::parse(**code, binding->server));
        } catch (...) {
            // Codes made here always parse; a service address that no longer does shows nothing.
        }
    }

    UiContext& m_ui;
    const std::shared_ptr<const CloudProfileBinding> m_binding;
    std::optional<QList<CloudAccess>> m_accesses;
    // Starts true so that the controls stay disabled until the first listing finishes.
    bool m_busy = true;
    bool m_failedFlag = false;
    bool m_adding = false;
    bool m_single = true;
    std::optional<int> m_days;

    QWidget* m_form;
    QLineEdit* m_name;
    QList<std::pair<KitButton*, std::function<bool()>>> m_chips;
    KitLabel* m_empty;
    QWidget* m_rows;
    QVBoxLayout* m_rowColumn;
    QList<KitButton*> m_rowButtons;
    KitLabel* m_failed;
    KitProgressBar* m_progress;
    CloudDialogActions* m_actions;
};

} // namespace

QCoro::Task<void> showCloudDevicesDialog(QWidget* context, std::shared_ptr<const CloudProfileBinding> binding)
{
    // With no frame around context or with no binding, nothing is shown and the task ends at once.
    AppFrame* frame = AppFrame::of(context);
    if (!frame || !binding)
        co_return;
    UiContext& ui = frame->context();
    // Built before the wait, as every dialog's builder.
    ModalBuilder<bool> builder
        = [&ui, binding](const ModalHandle<bool>&) -> QWidget* { return new CloudDevicesView(ui, binding); };
    co_await showModalDialog<bool>(context, std::move(builder));
}
