/*
 * Keeps the selected profile's configuration in step with the cloud vault and follows its voucher
 * journal. Ticks come from the periodic timer, start, foreground, retry and resolve. Each tick
 * calls select, which opens a new selection generation whenever scope, token, key, syncLogs or
 * foreground change. After each await, live(generation) is checked, so work begun for an older
 * selection ends without effect. sync compares local and stored configuration hashes with the
 * service revision, then saves, installs the remote copy or halts on conflict. The journal
 * subscription runs beside it under its own generation with doubling backoff, and every change of
 * state is published through emitPhase.
 */
#include "cloud/cloud_sync_engine.h"

#include "async/spawn.h"
#include "cloud/cloud_config.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_failure.h"
#include "cloud/journal_subscription.h"

#include <algorithm>

namespace {

QString scopeOf(const std::optional<Profile>& profile)
{
    return profile && profile->cloud ? cloudScope(*profile->cloud) : QString();
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool deniedCode(const QString& code)
{
    // Every access refusal (401, 403 or 404) halts the engine as denied.
    return code == u"http_401" || code == u"http_403" || code == u"http_404";
}

} // namespace

std::shared_ptr<CloudSyncEngine> CloudSyncEngine::create(
    std::shared_ptr<CloudVault> vault, Callbacks callbacks, TimerFactory timers, Clock clock)
{
    // The engine is built inside a shared_ptr because start, permission and the coroutines rely on
    // shared_from_this or weak_from_this.
    return std::shared_ptr<CloudSyncEngine>(
        new CloudSyncEngine(std::move(vault), std::move(callbacks), std::move(timers), std::move(clock)));
}

CloudSyncEngine::CloudSyncEngine(
    std::shared_ptr<CloudVault> vault, Callbacks callbacks, TimerFactory timers, Clock clock)
    : m_vault(std::move(vault))
    , m_callbacks(std::move(callbacks))
    , m_timers(std::move(timers))
    , m_clock(std::move(clock))
{
}

CloudSyncEngine::~CloudSyncEngine()
{
    // dispose returns at once when it has already run, so an earlier explicit dispose is not
    // repeated.
    dispose();
}

void CloudSyncEngine::start()
{
    if (m_disposed)
        return;
    if (!m_timer) {
        // The timer holds only a weak pointer, so it never keeps a destroyed engine alive, and it
        // is created once per engine.
        std::weak_ptr<CloudSyncEngine> weak = shared_from_this();
        m_timer = m_timers(period, [weak] {
            if (auto self = weak.lock())
                spawn(self->tick(), "cloud sync tick");
        });
    }
    spawn(tick(), "cloud sync tick");
}

bool CloudSyncEngine::live(qint64 generation) const
{
    if (m_disposed || !m_inForeground || generation != m_selectionGeneration)
        return false;
    const std::optional<Profile> profile = m_callbacks.selectedProfile();
    // Both checks matter: the generation catches a changed token, key or foreground, and the scope
    // check catches a profile whose scope differs from the state's.
    return profile && profile->cloud && profile->cloud->syncLogs && scopeOf(profile) == m_state.scope;
}

std::function<bool()> CloudSyncEngine::permission(qint64 generation) const
{
    std::weak_ptr<const CloudSyncEngine> weak = weak_from_this();
    // The closure checks liveness when it is called, not when it is made, and it answers false
    // once the engine is gone.
    return [weak, generation] {
        auto self = weak.lock();
        return self && self->live(generation);
    };
}

QString CloudSyncEngine::selectionKey() const
{
    const std::optional<Profile> profile = m_callbacks.selectedProfile();
    if (!profile || !profile->cloud)
        return QString();
    const CloudProfileBinding& binding = *profile->cloud;
    // Token, key, syncLogs and foreground are part of the key, so a new token or a move to the
    // background starts a new generation even within the same scope.
    return QStringList(
        { cloudScope(binding), binding.token, binding.key, flag(binding.syncLogs), flag(m_inForeground) })
        .join(u'/');
}

void CloudSyncEngine::select()
{
    const QString key = selectionKey();
    if (key == m_selectionKey)
        return;
    m_selectionKey = key;
    // The new generation makes every live check of earlier work fail, and the backoff and retry
    // wait start over for the new selection.
    ++m_selectionGeneration;
    m_halted = false;
    m_backoffSeconds = firstBackoffSeconds;
    m_retryNotBefore.reset();
    stopJournal();

    CloudSyncState next;
    next.scope = scopeOf(m_callbacks.selectedProfile());
    // The journal and its readiness carry over only when the scope is unchanged; a token change
    // within one profile keeps the entries shown.
    if (next.scope == m_state.scope) {
        next.journal = m_state.journal;
        next.ready = m_state.ready;
    }
    m_state = std::move(next);
    emitPhase(CloudSyncPhase::paused);
}

void CloudSyncEngine::emitPhase(CloudSyncPhase phase, std::optional<QList<Json>> journal, std::optional<bool> ready)
{
    if (m_disposed)
        return;
    CloudSyncState next;
    next.scope = m_state.scope;
    next.phase = phase;
    // A journal or readiness value that is not given is carried over from the current state.
    next.journal = journal ? std::move(*journal) : m_state.journal;
    next.ready = ready.value_or(m_state.ready);
    m_state = next;
    m_callbacks.publish(std::move(next));
}

void CloudSyncEngine::halt(CloudSyncPhase phase)
{
    m_halted = true;
    emitPhase(phase);
}

QCoro::Task<> CloudSyncEngine::tick()
{
    // The shared pointer keeps the engine alive for the whole coroutine, across every await.
    auto self = shared_from_this();
    if (m_disposed)
        co_return;
    select();
    const qint64 generation = m_selectionGeneration;
    // One tick runs at a time: m_busy is set before the first await and cleared on every path
    // below.
    if (m_busy || m_halted || !live(generation))
        co_return;
    m_busy = true;
    std::exception_ptr failure;
    try {
        co_await sync(generation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            tickFailed(failure, generation);
        } catch (...) {
            // Whatever happens, the next tick must find the engine free.
            m_busy = false;
            throw;
        }
    }
    m_busy = false;
}

QCoro::Task<> CloudSyncEngine::sync(qint64 generation)
{
    subscribe();
    emitPhase(CloudSyncPhase::syncing);
    const Profile profile = *m_callbacks.selectedProfile();
    const std::shared_ptr<const CloudProfileBinding> binding = profile.cloud;
    const Json settings = co_await m_callbacks.collectSettings(profile);
    const QString hash = cloudConfigHash(profile, settings);
    const qint64 revision = co_await m_vault->revision(binding);
    if (!live(generation))
        co_return;

    // With no stored hash, a local change cannot be judged until the remote hash is known, so the
    // remote copy is fetched first.
    const bool noHash = binding->configHash.isEmpty();
    bool changed = !noHash && hash != binding->configHash;
    std::optional<Profile> remote;
    if (noHash || binding->revision < revision) {
        remote = co_await m_vault->refresh(binding);
        if (!live(generation))
            co_return;
        if (noHash)
            changed = hash != remote->cloud->configHash;
    }
    // An owner whose configuration changed while the service moved ahead, or whose baseline is
    // unknown, would overwrite newer remote data, so sync halts in conflict. For example, local
    // revision 3, service revision 4 and differing hashes.
    if (binding->owner && changed && (binding->revision < revision || noHash)) {
        halt(CloudSyncPhase::conflict);
        co_return;
    }

    // An owner with only local changes saves them and puts the returned binding onto the current
    // profile. Otherwise a fetched remote copy is installed, keeping the local active controller.
    if (binding->owner && changed) {
        const std::function<bool()> permitted = permission(generation);
        const Profile saved = co_await m_vault->save(profile, settings, binding->server, permitted);
        if (!live(generation))
            co_return;
        const Profile own = m_callbacks.selectedProfile()->copyWith({ .cloud = saved.cloud });
        co_await m_callbacks.installProfile(own, false);
    } else if (remote) {
        const Profile current = *m_callbacks.selectedProfile();
        const Json currentSettings = co_await m_callbacks.collectSettings(current);
        const QString currentHash = cloudConfigHash(current, currentSettings);
        if (!live(generation))
            co_return;
        if (binding->owner && currentHash != hash) {
            // The local configuration changed while the cloud copy was read.
            halt(CloudSyncPhase::conflict);
            co_return;
        }
        Profile installed = *remote;
        installed.activeControllerId = current.activeControllerId;
        co_await m_callbacks.installProfile(installed, true);
    }

    if (!live(generation))
        co_return;
    // Pending logs are retried only after the configuration step has finished for this selection.
    co_await m_callbacks.retryLogs();
    // The journal may have been refused while the tick ran: its halt and phase stand.
    if (!live(generation) || m_halted)
        co_return;
    // Without a subscription, which happens while backing off, the phase is offline. With one, the
    // phase is synced once the journal has delivered and syncing before that.
    if (!m_subscription)
        emitPhase(CloudSyncPhase::offline);
    else
        emitPhase(m_state.ready ? CloudSyncPhase::synced : CloudSyncPhase::syncing);
}

void CloudSyncEngine::tickFailed(std::exception_ptr failure, qint64 generation)
{
    // A failure caused by a change of selection is dropped.
    if (!live(generation))
        return;
    // 409 and stale configuration are conflicts, access refusals are denied, 507 is capacity and
    // platform errors block storage. Anything else is offline, which does not halt, so the next
    // tick tries again.
    const QString code = cloudFailureCode(failure);
    if (code == u"http_409" || code == u"stale_configuration")
        halt(CloudSyncPhase::conflict);
    else if (deniedCode(code))
        halt(CloudSyncPhase::denied);
    else if (code == u"http_507")
        halt(CloudSyncPhase::capacity);
    else if (isPlatformError(failure))
        halt(CloudSyncPhase::storageBlocked);
    else
        emitPhase(CloudSyncPhase::offline);
}

QCoro::Task<> CloudSyncEngine::retry()
{
    auto self = shared_from_this();
    // Retry clears the halt and the backoff wait and drops the journal, so the tick's subscribe
    // opens a fresh stream.
    m_halted = false;
    m_retryNotBefore.reset();
    stopJournal();
    co_await tick();
}

QCoro::Task<> CloudSyncEngine::resolve(bool useRemote)
{
    auto self = shared_from_this();
    select();
    const qint64 generation = m_selectionGeneration;
    const std::optional<Profile> profile = m_callbacks.selectedProfile();
    // Only an owner can resolve, and never while a tick or another resolve holds m_busy.
    if (!live(generation) || !profile || !profile->cloud || !profile->cloud->owner || m_busy)
        co_return;
    m_busy = true;
    try {
        const Json ownSettings = co_await m_callbacks.collectSettings(*profile);
        const QString hash = cloudConfigHash(*profile, ownSettings);
        Profile remote = co_await m_vault->refresh(profile->cloud);
        if (!live(generation)) {
            m_busy = false;
            co_return;
        }
        const Profile current = *m_callbacks.selectedProfile();
        const Json settings = co_await m_callbacks.collectSettings(current);
        if (useRemote) {
            // Taking the remote copy is refused as a conflict when local settings changed during
            // the refresh, because those settings would be lost.
            if (cloudConfigHash(current, settings) != hash)
                throw CloudException(QStringLiteral("http_409"));
        } else {
            // g++ 12 destroys temporaries of a co_await expression twice: the arguments are named.
            const Profile onTop = current.copyWith({ .cloud = remote.cloud });
            const QString server = remote.cloud->server;
            const std::function<bool()> permitted = permission(generation);
            // Keeping the local copy saves it on top of the freshly refreshed remote binding.
            remote = co_await m_vault->save(onTop, settings, server, permitted);
        }
        if (!live(generation)) {
            m_busy = false;
            co_return;
        }
        if (!useRemote)
            remote = m_callbacks.selectedProfile()->copyWith({ .cloud = remote.cloud });
        co_await m_callbacks.installProfile(remote, useRemote);
        m_halted = false;
        emitPhase(CloudSyncPhase::syncing);
    } catch (...) {
        m_busy = false;
        throw;
    }
    m_busy = false;
    // With the lock released, a normal tick resumes the cycle.
    co_await tick();
}

void CloudSyncEngine::foreground(bool inForeground)
{
    m_inForeground = inForeground;
    select();
    if (inForeground)
        spawn(tick(), "cloud sync tick");
}

void CloudSyncEngine::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    ++m_selectionGeneration;
    if (m_timer) {
        m_timer->cancel();
        m_timer.reset();
    }
    stopJournal();
}

void CloudSyncEngine::subscribe()
{
    // No second stream is opened, and none before the backoff time set by the last failure.
    if (m_subscription || (m_retryNotBefore && m_clock() < *m_retryNotBefore))
        return;
    // Each subscription gets its own generation, captured by its handlers, so signals from a
    // stopped stream are ignored.
    const qint64 journal = ++m_journalGeneration;
    const std::shared_ptr<JournalSubscription> subscription
        = m_vault->watchJournal(m_callbacks.selectedProfile()->cloud);
    m_subscription = subscription;
    connect(subscription.get(), &JournalSubscription::delivered, this,
        [this, journal](QList<Json> entries) { delivered(std::move(entries), journal); });
    std::weak_ptr<JournalSubscription> weak = subscription;
    connect(subscription.get(), &JournalSubscription::failed, this, [this, journal, weak](std::exception_ptr failure) {
        // The failed stream is cancelled before the failure is handled; the weak pointer keeps the
        // connection from owning it.
        if (auto failed = weak.lock())
            failed->cancel();
        streamFailed(failure, journal);
    });
    connect(subscription.get(), &JournalSubscription::ended, this, [this, journal] {
        // A stream that ends normally counts as a failure, so it backs off and a later tick
        // subscribes again.
        streamFailed(std::make_exception_ptr(CloudException(QStringLiteral("journal_stream_closed"))), journal);
    });
    subscription->start();
}

void CloudSyncEngine::delivered(QList<Json> journal, qint64 journalGeneration)
{
    if (m_disposed || journalGeneration != m_journalGeneration)
        return;
    m_backoffSeconds = firstBackoffSeconds;
    // A delivery turns syncing into synced only when no tick is running; otherwise the tick sets
    // the final phase itself.
    const CloudSyncPhase phase
        = m_state.phase == CloudSyncPhase::syncing && !m_busy ? CloudSyncPhase::synced : m_state.phase;
    emitPhase(phase, std::move(journal), true);
}

void CloudSyncEngine::streamFailed(std::exception_ptr failure, qint64 journalGeneration)
{
    if (m_disposed || journalGeneration != m_journalGeneration)
        return;
    stopJournal();
    const bool denied = deniedCode(cloudFailureCode(failure));
    m_halted = m_halted || denied;
    // Starting at firstBackoffSeconds, each failure doubles the next wait up to
    // lastBackoffSeconds, and a delivery resets it.
    m_retryNotBefore = m_clock() + std::chrono::seconds(m_backoffSeconds);
    m_backoffSeconds = std::clamp(m_backoffSeconds * 2, firstBackoffSeconds, lastBackoffSeconds);
    if (denied)
        emitPhase(CloudSyncPhase::denied);
    else if (!m_halted)
        emitPhase(CloudSyncPhase::offline);
    else
        emitPhase(m_state.phase);
}

void CloudSyncEngine::stopJournal()
{
    // Bumping the generation first means any signal already queued from the old stream is ignored.
    ++m_journalGeneration;
    if (auto subscription = std::exchange(m_subscription, nullptr)) {
        // Disconnecting before cancelling keeps signals raised during cancel from reaching the
        // engine.
        disconnect(subscription.get(), nullptr, this, nullptr);
        subscription->cancel();
    }
}
