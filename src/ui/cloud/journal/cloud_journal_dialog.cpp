/*
 * Shows one cloud binding's voucher journal, choosing its source on each run. It uses the sync
 * engine's published journal when the engine is enabled and the binding logs, a vault journal
 * subscription when only the binding logs, and a single vault read otherwise. App state, engine
 * state and lifecycle changes all lead to sync(), which repaints every part from the current
 * flags. Each run bumps m_generation and drops the previous subscription and retry timer first,
 * and every callback compares its captured generation, so overtaken results change nothing.
 */
#include "ui/cloud/journal/cloud_journal_dialog.h"

#include "async/spawn.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_vault.h"
#include "cloud/journal_subscription.h"
#include "state/app_controller.h"
#include "state/app_lifecycle.h"
#include "state/app_providers.h"
#include "state/cloud_sync_controller.h"
#include "state/registry.h"
#include "ui/cloud/journal/cloud_journal_status.h"
#include "ui/cloud/journal/voucher_journal_list.h"
#include "ui/screens/settings/switch_row.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_progress_bar.h"
#include "ui/widgets/kit_switch.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kListHeight = 300;
constexpr int kMinBackOff = 2;
constexpr int kMaxBackOff = 30;

// Rethrows only to inspect the failure. Only a CloudException with code http_401, http_403 or
// http_404 counts as a denial; any other code or exception type returns false and is treated as a
// transient failure.
bool isDenial(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CloudException& cloud) {
        return cloud.code() == QLatin1String("http_401") || cloud.code() == QLatin1String("http_403")
            || cloud.code() == QLatin1String("http_404");
    } catch (...) {
        return false;
    }
}

// Matching ignores the other fields such as syncLogs, which lets effectiveBinding pick up the
// selected profile's current syncLogs for the same cloud profile.
bool sameCloudProfile(const CloudProfileBinding& a, const CloudProfileBinding& b)
{
    return a.id == b.id && a.server == b.server;
}

KitLabel* smallText(QWidget* parent)
{
    auto* label = new KitLabel(parent);
    label->setPixelSize(12);
    label->setTone(QStringLiteral("muted"));
    label->setWordWrap(true);
    return label;
}

} // namespace

// Reads the sync controller, vault, lifecycle and engine flag once from the registry. The flag is
// a const copy, so the dialog keeps the value it had when it opened.
CloudJournalDialog::CloudJournalDialog(
    UiContext& ui, std::shared_ptr<const CloudProfileBinding> binding, QWidget* parent)
    : CloudDialog(ui.l10n().cloudJournal(), ui.l10n().cloudEncryptedHint(), nullptr, nullptr, parent)
    , m_ui(ui)
    , m_binding(std::move(binding))
    , m_sync(ui.registry().read(cloudSyncProvider))
    , m_vault(ui.registry().read(cloudVaultProvider))
    , m_lifecycle(ui.registry().read(appLifecycleProvider))
    , m_engineEnabled(*ui.registry().read(cloudSyncEnabledProvider))
{
    setObjectName(QStringLiteral("cloud-journal-dialog"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_switch = new SwitchRow(QStringLiteral("cloud-journal-sync"), QString(), content);
    // sync() sets the switch's value back from the binding every time, so what the switch shows
    // follows the stored profile, not the click itself.
    connect(m_switch->toggle(), &KitSwitch::changeRequested, this,
        [this](bool on) { spawn(setLogSync(on), "switching cloud log sync"); });
    column->addWidget(m_switch);

    m_status = smallText(content);
    m_status->setObjectName(QStringLiteral("cloud-journal-status"));
    column->addWidget(m_status);

    m_progress = new KitProgressBar(content);
    m_progress->setObjectName(QStringLiteral("cloud-journal-progress"));
    column->addWidget(m_progress);

    auto* area = new QWidget(content);
    area->setFixedHeight(kListHeight);
    // The list and the empty label share a fixed-height stack. sync() finds that stack again
    // through the list's parent widget, so the list must stay the area's direct child.
    auto* stack = new QStackedLayout(area);
    m_list = new VoucherJournalList(area);
    stack->addWidget(m_list);
    m_empty = new KitLabel(area);
    m_empty->setObjectName(QStringLiteral("cloud-journal-empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setTone(QStringLiteral("muted"));
    m_empty->setWordWrap(true);
    stack->addWidget(m_empty);
    column->addWidget(area);

    m_metadata = smallText(content);
    column->addWidget(m_metadata);

    m_actions = new CloudDialogActions(ui, CloudDialogActionsOptions {});
    setParts(content, m_actions);

    // Seeds the remembered syncLogs so that appStateChanged reacts only to a real change, not to
    // the first state notification.
    if (const std::optional<Profile> selected = m_ui.controller().state().selectedProfile(); selected && selected->cloud)
        m_selectedSyncLogs = selected->cloud->syncLogs;
    watchState(this, m_ui, [this] { appStateChanged(); });
    connect(m_sync.get(), &CloudSyncController::stateChanged, this, [this] { sync(); });
    connect(m_lifecycle.get(), &AppLifecycle::stateChanged, this,
        [this](AppLifecycle::State state) { lifecycleChanged(int(state)); });
    // Paints once before the first show; loading only begins from showEvent, and m_loading's
    // initial true makes the status read as loading until then.
    sync();
}

CloudJournalDialog::~CloudJournalDialog()
{
    // Bumping the generation before dropping work means any callback still reached during teardown
    // sees a stale generation and returns.
    ++m_generation;
    dropWork();
}

void CloudJournalDialog::showEvent(QShowEvent* event)
{
    CloudDialog::showEvent(event);
    if (m_shownOnce)
        return;
    // Only the first show starts a load; later shows keep whatever state the dialog already has.
    m_shownOnce = true;
    // After the first frame, not inside it.
    QTimer::singleShot(0, this, [this] { start(); });
}

std::shared_ptr<const CloudProfileBinding> CloudJournalDialog::effectiveBinding() const
{
    const std::optional<Profile> selected = m_ui.controller().state().selectedProfile();
    if (selected && selected->cloud && sameCloudProfile(*selected->cloud, *m_binding))
        return selected->cloud;
    return m_binding;
}

// Uses the same test as effectiveBinding: true only when the selected profile has a cloud binding
// with this binding's id and server.
bool CloudJournalDialog::isSelectedProfiles() const
{
    const std::optional<Profile> selected = m_ui.controller().state().selectedProfile();
    return selected && selected->cloud && sameCloudProfile(*selected->cloud, *m_binding);
}

// Live means the engine's journal is the source. The binding must log, the engine must be on, and
// the engine's current scope must be this binding's, so another profile's engine state is never
// shown here.
bool CloudJournalDialog::isLive() const
{
    const std::shared_ptr<const CloudProfileBinding> binding = effectiveBinding();
    return binding->syncLogs && m_engineEnabled && m_sync->state().scope == cloudScope(*binding);
}

// Repaints every part from the current state and may be called any number of times. In live mode
// the flags come from the engine's state; otherwise they come from the dialog's own m_loading,
// m_denied and m_failed.
void CloudJournalDialog::sync()
{
    const AppLocalizations l10n = m_ui.l10n();
    const std::shared_ptr<const CloudProfileBinding> binding = effectiveBinding();
    setTitle(l10n.cloudJournal());
    setDescription(l10n.cloudEncryptedHint());

    m_switch->setTexts(l10n.cloudLogSync(), QString());
    m_switch->toggle()->setValue(binding->syncLogs);
    // setCloudLogSync acts on the selected profile: with another one selected it would change that.
    m_switch->toggle()->setEnabled(!m_busy && isSelectedProfiles());

    const bool live = isLive();
    const CloudSyncState& state = m_sync->state();
    const CloudJournalFlags flags = live ? liveJournalFlags(state) : CloudJournalFlags { m_loading, m_denied, m_failed };
    m_status->setText(cloudJournalStatus(flags, binding->syncLogs, m_errorText, l10n));
    m_progress->setVisible(flags.loading);

    // Live rows are the engine's own list object, which lets VoucherJournalList recognise a
    // republished list by its shared data and keep its rows and scroll position.
    const QList<Json>& entries = live ? state.journal : m_entries;
    m_list->setEntries(entries, l10n);
    m_empty->setText(l10n.historyEmpty());
    auto* stack = static_cast<QStackedLayout*>(m_list->parentWidget()->layout());
    stack->setCurrentWidget(entries.isEmpty() ? static_cast<QWidget*>(m_empty) : m_list);

    m_metadata->setText(l10n.cloudPrivacyMetadata());

    CloudDialogActionsOptions options;
    options.label = l10n.cloudJournalRefresh();
    options.buttonKey = QStringLiteral("cloud-journal-refresh");
    options.cancelLabel = m_ui.toolkitTexts().close();
    // Refresh goes through start(), which takes a new generation, so any pending retry or open
    // subscription is dropped before the new run.
    if (!flags.loading)
        options.onPressed = [this] { start(); };
    m_actions->setOptions(std::move(options));
}

// Starts or pauses only when the selected profile's syncLogs value changes. A change to true
// starts a run. A change to false, a selected profile without a cloud binding, or no selection at
// all (empty) pauses. For example, switching to a profile without a cloud binding turns the value
// empty, which differs from the stored one, so pause() runs.
void CloudJournalDialog::appStateChanged()
{
    std::optional<bool> syncLogs;
    if (const std::optional<Profile> selected = m_ui.controller().state().selectedProfile(); selected && selected->cloud)
        syncLogs = selected->cloud->syncLogs;
    if (syncLogs != m_selectedSyncLogs) {
        m_selectedSyncLogs = syncLogs;
        if (syncLogs == true)
            start();
        else
            pause();
    }
    sync();
}

// On resume a run restarts only if the binding logs; a non-logging dialog keeps its last read.
// Pausing or detaching invalidates the current run and drops its work.
void CloudJournalDialog::lifecycleChanged(int state)
{
    switch (AppLifecycle::State(state)) {
    case AppLifecycle::State::resumed:
        if (effectiveBinding()->syncLogs)
            start();
        break;
    case AppLifecycle::State::paused:
    case AppLifecycle::State::detached:
        pause();
        break;
    }
}

// Resetting the unique_ptr destroys the retry timer. exchange empties m_subscription before cancel
// runs, so the member is already null during cancellation.
void CloudJournalDialog::dropWork()
{
    m_retry.reset();
    if (const std::shared_ptr<JournalSubscription> subscription = std::exchange(m_subscription, nullptr))
        subscription->cancel();
}

void CloudJournalDialog::start()
{
    spawn(run(), "loading the cloud journal");
}

QCoro::Task<void> CloudJournalDialog::run()
{
    // Taking a new generation and dropping old work first discards a previous run's subscription
    // callbacks, its retry timer or its late vault reply.
    const quint64 generation = ++m_generation;
    dropWork();
    m_loading = true;
    m_failed = false;
    m_denied = false;
    // Shows the loading state at once, before any await.
    sync();

    // The QPointer detects destruction across co_await, and the values needed after resuming are
    // copied into locals before suspending.
    const QPointer<CloudJournalDialog> self(this);
    const std::shared_ptr<const CloudProfileBinding> binding = effectiveBinding();
    // Engine path: afterwards only m_loading is cleared, because while live the shown flags come
    // from liveJournalFlags.
    if (binding->syncLogs && m_engineEnabled) {
        const std::shared_ptr<CloudSyncController> engine = m_sync;
        try {
            co_await engine->syncNow();
        } catch (...) {
            // The engine publishes its own phase; the rows and the status follow it.
        }
        // self is checked before m_generation is read, since a destroyed dialog's members must not
        // be touched.
        if (!self || generation != m_generation)
            co_return;
        m_loading = false;
        sync();
        co_return;
    }

    // Subscription path: the coroutine finishes at once, and results arrive through signals, each
    // checked against the captured generation.
    if (binding->syncLogs) {
        const std::shared_ptr<JournalSubscription> subscription = m_vault->watchJournal(binding);
        m_subscription = subscription;
        connect(subscription.get(), &JournalSubscription::delivered, this, [this, generation](QList<Json> journal) {
            if (generation != m_generation)
                return;
            m_entries = std::move(journal);
            m_loading = false;
            m_failed = false;
            // A delivery resets the back-off, so the next failure waits kMinBackOff seconds again.
            m_backOffSeconds = kMinBackOff;
            sync();
        });
        connect(subscription.get(), &JournalSubscription::failed, this,
            [this, generation](std::exception_ptr failure) { failed(failure, generation); });
        // A stream that ends is reported as a failure with a synthetic code. isDenial treats that
        // code as transient, so it schedules a reconnect.
        connect(subscription.get(), &JournalSubscription::ended, this, [this, generation] {
            failed(std::make_exception_ptr(CloudException(QStringLiteral("journal_stream_closed"))), generation);
        });
        subscription->start();
        co_return;
    }

    // One-shot read for a binding that does not log. A failure is captured and handled only after
    // the self check, since the dialog may be gone when the read completes.
    const std::shared_ptr<CloudVault> vault = m_vault;
    QList<Json> journal;
    std::exception_ptr failure;
    try {
        journal = co_await vault->journal(binding);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        failed(failure, generation);
        co_return;
    }
    // failed() checks the generation itself; this check drops a successful result that a newer run
    // or a pause overtook.
    if (generation != m_generation)
        co_return;
    m_entries = std::move(journal);
    m_loading = false;
    sync();
}

// Records a failure for the current run only. Back-off example: the first failure waits 2 s and
// sets the next wait to 4, then 8 and 16; 2×16=32 clamps to 30, and every later failure stays at
// 30.
void CloudJournalDialog::failed(std::exception_ptr failure, quint64 generation)
{
    // An error followed by the end of the same stream schedules one retry, not two.
    if (generation != m_generation || m_lastFailedGeneration == generation)
        return;
    m_lastFailedGeneration = generation;
    const bool denial = isDenial(failure);
    m_loading = false;
    m_failed = true;
    m_denied = denial;
    // Denials and bindings that do not log get no retry; they wait for a manual refresh.
    if (effectiveBinding()->syncLogs && !denial) {
        // A one-shot: its tick cancels it and starts again from the event loop, so the handle is
        // dropped by that start and never inside its own tick.
        m_retry = m_ui.timers()(std::chrono::seconds(m_backOffSeconds), [this] {
            if (m_retry)
                m_retry->cancel();
            QMetaObject::invokeMethod(this, [this] { start(); }, Qt::QueuedConnection);
        });
        m_backOffSeconds = std::clamp(2 * m_backOffSeconds, kMinBackOff, kMaxBackOff);
    }
    sync();
}

// Invalidates the current run and drops its work. The engine's journal is copied only when the
// engine's scope is this binding, so another profile's rows never land here.
void CloudJournalDialog::pause()
{
    ++m_generation;
    dropWork();
    const CloudSyncState& state = m_sync->state();
    // The rows stay on display after live mode ends.
    if (state.scope == cloudScope(*effectiveBinding()))
        m_entries = state.journal;
    m_loading = false;
    m_failed = false;
    m_denied = false;
    sync();
}

// m_busy drops overlapping toggles, and sync() disables the switch while busy. This coroutine does
// not start or pause loading itself; appStateChanged reacts to the selected profile's new
// syncLogs.
QCoro::Task<void> CloudJournalDialog::setLogSync(bool enabled)
{
    if (m_busy)
        co_return;
    m_busy = true;
    m_errorText.reset();
    sync();
    const QPointer<CloudJournalDialog> self(this);
    const std::shared_ptr<AppController> app = m_ui.controllerPointer();
    bool failedToStore = false;
    try {
        co_await app->setCloudLogSync(enabled);
    } catch (...) {
        failedToStore = true;
    }
    if (!self)
        co_return;
    // cloudJournalStatus checks this text before every other status, so it stays shown until the
    // next toggle clears it.
    if (failedToStore)
        m_errorText = m_ui.l10n().cloudSyncConsentFailed();
    m_busy = false;
    sync();
}

// Does nothing without a frame or a binding. The builder captures the binding by value and creates
// the dialog without a parent, leaving its placement to showModalDialog.
QCoro::Task<void> showCloudJournal(QWidget* context, std::shared_ptr<const CloudProfileBinding> binding)
{
    AppFrame* frame = AppFrame::of(context);
    if (!frame || !binding)
        co_return;
    UiContext& ui = frame->context();
    ModalBuilder<bool> builder = [&ui, binding](const ModalHandle<bool>&) -> QWidget* {
        return new CloudJournalDialog(ui, binding);
    };
    co_await showModalDialog<bool>(context, std::move(builder));
}
