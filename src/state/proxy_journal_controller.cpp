/*
 * Runs the proxy-journal sync passes and publishes their outcome as a CloudSyncState. The registry
 * entry creates the controller and calls build(). build() wires the application's state changes,
 * the lifecycle signal and a periodic timer so that all of them lead to tick(). Each pass compares
 * the current Identity with the last one and bumps a generation when it differs. After every await
 * the pass calls live(), so a pass whose world has changed publishes nothing. dispose() cancels
 * the timer, disconnects the signals and makes later publishing a no-op.
 */
#include "state/proxy_journal_controller.h"

#include "api/unifi_error.h"
#include "async/spawn.h"
#include "state/app_controller.h"
#include "state/app_providers.h"

#include <QTimer>

// When this entry is overridden to false, build() returns at once and the controller stays idle in
// its initial state.
const RegistryEntry<bool> proxyJournalEnabledProvider(
    "proxyJournalEnabledProvider", [](Registry&) { return std::make_shared<bool>(true); });

const RegistryEntry<ProxyJournalController> proxyJournalProvider("proxyJournalProvider", [](Registry& registry) {
    const bool enabled = *registry.read(proxyJournalEnabledProvider);
    auto controller = ProxyJournalController::create(
        registry.read(appControllerProvider), registry.read(appLifecycleProvider).get(), qtTimerFactory(), enabled);
    // Called after create() because build() needs shared_from_this(), which works only once a
    // shared_ptr owns the controller.
    controller->build();
    // Registered while this entry is being created, as onDispose requires; the registry's disposal
    // then stops the timer and the signals.
    registry.onDispose([controller] { controller->dispose(); });
    return controller;
});

std::shared_ptr<ProxyJournalController> ProxyJournalController::create(
    std::shared_ptr<AppController> app, QPointer<AppLifecycle> lifecycle, TimerFactory timers, bool enabled)
{
    // Uses new rather than make_shared because the constructor is private.
    return std::shared_ptr<ProxyJournalController>(
        new ProxyJournalController(std::move(app), std::move(lifecycle), std::move(timers), enabled));
}

ProxyJournalController::ProxyJournalController(
    std::shared_ptr<AppController> app, QPointer<AppLifecycle> lifecycle, TimerFactory timers, bool enabled)
    : m_app(std::move(app))
    , m_lifecycle(std::move(lifecycle))
    , m_timers(std::move(timers))
    , m_enabled(enabled)
{
}

ProxyJournalController::~ProxyJournalController()
{
    // dispose() returns at once on a second call, so an explicit dispose followed by destruction
    // runs it only once.
    dispose();
}

void ProxyJournalController::build()
{
    // A second build() wires nothing twice, and a disposed controller is never wired again.
    if (!m_enabled || m_built || m_disposed)
        return;
    m_built = true;
    if (m_lifecycle) {
        connect(m_lifecycle.data(), &AppLifecycle::stateChanged, this,
            [this](AppLifecycle::State state) { didChangeAppLifecycleState(state); });
    }
    // Recorded before connecting, so the first state change is compared with the state at build
    // time and not with an empty Trigger.
    m_trigger = currentTrigger();
    connect(m_app.get(), &AppController::stateChanged, this, [this] {
        const Trigger trigger = currentTrigger();
        // Only a change of profile, proxySync or revision starts a pass at once; other state
        // changes wait for the timer, and the pass then still sees any identity change.
        if (trigger == m_trigger)
            return;
        m_trigger = trigger;
        scheduleTick();
    });
    // The timer holds only a weak pointer, so it does not keep the controller alive, and a tick
    // after the controller's release does nothing.
    std::weak_ptr<ProxyJournalController> weak = shared_from_this();
    m_timer = m_timers(period, [weak] {
        if (auto self = weak.lock())
            spawn(self->tick(), "syncing the proxy journal");
    });
    scheduleTick();
}

void ProxyJournalController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // Any pass still in flight fails its next live() check and publishes nothing.
    ++m_generation;
    if (m_timer) {
        m_timer->cancel();
        m_timer.reset();
    }
    if (m_lifecycle)
        disconnect(m_lifecycle.data(), nullptr, this, nullptr);
    if (m_app)
        disconnect(m_app.get(), nullptr, this, nullptr);
}

// A pass of its own, after the state change or build that asked for it has finished.
void ProxyJournalController::scheduleTick()
{
    std::weak_ptr<ProxyJournalController> weak = shared_from_this();
    // A zero-delay single shot with this object as context: it is dropped if the object is
    // destroyed first, and the weak lock covers the shared owner having let go.
    QTimer::singleShot(0, this, [weak] {
        if (auto self = weak.lock())
            spawn(self->tick(), "syncing the proxy journal");
    });
}

ProxyJournalController::Identity ProxyJournalController::currentIdentity() const
{
    const AppState& s = m_app->state();
    const std::optional<Profile> profile = s.selectedProfile();
    const std::optional<SavedController> controller = s.activeController();
    const std::optional<ProxyConfiguration>& configuration = s.proxyConfiguration;
    Identity identity;
    identity.profileId = profile ? std::optional<QString>(profile->id) : std::nullopt;
    identity.controllerId = controller ? std::optional<QString>(controller->id) : std::nullopt;
    identity.epoch = s.connectionEpoch;
    identity.revision = configuration ? std::optional<QString>(configuration->revision) : std::nullopt;
    identity.journalProfileUuid = configuration ? configuration->journalProfileUuid : std::nullopt;
    identity.journalScope = configuration ? configuration->journalScope : std::nullopt;
    identity.proxySync = profile ? std::optional<bool>(profile->proxySync) : std::nullopt;
    // Foreground is part of the identity, so the first pass after a pause, and again after a
    // resume, sees a new identity and restarts the journal from sequence 0.
    identity.foreground = m_foreground;
    return identity;
}

ProxyJournalController::Trigger ProxyJournalController::currentTrigger() const
{
    const AppState& s = m_app->state();
    const std::optional<Profile> profile = s.selectedProfile();
    Trigger trigger;
    trigger.profileId = profile ? std::optional<QString>(profile->id) : std::nullopt;
    trigger.proxySync = profile ? std::optional<bool>(profile->proxySync) : std::nullopt;
    trigger.revision = s.proxyConfiguration ? std::optional<QString>(s.proxyConfiguration->revision) : std::nullopt;
    return trigger;
}

bool ProxyJournalController::enabled() const
{
    // A pass needs the foreground and a selected non-cloud profile with proxySync on. It also
    // needs the read-vouchers permission and a proxy configuration that carries a journal profile
    // UUID.
    if (m_disposed || !m_foreground)
        return false;
    const AppState& s = m_app->state();
    const std::optional<Profile> profile = s.selectedProfile();
    if (!profile || !profile->proxySync || profile->cloud)
        return false;
    if (!s.proxyInfo && !s.proxyConfiguration)
        return false;
    return s.permitsReadVouchers() && s.proxyConfiguration && s.proxyConfiguration->journalProfileUuid;
}

bool ProxyJournalController::live(qint64 generation) const
{
    // A pass stays live only while its generation is current, the identity is the one it started
    // with, and syncing is still enabled.
    return !m_disposed && generation == m_generation && m_identity == currentIdentity() && enabled();
}

QCoro::Task<void> ProxyJournalController::tick()
{
    auto self = shared_from_this();
    if (m_disposed)
        co_return;
    const Identity identity = currentIdentity();
    // On a new identity the generation moves on, a refusal block is lifted, and reading restarts
    // from sequence 0. A fresh paused state for the new journal profile replaces the published one
    // at once.
    if (m_identity != identity) {
        m_identity = identity;
        ++m_generation;
        m_blocked = false;
        m_nextSequence = 0;
        publish(CloudSyncState { identity.journalProfileUuid.value_or(QString()), CloudSyncPhase::paused, {}, false });
    }
    const qint64 generation = m_generation;
    // m_busy stops passes from overlapping: a tick that arrives during a pass returns, and a later
    // tick takes over.
    if (!live(generation) || m_busy || m_blocked)
        co_return;

    m_busy = true;
    publishPhase(CloudSyncPhase::syncing);
    // This local copy keeps the application controller alive across the awaits below.
    const std::shared_ptr<AppController> app = m_app;
    std::exception_ptr failure;
    try {
        const AppState& s = app->state();
        // A configuration that is still refreshing, or that has failed, goes through the same
        // failure handling below as a failed request.
        if (s.refreshingProxyConfiguration || s.proxyConfigurationError) {
            throw UnifiException(QStringLiteral("Proxy settings unavailable"), UnifiErrorCode::proxyConfiguration);
        }
        // When this flush throws, no page is read in this pass.
        co_await app->retryProxyJournal();
        // The state may have changed while the pass was suspended. These early returns skip the
        // end of the function, so m_busy is cleared here by hand.
        if (!live(generation)) {
            m_busy = false;
            co_return;
        }
        // The cursor moves only with what is published: a pass that fails after some pages reads
        // them again next time instead of leaving a gap in the journal.
        // A pass reads a bounded number of pages and goes on from its cursor at the next tick, so a
        // long journal (or a proxy that always answers full pages) never makes one pass endless.
        QList<Json> journal = m_state.journal;
        // Starts from the cursor that the last successful pass left behind, or 0 after an identity
        // change.
        qint64 sequence = m_nextSequence;
        bool more = true;
        for (int pages = 0; more && pages < maxPagesPerPass; ++pages) {
            const ProxyJournalPage page = co_await app->loadProxyJournal(sequence);
            if (!live(generation)) {
                m_busy = false;
                co_return;
            }
            journal += page.items;
            // Only the newest are kept: memory stays bounded however long the journal is.
            if (journal.size() > maxKeptEvents)
                journal.remove(0, journal.size() - maxKeptEvents);
            sequence = page.cursor;
            // A short page means the end has been reached; a full page means there may be more, so
            // the loop goes on until maxPagesPerPass.
            more = page.items.size() == ProxyJournalPage::maxItems;
        }
        m_nextSequence = sequence;
        // After 50 full pages, more is still true: the phase stays syncing and the next tick
        // continues from the saved cursor. ready becomes true with the first pass that completes.
        publishPhase(more ? CloudSyncPhase::syncing : CloudSyncPhase::synced, journal, true);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed pass that is no longer live publishes nothing, the same as a successful pass that
    // is no longer live.
    if (failure && live(generation)) {
        std::optional<int> status;
        try {
            std::rethrow_exception(failure);
        } catch (const UnifiException& e) {
            status = e.statusCode();
        } catch (...) {
        }
        if (status == 507) {
            // While m_blocked is set, tick() returns early until retry() or a new identity clears
            // it; an offline failure is tried again at the next tick.
            m_blocked = true;
            publishPhase(CloudSyncPhase::capacity);
        } else if (status == 401 || status == 403) {
            m_blocked = true;
            publishPhase(CloudSyncPhase::denied);
        } else {
            publishPhase(CloudSyncPhase::offline);
        }
    }
    // Reached after both success and failure; the early returns above clear the flag themselves.
    m_busy = false;
}

QCoro::Task<void> ProxyJournalController::retry()
{
    auto self = shared_from_this();
    if (m_disposed)
        co_return;
    // The block stays lifted even when the pass that follows is skipped because one is already
    // running or syncing is not enabled.
    m_blocked = false;
    co_await tick();
}

void ProxyJournalController::didChangeAppLifecycleState(AppLifecycle::State state)
{
    switch (state) {
    case AppLifecycle::State::resumed:
        m_foreground = true;
        // Runs a pass at once; it sees the foreground change in its identity and starts the
        // journal afresh.
        spawn(tick(), "syncing the proxy journal");
        break;
    case AppLifecycle::State::paused:
    case AppLifecycle::State::detached:
        m_foreground = false;
        // A pass in flight fails its next live() check and publishes nothing once the app leaves
        // the foreground.
        ++m_generation;
        break;
    }
}

void ProxyJournalController::publish(CloudSyncState state)
{
    // After dispose() nothing is published, so a late page or failure leaves the last state as it
    // was.
    if (m_disposed)
        return;
    m_state = std::move(state);
    emit stateChanged();
}

void ProxyJournalController::publishPhase(
    CloudSyncPhase phase, std::optional<QList<Json>> journal, std::optional<bool> ready)
{
    // Starts from the published state, so fields that are not given keep their values; a failure,
    // for example, keeps the journal read so far.
    CloudSyncState next = m_state;
    next.phase = phase;
    if (journal)
        next.journal = std::move(*journal);
    if (ready)
        next.ready = *ready;
    publish(std::move(next));
}
