// Recording vouchers into the journals and the local history, and the journal switches.
//
// Every event goes to at most one journal: the cloud journal for a cloud-linked profile with log
// sync on, else the voucher proxy's shared journal (through the encrypted outbox) for a profile
// with proxy sync on. Created and revoked vouchers also go to the local history while recording
// is on. None of it ever fails a voucher operation: failures only set the pending flags.

#include "state/app_controller.h"

#include "api/controller_url.h"
#include "async/spawn.h"
#include "cloud/cloud_crypto.h"
#include "cloud/cloud_vault.h"
#include "history/voucher_history_store.h"
#include "journal/proxy_journal_outbox.h"
#include "platform/environment.h"
#include "storage/profile_store.h"
#include "storage/store_errors.h"

namespace {

// A missing environment or an unset variable gives nullopt; a set variable is converted from
// UTF-16.
std::optional<QString> environmentValue(const platform::Environment* environment, const std::u16string& name)
{
    if (!environment)
        return std::nullopt;
    const std::optional<std::u16string> value = environment->variable(name);
    if (!value)
        return std::nullopt;
    return QString::fromStdU16String(*value);
}

QCoro::Task<void> appendToHistory(std::shared_ptr<VoucherHistoryStore> store, QList<VoucherHistoryEntry> entries)
{
    // The voucher operation has succeeded already; a history that cannot be written stays as it is.
    try {
        // Whether the history is enabled is read at write time, so a history switched off after
        // the voucher operation receives nothing.
        const bool enabled = co_await store->isEnabled();
        if (!enabled)
            co_return;
        co_await store->append(std::move(entries));
    } catch (...) {
    }
}

// The proxy learns only where, what and when, and the code when its configuration asks for it.
QList<Json> proxyJournalEntries(
    const QList<Json>& events, const std::optional<QString>& siteId, const ProxyConfiguration& configuration)
{
    // Without a site there are no entries at all: every event is dropped, whatever the events say.
    QList<Json> entries;
    if (!siteId)
        return entries;
    // Each entry takes the site, action and time, with a missing action or time becoming null
    // Json; the code goes in only when includeCodes is set and the event's code is a string.
    for (const Json& event : events) {
        Json entry = Json::object();
        entry["site"] = json::toStd(*siteId);
        entry["action"] = event.value("action", Json());
        entry["at"] = event.value("at", Json());
        const auto code = event.find("code");
        if (configuration.includeCodes && code != event.end() && code->is_string())
            entry["code"] = *code;
        entries.append(std::move(entry));
    }
    return entries;
}

// Refusing throws before the client is contacted, so the outbox sees the batch as failed.
QCoro::Task<> appendJournalBatch(std::shared_ptr<UnifiClient> client, QString scope, QList<Json> batch, bool permitted)
{
    if (!permitted) {
        throw UnifiException(QStringLiteral("Journal site no longer permitted"), UnifiErrorCode::proxyPolicy);
    }
    co_await client->appendProxyJournal(std::move(batch), std::move(scope));
}

// All or nothing: no configuration, any entry without a string site, or any site not allowed
// rejects the whole batch. An empty batch with a configuration passes.
bool sitesPermitted(const QList<Json>& batch, const std::optional<ProxyConfiguration>& configuration)
{
    if (!configuration)
        return false;
    for (const Json& entry : batch) {
        const auto site = entry.find("site");
        if (site == entry.end() || !site->is_string()
            || !configuration->allowsSite(json::fromStd(site->get<std::string>())))
            return false;
    }
    return true;
}

bool sameCloudProfile(const std::optional<Profile>& profile, const CloudProfileBinding& binding)
{
    // Two bindings count as the same profile only when both the id and the server match.
    return profile && profile->cloud && profile->cloud->id == binding.id && profile->cloud->server == binding.server;
}

} // namespace

// Bundles the selection and the proxy route at call time, so a caller can record later against
// where the vouchers were made.
RecordingRoute AppController::recordingRoute() const
{
    return RecordingRoute { m_state.selectedProfile(), m_state.activeController(), m_state.selectedSite,
        proxyJournalRoute() };
}

void AppController::recordHistory(VoucherHistoryAction action, const QList<Voucher>& vouchers)
{
    recordHistory(action, vouchers, recordingRoute());
}

void AppController::recordHistory(
    VoucherHistoryAction action, const QList<Voucher>& vouchers, const RecordingRoute& route)
{
    // An empty voucher list records nothing anywhere.
    if (vouchers.isEmpty())
        return;
    // One timestamp is shared by every entry of the batch.
    const HistoryTime at = historyTimeOf(m_deps.now());
    const std::optional<QString> user = environmentValue(m_deps.environment.get(), u"USERNAME");

    QList<VoucherHistoryEntry> entries;
    QList<Json> events;
    for (const Voucher& voucher : vouchers) {
        VoucherHistoryEntry entry;
        entry.at = at;
        entry.action = action;
        entry.id = voucher.id;
        entry.code = voucher.code;
        entry.name = voucher.displayName();
        entry.minutes = voucher.timeLimitMinutes;
        entry.guests = voucher.authorizedGuestLimit;
        entry.profile = route.profile ? std::optional<QString>(route.profile->name) : std::nullopt;
        entry.controller = route.controller ? std::optional<QString>(route.controller->name) : std::nullopt;
        entry.site = route.site ? std::optional<QString>(route.site->name) : std::nullopt;
        entry.user = user;
        // Each event is built from the entry before the entry moves into the history list.
        events.append(entry.toJson());
        entries.append(std::move(entry));
    }
    // A cloud-linked profile never reaches the proxy journal, even with log sync off, where
    // recordCloudFor then drops the events.
    if (route.profile && route.profile->cloud)
        recordCloudFor(route.profile->cloud, std::move(events));
    else if (route.proxyJournal)
        recordProxyJournalFor(*route.proxyJournal, std::move(events));
    // The local history is written independently of which journal took the events.
    if (m_deps.historyStore)
        spawn(appendToHistory(m_deps.historyStore, std::move(entries)), "recording the voucher history");
}

void AppController::recordObserved(const Site& site, const QList<Voucher>& vouchers)
{
    // With no journal taking them, the events of a listing of thousands would be built for nobody.
    if (!journalTakesEvents())
        return;
    // Observed events carry only the site name; no profile, controller or user. Their action is
    // overwritten with "observed", and they never go to the local history.
    QList<Json> events;
    for (const Voucher& voucher : vouchers) {
        VoucherHistoryEntry entry;
        entry.at = historyTimeOf(m_deps.now());
        entry.id = voucher.id;
        entry.code = voucher.code;
        entry.name = voucher.displayName();
        entry.minutes = voucher.timeLimitMinutes;
        entry.guests = voucher.authorizedGuestLimit;
        entry.site = site.name;
        Json event = entry.toJson();
        event["action"] = "observed";
        events.append(std::move(event));
    }
    recordCloud(std::move(events));
}

void AppController::recordCloud(QList<Json> events)
{
    // A profile without a cloud binding falls back to the proxy journal.
    const std::optional<Profile> profile = m_state.selectedProfile();
    const std::shared_ptr<const CloudProfileBinding> binding = profile ? profile->cloud : nullptr;
    if (!binding) {
        recordProxyJournal(std::move(events));
        return;
    }
    recordCloudFor(binding, std::move(events));
}

void AppController::recordCloudFor(std::shared_ptr<const CloudProfileBinding> binding, QList<Json> events)
{
    // With log sync off or no vault, events are dropped without setting the pending flag.
    if (!binding->syncLogs || !m_deps.cloudVault)
        return;

    auto deliver = [](std::shared_ptr<AppController> self, std::shared_ptr<const CloudProfileBinding> binding,
                       QList<Json> events) -> QCoro::Task<void> {
        bool delivered = true;
        try {
            co_await self->m_deps.cloudVault->record(binding, std::move(events));
        } catch (...) {
            delivered = false;
        }
        if (self->m_disposed)
            co_return;
        // The flag belongs to the profile that recorded: a late answer for another one leaves it alone.
        const std::optional<Profile> current = self->m_state.selectedProfile();
        // Only the still-selected profile with the same binding and log sync on gets its flag
        // changed.
        if (!sameCloudProfile(current, *binding) || !current->cloud->syncLogs)
            co_return;
        // No update when the flag already says this. Example: a failed delivery turns a false flag
        // true; a later success turns it false.
        if (self->m_state.cloudLogPending == !delivered)
            co_return;
        self->update([delivered](AppState& s) { s.cloudLogPending = !delivered; });
    };
    spawn(deliver(shared_from_this(), binding, std::move(events)), "recording the cloud journal");
}

bool AppController::journalTakesEvents() const
{
    // Follows the same routing as recording: a cloud profile is decided by its cloud settings
    // alone and never falls back to the proxy.
    const std::optional<Profile> profile = m_state.selectedProfile();
    if (profile && profile->cloud)
        return profile->cloud->syncLogs && m_deps.cloudVault;
    return profile && profile->proxySync && proxyJournalAvailable();
}

bool AppController::proxyJournalAvailable() const
{
    // Requires a client, a profile that is not cloud-linked, a proxy answer, permission to read
    // vouchers, no refresh in flight, no configuration error, and a journal profile uuid.
    if (!m_client)
        return false;
    const std::optional<Profile> profile = m_state.selectedProfile();
    if (profile && profile->cloud)
        return false;
    if (!m_state.proxyInfo && !m_state.proxyConfiguration)
        return false;
    if (!m_state.permitsReadVouchers() || m_state.refreshingProxyConfiguration || m_state.proxyConfigurationError)
        return false;
    return m_state.proxyConfiguration && m_state.proxyConfiguration->journalProfileUuid;
}

void AppController::markProxyJournalPending(const std::optional<QString>& profileId)
{
    if (m_disposed)
        return;
    // The flag belongs to the profile that recorded.
    const std::optional<Profile> current = m_state.selectedProfile();
    // Set only while the recording profile is still selected with proxy sync on, and only when not
    // set already.
    if (current && current->id == profileId && current->proxySync && !m_state.proxyJournalPending)
        update([](AppState& s) { s.proxyJournalPending = true; });
}

// Writes through the current route; an empty list only flushes what is already queued.
void AppController::recordProxyJournal(QList<Json> events)
{
    if (!proxyJournalAvailable())
        return;
    const std::optional<Profile> profile = m_state.selectedProfile();
    if (!profile || !profile->proxySync)
        return;

    auto write = [](std::shared_ptr<AppController> self, QString profileId, QList<Json> events) -> QCoro::Task<void> {
        try {
            co_await self->writeProxyJournal(std::move(events));
        } catch (...) {
            self->markProxyJournalPending(profileId);
        }
    };
    spawn(write(shared_from_this(), profile->id, std::move(events)), "recording the proxy journal");
}

std::optional<RecordingRoute::ProxyJournal> AppController::proxyJournalRoute() const
{
    if (!proxyJournalAvailable())
        return std::nullopt;
    const std::optional<Profile> profile = m_state.selectedProfile();
    if (!profile || !profile->proxySync)
        return std::nullopt;
    const ProxyConfiguration& configuration = *m_state.proxyConfiguration;
    // A missing journal scope counts as an empty string here and when sending.
    const QString journalScope = configuration.journalScope.value_or(QString());
    // One queue per proxy, journal assignment and token: entries queued for one never go to another.
    const QString scopeKey = CloudCrypto::hash(urlText(m_client->root()) + QLatin1Char('/')
        + *configuration.journalProfileUuid + QLatin1Char('/') + journalScope + QLatin1Char('/') + m_client->apiKey());
    // With no selected site the route carries no site, so its entries are dropped.
    const std::optional<QString> siteId
        = m_state.selectedSite ? std::optional<QString>(m_state.selectedSite->id) : std::nullopt;
    return RecordingRoute::ProxyJournal { scopeKey, siteId, configuration };
}

void AppController::recordProxyJournalFor(RecordingRoute::ProxyJournal route, QList<Json> events)
{
    const std::shared_ptr<ProxyJournalOutbox> outbox = m_deps.proxyJournalOutbox;
    // Without an outbox the events go through the current route instead.
    if (!outbox) {
        // Reported as pending by the write, which has no outbox either.
        recordProxyJournal(std::move(events));
        return;
    }
    const std::optional<Profile> profile = m_state.selectedProfile();
    // The profile id is taken now so a failure marks the profile that recorded.
    const std::optional<QString> profileId = profile ? std::optional<QString>(profile->id) : std::nullopt;
    auto store = [](std::shared_ptr<AppController> self, std::shared_ptr<ProxyJournalOutbox> outbox, QString scopeKey,
                     QList<Json> entries, std::optional<QString> profileId) -> QCoro::Task<void> {
        try {
            co_await outbox->store(std::move(scopeKey), std::move(entries));
        } catch (...) {
            self->markProxyJournalPending(profileId);
        }
    };
    // Queued whatever is current now: the vouchers exist on the controller.
    spawn(store(shared_from_this(), outbox, route.scopeKey,
              proxyJournalEntries(events, route.siteId, route.configuration), profileId),
        "queueing the proxy journal");
    // Sent at once when that journal is still the current one; else with its next flush.
    const std::optional<RecordingRoute::ProxyJournal> current = proxyJournalRoute();
    // The route is matched by scope key, and an empty write flushes it.
    if (current && current->scopeKey == route.scopeKey)
        recordProxyJournal({});
}

QCoro::Task<void> AppController::writeProxyJournal(QList<Json> events)
{
    auto self = shared_from_this();
    const std::optional<RecordingRoute::ProxyJournal> route = proxyJournalRoute();
    // No route is not an error: the write simply does nothing.
    if (!route)
        co_return;
    const std::shared_ptr<ProxyJournalOutbox> outbox = m_deps.proxyJournalOutbox;
    if (!outbox)
        throw StateError(QStringLiteral("Shared proxy journal unavailable"));

    const std::shared_ptr<UnifiClient> client = m_client;
    const QString profileId = m_state.selectedProfile()->id;
    const ProxyConfiguration configuration = route->configuration;
    // Client, profile, generation and epoch are captured so that the check below can tell whether
    // this write still belongs to the current state.
    const qint64 generation = m_journalGeneration;
    const qint64 epoch = m_epoch;
    const QString journalScope = configuration.journalScope.value_or(QString());
    const QString scopeKey = route->scopeKey;
    QList<Json> entries = proxyJournalEntries(events, route->siteId, configuration);

    // Weak captures keep the stored callbacks from holding the controller alive.
    std::weak_ptr<AppController> weak = self;
    ProxyJournalOutbox::CurrentCheck allowed = [weak, client, profileId, configuration, generation, epoch] {
        const std::shared_ptr<AppController> app = weak.lock();
        // A changed client, epoch, generation, selected profile, proxy sync or availability, or a
        // changed journal uuid or scope, makes the write no longer current.
        if (!app || app->m_disposed || app->m_client != client || app->m_epoch != epoch
            || app->m_journalGeneration != generation)
            return false;
        const std::optional<Profile> current = app->m_state.selectedProfile();
        if (!current || current->id != profileId || !current->proxySync || !app->proxyJournalAvailable())
            return false;
        const ProxyConfiguration& now = *app->m_state.proxyConfiguration;
        return now.journalProfileUuid == configuration.journalProfileUuid
            && now.journalScope == configuration.journalScope;
    };
    // The site check reads the configuration of the moment of sending: a site withdrawn after its
    // entries were queued keeps them queued.
    ProxyJournalOutbox::Send send = [weak, client, journalScope](QList<Json> batch) {
        const std::shared_ptr<AppController> app = weak.lock();
        const bool permitted = app && sitesPermitted(batch, app->m_state.proxyConfiguration);
        return appendJournalBatch(client, journalScope, std::move(batch), permitted);
    };

    co_await outbox->record(scopeKey, std::move(entries), allowed, send);
    // The pending flag is cleared only when the write is still current afterwards.
    if (allowed() && m_state.proxyJournalPending)
        update([](AppState& s) { s.proxyJournalPending = false; });
}

QCoro::Task<void> AppController::setProxyJournalSync(bool enabled)
{
    auto self = shared_from_this();
    const std::optional<Profile> profile = m_state.selectedProfile();
    // Only a non-cloud profile whose proxy configuration names a journal profile can switch.
    if (!profile || profile->cloud || !m_state.proxyConfiguration || !m_state.proxyConfiguration->journalProfileUuid)
        co_return;
    const Profile changed = profile->copyWith({ .proxySync = enabled });
    const std::shared_ptr<ProfileStore> store = m_deps.profileStore;
    co_await store->upsert(changed);
    // A write of the old setting still in flight stops at its next check.
    ++m_journalGeneration;
    if (m_disposed)
        co_return;
    update([&](AppState& s) {
        s.profiles = withProfile(s.profiles, changed);
        s.proxyJournalPending = false;
    });
}

QCoro::Task<ProxyJournalPage> AppController::loadProxyJournal(qint64 after)
{
    auto self = shared_from_this();
    // Unavailable journals fail with proxyPolicy instead of returning an empty page.
    if (!proxyJournalAvailable()) {
        throw UnifiException(QStringLiteral("Shared proxy journal unavailable"), UnifiErrorCode::proxyPolicy);
    }
    const std::shared_ptr<UnifiClient> client = m_client;
    // The cursor passed as after goes to the client unchanged, together with the journal scope.
    const QString profileUuid = *m_state.proxyConfiguration->journalProfileUuid;
    const QString scope = m_state.proxyConfiguration->journalScope.value_or(QString());
    ProxyJournalPage page = co_await client->proxyJournal(profileUuid, after, scope);
    co_return page;
}

QCoro::Task<void> AppController::retryProxyJournal()
{
    auto self = shared_from_this();
    QList<Json> nothing;
    // An empty write flushes whatever is queued for the current route.
    co_await writeProxyJournal(std::move(nothing));
}

QCoro::Task<void> AppController::setCloudLogSync(bool enabled)
{
    auto self = shared_from_this();
    const std::optional<Profile> profile = m_state.selectedProfile();
    if (!profile || !profile->cloud)
        co_return;
    const std::shared_ptr<const CloudProfileBinding> old = profile->cloud;
    const auto binding = std::make_shared<const CloudProfileBinding>(old->copyWith({ .syncLogs = enabled }));
    const Profile changed = profile->copyWith({ .cloud = binding });
    const std::shared_ptr<ProfileStore> store = m_deps.profileStore;
    const std::shared_ptr<CloudVault> vault = m_deps.cloudVault;
    // The store is written first and the vault is told with the old binding; a throw from either
    // skips the state update.
    co_await store->upsert(changed);
    co_await vault->setLogSyncEnabled(old, enabled);
    if (m_disposed)
        co_return;
    update([&](AppState& s) {
        s.profiles = withProfile(s.profiles, changed);
        // The pending flag is cleared only for the selected profile.
        if (s.selectedProfileId == changed.id)
            s.cloudLogPending = false;
    });
}

QCoro::Task<void> AppController::retryCloudLogs()
{
    auto self = shared_from_this();
    const std::optional<Profile> profile = m_state.selectedProfile();
    if (!profile || !profile->cloud || !profile->cloud->syncLogs)
        co_return;
    const std::shared_ptr<const CloudProfileBinding> binding = profile->cloud;
    const std::shared_ptr<CloudVault> vault = m_deps.cloudVault;
    QList<Json> nothing;
    // An empty record retries what the vault holds; a throw propagates and leaves the flag set.
    co_await vault->record(binding, std::move(nothing));
    if (m_disposed)
        co_return;
    const std::optional<Profile> current = m_state.selectedProfile();
    // Cleared only while the same cloud profile is still selected.
    if (current && current->cloud && current->cloud->id == binding->id && m_state.cloudLogPending)
        update([](AppState& s) { s.cloudLogPending = false; });
}
