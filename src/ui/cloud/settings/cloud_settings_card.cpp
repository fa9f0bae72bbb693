/*
 * Builds the cloud settings card as one column of sections and refreshes all of it from sync().
 * sync() reads the selected profile, shared cloud mode and the sync engine's phase, then sets
 * texts, visibility and enabled state; it runs on app state changes, on sync controller changes
 * and once at the end of construction. Button handlers wrap their work in Work callables that
 * capture shared pointers and copied values, and pass them to start(), run() or confirm(). run()
 * sets m_running for the whole action, and the entry points check it before starting anything.
 * complete() writes the outcome into the result box and opens a toast that a timer later deletes.
 */
#include "ui/cloud/settings/cloud_settings_card.h"

#include "app_info.h"
#include "async/periodic_timer.h"
#include "async/spawn.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_vault.h"
#include "state/app_controller.h"
#include "state/app_providers.h"
#include "state/cloud_settings_sync.h"
#include "state/cloud_sync_controller.h"
#include "state/registry.h"
#include "storage/settings_store.h"
#include "storage/wifi_password_store.h"
#include "ui/cloud/cloud_buttons.h"
#include "ui/cloud/devices/cloud_devices_dialog.h"
#include "ui/cloud/journal/cloud_journal_button.h"
#include "ui/cloud/recovery/cloud_recovery_setup_dialog.h"
#include "ui/cloud/settings/cloud_failure_message.h"
#include "ui/cloud/settings/cloud_privacy_strip.h"
#include "ui/cloud/settings/cloud_profile_status.h"
#include "ui/cloud/settings/cloud_section_title.h"
#include "ui/cloud/settings/cloud_sync_status.h"
#include "ui/cloud/sharing/cloud_export.h"
#include "ui/screens/settings/switch_row.h"
#include "ui/widgets/confirm_alert.h"
#include "ui/widgets/floating_notice.h"
#include "ui/widgets/card_parts.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_progress_bar.h"
#include "ui/widgets/kit_switch.h"
#include "ui/widgets/live_region.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// kEntryHeight is the height given to the join and restore buttons; kGap spaces the card's column
// and every group.
constexpr int kEntryHeight = 56;
constexpr int kGap = 8;
// How long a result toast stays before the timer set in complete() deletes it.
constexpr std::chrono::milliseconds kNoticeTime { 4000 };

// Makes a bare container with a margin-free column spaced kGap and hands that column back through
// the out parameter, so the caller fills a section that sync() can show or hide as one widget.
QWidget* group(QWidget* parent, QVBoxLayout** column)
{
    auto* box = new QWidget(parent);
    *column = new QVBoxLayout(box);
    (*column)->setContentsMargins(0, 0, 0, 0);
    (*column)->setSpacing(kGap);
    return box;
}

// The result box: its border turns destructive when the action failed.
class ResultBox : public QWidget {
public:
    explicit ResultBox(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("cloud-result"));
    }
    // update() repaints at once so the border colour follows; sync() calls this on every refresh
    // with m_failed.
    void setFailed(bool failed)
    {
        m_failed = failed;
        update();
    }
    bool failed() const { return m_failed; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Theme& theme = ThemeHolder::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is destructive after a failed action and the plain border colour otherwise.
        painter.setPen(QPen(m_failed ? theme.destructive : theme.border, 1));
        painter.setBrush(theme.muted);
        // The half-pixel inset keeps the 1-pixel antialiased pen inside the widget so its edges
        // are not clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    bool m_failed = false;
};

// Work of the actions. They hold what they use and never touch the card, which may be gone
// when they resume.

QCoro::Task<void> saveProfile(std::shared_ptr<AppController> app, std::shared_ptr<CloudVault> vault,
    std::shared_ptr<SettingsStore> settings, std::shared_ptr<WifiPasswordStore> wifi, Profile profile, QString server)
{
    // Every address the vault would refuse is refused here, before anything is collected or sent.
    QString origin;
    // Whatever CloudVault::origin throws is replaced by a CloudException carrying the code
    // invalid_service_url.
    try {
        origin = CloudVault::origin(server);
    } catch (...) {
        throw CloudException(QStringLiteral("invalid_service_url"));
    }
    // The steps run in order: collect the profile's settings, save them with the profile at the
    // origin, then install the returned profile; a throw at any step skips the rest and reaches
    // run() as the failure.
    const Json collected = co_await collectCloudSettings(profile, settings, wifi);
    const Profile saved = co_await vault->save(profile, collected, origin);
    co_await app->installCloudProfile(saved);
}

QCoro::Task<void> refreshProfile(std::shared_ptr<AppController> app, Profile profile)
{
    co_await app->connectProfile(profile);
    // An error left in the app state after connecting counts as failure and becomes a
    // refresh_failed exception, so run() reports it instead of success.
    if (app->state().error)
        throw CloudException(QStringLiteral("refresh_failed"));
}

QCoro::Task<void> syncAtOnce(std::shared_ptr<CloudSyncController> sync)
{
    co_await sync->syncNow();
    // Any phase other than synced after syncNow, such as offline or conflict, is thrown as
    // sync_pending, so the up-to-date text shows only when the engine reports synced.
    if (sync->state().phase != CloudSyncPhase::synced)
        throw CloudException(QStringLiteral("sync_pending"));
}

} // namespace

// m_sync is read once from the registry and kept for the card's life; handlers copy it into their
// work before starting.
CloudSettingsCard::CloudSettingsCard(UiContext& context, QWidget* parent)
    : KitCard(parent)
    , m_context(context)
    , m_sync(context.registry().read(cloudSyncProvider))
{
    setObjectName(QStringLiteral("cloud-settings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(kGap);

    m_title = cardText(15, {}, this);
    m_title->setPixelSize(15, QFont::DemiBold);
    column->addWidget(m_title);
    m_purpose = cardText(13, QStringLiteral("muted"), this);
    column->addWidget(m_purpose);

    m_privacy = new CloudPrivacyStrip(this);
    column->addWidget(m_privacy);

    auto* result = new ResultBox(this);
    m_result = result;
    auto* resultColumn = new QVBoxLayout(m_result);
    resultColumn->setContentsMargins(12, 10, 12, 10);
    resultColumn->setSpacing(8);
    // The status label and progress bar live inside the result box, so hiding the box hides both.
    m_status = cardText(13, {}, m_result, QStringLiteral("cloud-status"));
    resultColumn->addWidget(m_status);
    m_progress = new KitProgressBar(m_result);
    resultColumn->addWidget(m_progress);
    column->addWidget(m_result);

    m_profile = new CloudProfileStatus(this);
    column->addWidget(m_profile);
    // The recovery id can be selected with mouse or keyboard; its height is capped at two line
    // spacings, for example 32 pixels with 16-pixel lines.
    m_profileId = cardText(12, QStringLiteral("muted"), this, QStringLiteral("cloud-profile-id"));
    m_profileId->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_profileId->setMaximumHeight(2 * m_profileId->fontMetrics().lineSpacing());
    column->addWidget(m_profileId);

    QVBoxLayout* sharedColumn = nullptr;
    m_shared = group(this, &sharedColumn);
    m_sharedLabel = cardText(13, QStringLiteral("muted"), m_shared);
    sharedColumn->addWidget(m_sharedLabel);
    m_refresh = fullWidthButton(ButtonKind::outline, QStringLiteral("cloud-refresh"), m_shared);
    connect(m_refresh, &QPushButton::clicked, this, [this] { refresh(); });
    sharedColumn->addWidget(m_refresh);
    column->addWidget(m_shared);

    QVBoxLayout* serverColumn = nullptr;
    m_serverBox = group(this, &serverColumn);
    serverColumn->setSpacing(4);
    m_serverLabel = cardText(13, {}, m_serverBox);
    m_serverLabel->setPixelSize(13, QFont::DemiBold);
    serverColumn->addWidget(m_serverLabel);
    m_server = new QLineEdit(m_serverBox);
    m_server->setObjectName(QStringLiteral("cloud-server"));
    // Prefilled with the built-in service origin; save() reads this field only when the profile
    // has no binding yet.
    m_server->setText(QString::fromUtf8(app_info::kCloudServiceOrigin));
    m_server->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    m_server->setMinimumHeight(44);
    // The label becomes the field's buddy, so its mnemonic moves focus into the field.
    m_serverLabel->setBuddy(m_server);
    serverColumn->addWidget(m_server);
    m_serverHint = cardText(12, QStringLiteral("muted"), m_serverBox, QStringLiteral("cloud-service-hint"));
    serverColumn->addWidget(m_serverHint);
    column->addWidget(m_serverBox);

    m_save = fullWidthButton(ButtonKind::primary, QStringLiteral("cloud-save"), this);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    column->addWidget(m_save);

    QVBoxLayout* syncColumn = nullptr;
    m_syncSection = group(this, &syncColumn);
    m_syncTitle = new CloudSectionTitle(QStringLiteral("refresh"), m_syncSection);
    syncColumn->addWidget(m_syncTitle);
    m_logSync = new SwitchRow(QStringLiteral("cloud-log-sync"), {}, m_syncSection);
    // The new value is not written to the switch here: sync() sets the toggle from
    // binding->syncLogs, so the switch shows what the app state holds.
    connect(m_logSync->toggle(), &KitSwitch::changeRequested, this, [this](bool on) {
        // The controller is captured by shared pointer instead of this, so the work never reaches
        // into the card.
        const std::shared_ptr<AppController> app = m_context.controllerPointer();
        RunOptions options;
        options.failure = m_context.l10n().cloudSyncConsentFailed();
        start([app, on] { return app->setCloudLogSync(on); }, options, "switching cloud sync");
    });
    syncColumn->addWidget(m_logSync);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    m_syncIcon = new KitIcon(QStringLiteral("pause"), 16, m_syncSection);
    statusRow->addWidget(m_syncIcon, 0, Qt::AlignTop);
    m_syncStatus = cardText(13, {}, m_syncSection, QStringLiteral("cloud-sync-status"));
    statusRow->addWidget(m_syncStatus, 1);
    syncColumn->addLayout(statusRow);
    m_useRemote = fullWidthButton(ButtonKind::outline, QStringLiteral("cloud-use-remote"), m_syncSection);
    connect(m_useRemote, &QPushButton::clicked, this, [this] {
        const std::shared_ptr<CloudSyncController> sync = m_sync;
        // Going by the descriptions passed along, true keeps the cloud configuration and false
        // keeps this device's.
        start([sync] { return sync->resolve(true); }, {}, "keeping the cloud configuration");
    });
    syncColumn->addWidget(m_useRemote);
    m_useLocal = fullWidthButton(ButtonKind::outline, QStringLiteral("cloud-use-local"), m_syncSection);
    connect(m_useLocal, &QPushButton::clicked, this, [this] {
        const std::shared_ptr<CloudSyncController> sync = m_sync;
        start([sync] { return sync->resolve(false); }, {}, "keeping this device's configuration");
    });
    syncColumn->addWidget(m_useLocal);
    m_syncNow = fullWidthButton(ButtonKind::outline, QStringLiteral("cloud-sync-now"), m_syncSection);
    connect(m_syncNow, &QPushButton::clicked, this, [this] { syncNow(); });
    syncColumn->addWidget(m_syncNow);
    m_retryLogs = fullWidthButton(ButtonKind::outline, QStringLiteral("cloud-retry-logs"), m_syncSection);
    connect(m_retryLogs, &QPushButton::clicked, this, [this] {
        const std::shared_ptr<AppController> app = m_context.controllerPointer();
        start([app] { return app->retryCloudLogs(); }, {}, "sending pending journal entries");
    });
    syncColumn->addWidget(m_retryLogs);
    // Holds the journal button that sync() creates and replaces as the binding changes, keeping it
    // between the retry button and the boundary text.
    m_journalSlot = new QVBoxLayout;
    m_journalSlot->setContentsMargins(0, 0, 0, 0);
    syncColumn->addLayout(m_journalSlot);
    m_boundary = cardText(12, QStringLiteral("muted"), m_syncSection);
    syncColumn->addWidget(m_boundary);
    column->addWidget(m_syncSection);

    QVBoxLayout* devicesColumn = nullptr;
    m_devicesSection = group(this, &devicesColumn);
    m_devicesTitle = new CloudSectionTitle(QStringLiteral("group"), m_devicesSection);
    devicesColumn->addWidget(m_devicesTitle);
    m_recovery = fullWidthButton(ButtonKind::outline, QStringLiteral("cloud-recovery-setup"), m_devicesSection);
    connect(m_recovery, &QPushButton::clicked, this, [this] {
        const std::optional<Profile> profile = m_context.controller().state().selectedProfile();
        // Checked again at click time, since the selection or its binding can change after the
        // last sync().
        if (m_running || !profile || !profile->cloud)
            return;
        // Spawned directly instead of through run(), so opening the dialog neither sets m_running
        // nor produces a result notice.
        spawn(showCloudRecoverySetupDialog(this, profile->cloud, saveDialogExport(m_context.registry())),
            "opening password recovery");
    });
    devicesColumn->addWidget(m_recovery);
    m_devices = fullWidthButton(ButtonKind::outline, QStringLiteral("cloud-share"), m_devicesSection);
    connect(m_devices, &QPushButton::clicked, this, [this] {
        const std::optional<Profile> profile = m_context.controller().state().selectedProfile();
        if (m_running || !profile || !profile->cloud)
            return;
        spawn(showCloudDevicesDialog(this, profile->cloud), "opening the devices dialog");
    });
    devicesColumn->addWidget(m_devices);
    m_revokeHint = cardText(12, QStringLiteral("muted"), m_devicesSection);
    devicesColumn->addWidget(m_revokeHint);
    column->addWidget(m_devicesSection);

    QVBoxLayout* removeColumn = nullptr;
    m_removeSection = group(this, &removeColumn);
    m_removeTitle = new CloudSectionTitle(QStringLiteral("trash"), m_removeSection);
    removeColumn->addWidget(m_removeTitle);
    m_leave = fullWidthButton(ButtonKind::destructive, QStringLiteral("cloud-leave"), m_removeSection);
    connect(m_leave, &QPushButton::clicked, this, [this] { leave(); });
    removeColumn->addWidget(m_leave);
    m_delete = fullWidthButton(ButtonKind::destructive, QStringLiteral("cloud-delete"), m_removeSection);
    connect(m_delete, &QPushButton::clicked, this, [this] { remove(); });
    removeColumn->addWidget(m_delete);
    m_deleteHint = cardText(12, QStringLiteral("muted"), m_removeSection);
    removeColumn->addWidget(m_deleteHint);
    column->addWidget(m_removeSection);

    m_desktopStorage = cardText(12, QStringLiteral("muted"), this);
    column->addWidget(m_desktopStorage);
    // Both buttons take the context themselves; sync() only hides the join button in shared mode
    // and disables both while an action runs.
    m_join = new CloudJoinButton(context, true, kEntryHeight, this);
    column->addWidget(m_join);
    m_restore = new CloudRestoreButton(context, true, kEntryHeight, this);
    column->addWidget(m_restore);

    // Both sources of change call sync(); the direct call fills texts and visibility before any
    // signal arrives.
    watchState(this, m_context, [this] { sync(); });
    connect(m_sync.get(), &CloudSyncController::stateChanged, this, [this] { sync(); });
    sync();
}

CloudSettingsCard::~CloudSettingsCard()
{
    // Drops the notice timer, whose callback captures this, and deletes any toast still shown.
    hideNotice();
}

// Recomputes every widget from the current state, and run() calls it before and after each action
// so m_running shows in the enabled states. Three values drive most visibility: binding (profile
// linked), shared (shared cloud mode) and owner (linked and not shared).
void CloudSettingsCard::sync()
{
    const AppLocalizations l10n = m_context.l10n();
    const AppState& state = m_context.controller().state();
    const std::optional<Profile> profile = state.selectedProfile();
    // No selected profile means no binding, so the sync, devices and remove sections all hide.
    const std::shared_ptr<const CloudProfileBinding> binding = profile ? profile->cloud : nullptr;
    const bool shared = state.sharedCloudMode();
    const bool owner = binding && !shared;
    const bool idle = !m_running;

    m_title->setText(l10n.cloudTitle());
    m_purpose->setText(l10n.cloudPurpose());
    m_privacy->setTexts(l10n);

    // The box stays hidden until the first notice is set; nothing here clears m_notice afterwards,
    // so it then keeps showing the last outcome.
    m_result->setVisible(m_notice.has_value());
    static_cast<ResultBox*>(m_result)->setFailed(m_failed);
    m_progress->setVisible(m_running);

    m_profile->setProfile(profile, shared, l10n);
    m_profileId->setVisible(binding != nullptr);
    if (binding)
        m_profileId->setText(l10n.cloudRecoveryId() + QStringLiteral(": ") + binding->id);

    m_shared->setVisible(shared);
    m_sharedLabel->setText(l10n.cloudSharedLabel());
    m_refresh->setCaption(l10n.cloudRefresh());
    m_refresh->setEnabled(idle);

    // The server field shows only for an unbound profile outside shared mode; once bound, save()
    // uses the binding's own server.
    m_serverBox->setVisible(!shared && !binding);
    m_serverLabel->setText(l10n.cloudServer());
    m_server->setPlaceholderText(l10n.cloudServer() + QStringLiteral(" · https://…"));
    m_serverHint->setText(l10n.cloudTokenlessHint());
    // Save stays visible for a bound profile too; save() then sends the stored server with upload
    // false.
    m_save->setVisible(!shared);
    m_save->setCaption(l10n.cloudSave());
    m_save->setEnabled(idle && profile.has_value());

    m_syncSection->setVisible(binding != nullptr);
    m_syncTitle->setTitle(l10n.cloudSectionSync());
    m_logSync->setTexts(l10n.cloudLogSync(), l10n.cloudLogSyncHint());
    // Set on every refresh so the switch follows the stored setting after a change request.
    m_logSync->toggle()->setValue(binding && binding->syncLogs);
    m_logSync->toggle()->setEnabled(idle);
    const CloudSyncStatus status = cloudSyncStatus(m_sync->state().phase, l10n);
    m_syncIcon->setName(status.icon);
    m_syncIcon->setRole(status.role);
    m_syncStatus->setText(status.text);
    // Both the binding's owner flag and the conflict phase are required; without both, only the
    // status line reports the conflict.
    const bool conflict = binding && binding->owner && m_sync->state().phase == CloudSyncPhase::conflict;
    m_useRemote->setVisible(conflict);
    m_useRemote->setCaption(l10n.cloudUseRemote());
    m_useRemote->setEnabled(idle);
    m_useLocal->setVisible(conflict);
    m_useLocal->setCaption(l10n.cloudUseLocal());
    m_useLocal->setEnabled(idle);
    const bool syncLogs = binding && binding->syncLogs;
    m_syncNow->setCaption(l10n.cloudSyncNow());
    // Sync now and retry need log sync to be on for the binding.
    m_syncNow->setEnabled(idle && syncLogs);
    m_retryLogs->setCaption(l10n.cloudRetryLogs());
    m_retryLogs->setEnabled(idle && syncLogs);
    // A journal button is rebuilt only when the binding pointer differs by identity: another
    // profile's binding replaces it, while the same shared pointer keeps the existing button. With
    // no binding it is deleted.
    if (binding && (!m_journal || m_journal->binding() != binding)) {
        // Deleting a null pointer does nothing, so the first creation takes this path too.
        delete m_journal;
        m_journal = new CloudJournalButton(m_context, binding, idle, m_syncSection);
        m_journalSlot->addWidget(m_journal);
    } else if (!binding && m_journal) {
        delete m_journal;
        m_journal = nullptr;
    }
    if (m_journal)
        m_journal->setEnabled(idle);
    m_boundary->setText(l10n.cloudServiceBoundary());

    // Recovery and device management show only to the owner, never in shared mode.
    m_devicesSection->setVisible(owner);
    m_devicesTitle->setTitle(l10n.cloudSectionDevices());
    m_recovery->setCaption(l10n.cloudRecoveryTitle());
    m_recovery->setEnabled(idle);
    m_devices->setCaption(l10n.cloudDevices());
    m_devices->setEnabled(idle);
    m_revokeHint->setText(l10n.cloudRevokeHint());

    m_removeSection->setVisible(binding != nullptr);
    m_removeTitle->setTitle(l10n.cloudSectionRemove());
    // Leave serves shared mode and delete an owned profile; exactly one of them shows.
    m_leave->setVisible(shared);
    m_leave->setCaption(l10n.cloudLeave());
    m_leave->setEnabled(idle);
    m_delete->setVisible(!shared);
    m_delete->setCaption(l10n.cloudDelete());
    m_delete->setEnabled(idle);
    m_deleteHint->setVisible(!shared);
    m_deleteHint->setText(l10n.cloudDeleteHint());

    m_desktopStorage->setText(l10n.cloudDesktopStorage());
    // Join hides in shared mode while restore stays visible in every mode.
    m_join->setVisible(!shared);
    m_join->setEnabled(idle);
    m_restore->setEnabled(idle);
}

// Storing the text is what lets sync() show the result box; the label is also passed to announce()
// with the same text.
void CloudSettingsCard::setNotice(const QString& notice)
{
    m_notice = notice;
    m_status->setText(notice);
    announce(m_status, notice);
}

// Drops the request while an action runs; otherwise run() is handed to spawn with what as its
// description.
void CloudSettingsCard::start(Work work, RunOptions options, const char* what)
{
    if (!m_running)
        spawn(run(std::move(work), std::move(options)), what);
}

QCoro::Task<void> CloudSettingsCard::run(Work work, RunOptions options)
{
    // Checked again because confirm() awaits run() directly, and another action may have started
    // while the alert was open.
    if (m_running)
        co_return;
    // The previous toast goes, the failed border clears and the progress text, or the generic
    // working text, shows before sync() disables the controls.
    hideNotice();
    m_running = true;
    m_failed = false;
    setNotice(options.progress.value_or(m_context.l10n().cloudWorking()));
    sync();

    // Taken before the await: if the card is destroyed while the work is suspended, self turns
    // null and the rest is skipped.
    const QPointer<CloudSettingsCard> self(this);
    std::exception_ptr failure;
    try {
        // The exception is only stored here, so the self check below comes first for both success
        // and failure.
        co_await work();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // If building or showing the result throws, m_running is still cleared and the card refreshed
    // before the exception goes on to spawn, so the controls are not left disabled.
    try {
        const AppLocalizations l10n = m_context.l10n();
        if (failure)
            complete(cloudFailureMessage(failure, options.failure, options.upload, l10n), true);
        else
            complete(options.success.value_or(l10n.cloudSuccess()), false);
    } catch (...) {
        m_running = false;
        sync();
        throw;
    }
    m_running = false;
    sync();
}

// Asks first and runs only on yes; the card can be destroyed while the alert is open, so self is
// checked before run().
QCoro::Task<void> CloudSettingsCard::confirm(
    QString title, QString body, QString key, QString label, Work work, RunOptions options)
{
    if (m_running)
        co_return;
    const QPointer<CloudSettingsCard> self(this);
    const bool yes = co_await showConfirmAlert(this, title, body, key, label);
    if (!yes || !self)
        co_return;
    co_await run(std::move(work), std::move(options));
}

void CloudSettingsCard::complete(const QString& message, bool failed)
{
    // setNotice fills the result box and m_failed picks the border that run()'s next sync()
    // paints; hideNotice then removes the previous toast and timer before the new ones replace
    // them.
    setNotice(message);
    m_failed = failed;
    hideNotice();
    const AppLocalizations l10n = m_context.l10n();
    Toast toast;
    toast.title = failed ? l10n.cloudOperationFailed() : l10n.cloudOperationSucceeded();
    toast.body = message;
    toast.variant = failed ? ToastVariant::destructive : ToastVariant::plain;
    toast.key = QStringLiteral("cloud-result-toast");
    m_toast = showFloatingNotice(this, toast);
    // A one-shot: the tick cancels it and removes the notice; the handle goes at the next Hide.
    m_toastTimer = m_context.timers()(kNoticeTime, [this] {
        if (m_toastTimer)
            m_toastTimer->cancel();
        // The toast is held through a QPointer, so if it has already closed, data() is null and
        // the delete does nothing.
        delete m_toast.data();
    });
}

// Called before each action, before each new toast and from the destructor.
void CloudSettingsCard::hideNotice()
{
    m_toastTimer.reset();
    delete m_toast.data();
}

void CloudSettingsCard::save()
{
    const std::optional<Profile> profile = m_context.controller().state().selectedProfile();
    if (m_running || !profile)
        return;
    // A bound profile keeps its stored server and the typed text is ignored; an unbound one uses
    // the field's text with leading and trailing spaces removed.
    const QString server = profile->cloud ? profile->cloud->server : m_server->text().trimmed();
    Registry& registry = m_context.registry();
    // The profile and server are copied, and the controller, vault and stores are held by shared
    // pointer, so saveProfile needs nothing from the card.
    Work work = [app = m_context.controllerPointer(), vault = registry.read(cloudVaultProvider),
                    settings = registry.read(settingsStoreProvider), wifi = registry.read(wifiPasswordStoreProvider),
                    profile = *profile, server] { return saveProfile(app, vault, settings, wifi, profile, server); };
    RunOptions options;
    options.progress = m_context.l10n().cloudSaving();
    options.success = m_context.l10n().cloudProfileSaved();
    // Upload is true only for a profile without a binding; run() passes it with the failure to
    // cloudFailureMessage.
    options.upload = !profile->cloud;
    start(std::move(work), std::move(options), "saving the cloud profile");
}

void CloudSettingsCard::refresh()
{
    const std::optional<Profile> profile = m_context.controller().state().selectedProfile();
    if (m_running || !profile)
        return;
    start([app = m_context.controllerPointer(), profile = *profile] { return refreshProfile(app, profile); }, {},
        "refreshing the cloud profile");
}

void CloudSettingsCard::syncNow()
{
    // No m_running check here; start() drops the request while another action runs.
    RunOptions options;
    options.success = m_context.l10n().cloudSyncUpToDate();
    start([sync = m_sync] { return syncAtOnce(sync); }, std::move(options), "synchronising now");
}

// The alert comes first and run() starts only on yes; with no success text set, run() shows the
// generic cloudSuccess text.
void CloudSettingsCard::leave()
{
    if (m_running)
        return;
    const AppLocalizations l10n = m_context.l10n();
    spawn(confirm(l10n.cloudLeaveTitle(), l10n.cloudLeaveBody(), QStringLiteral("cloud-leave-confirm"),
              l10n.cloudLeave(), [app = m_context.controllerPointer()] { return app->leaveCloudProfile(); }, {}),
        "leaving the shared profile");
}

// Same path as leave(), but success reports cloudDeleted instead of the generic text.
void CloudSettingsCard::remove()
{
    if (m_running)
        return;
    const AppLocalizations l10n = m_context.l10n();
    RunOptions options;
    options.success = l10n.cloudDeleted();
    spawn(confirm(l10n.cloudDeleteTitle(), l10n.cloudDeleteBody(), QStringLiteral("cloud-delete-confirm"),
              l10n.cloudDelete(), [app = m_context.controllerPointer()] { return app->deleteCloudProfile(); },
              std::move(options)),
        "deleting the cloud profile");
}
