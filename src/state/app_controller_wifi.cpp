// WiFi networks and their passwords: the controller's guest networks merged with what the user
// stored per controller (passwords, hand-entered networks, open and hidden marks).

#include "state/app_controller.h"

#include "storage/settings_store.h"

#include <QHash>

namespace {

QCoro::Task<void> storePassword(
    std::shared_ptr<WifiPasswordStore> store, QString scope, QString ssid, std::optional<QString> password)
{
    co_await store->setOverride(scope, ssid, password);
    // A network with a password no longer needs the mark that it has none.
    if (password && !password->isEmpty())
        co_await store->setNetworkOpen(scope, ssid, false);
}

QCoro::Task<void> removeManual(std::shared_ptr<WifiPasswordStore> store, QString scope, QString ssid)
{
    co_await store->removeManual(scope, ssid);
    co_await store->setNetworkOpen(scope, ssid, false);
}

} // namespace

QString AppController::wifiScope() const
{
    const std::optional<SavedController> active = m_state.activeController();
    return active ? active->id : QString();
}

QCoro::Task<void> AppController::loadWifiNetworks()
{
    auto self = shared_from_this();
    if (!m_state.wifiAvailable() || !m_client || !m_state.selectedSite)
        co_return;
    const std::shared_ptr<UnifiClient> client = m_client;
    const Site site = *m_state.selectedSite;
    const std::optional<SavedController> active = m_state.activeController();
    const QString scope = wifiScope();
    const std::shared_ptr<WifiPasswordStore> store = m_deps.wifiPasswordStore;
    // The client and the site, not the epoch, decide whether a result still belongs on screen.
    const auto current = [this, client, site] {
        return m_state.wifiAvailable() && m_client == client && m_state.selectedSite == site;
    };

    update([](AppState& s) {
        s.loadingWifi = true;
        s.wifiError = nullptr;
    });
    const qint64 generation = m_wifiGeneration;

    QSet<QString> hidden;
    std::exception_ptr hiddenFailure;
    try {
        hidden = co_await store->hiddenNetworks(scope);
    } catch (...) {
        hiddenFailure = std::current_exception();
    }
    if (hiddenFailure) {
        if (current()) {
            const auto error = std::make_shared<const AppError>(msg(hiddenFailure));
            update([&](AppState& s) {
                s.wifiNetworks.clear();
                s.loadingWifi = false;
                s.wifiError = error;
            });
        }
        co_return;
    }
    if (!current())
        co_return;
    // A hide or show made while this read ran is newer than its result.
    if (m_wifiGeneration == generation)
        update([&](AppState& s) { s.hiddenWifiSsids = hidden; });

    // What the user stored is extra: an unreadable part and those after it count as empty.
    WifiPasswords overrides;
    QList<WifiNetwork> manual;
    QSet<QString> open;
    try {
        overrides = co_await store->overrides(scope);
        manual = co_await store->manualNetworks(scope);
        open = co_await store->openNetworks(scope);
    } catch (...) {
    }
    if (!current())
        co_return;

    QList<WifiNetwork> networks;
    std::shared_ptr<const AppError> listError;
    try {
        const std::optional<QString> user = active ? active->username : std::nullopt;
        const std::optional<QString> password = active ? active->password : std::nullopt;
        networks = co_await client->listGuestWifi(site.id, user, password);
    } catch (...) {
        listError = std::make_shared<const AppError>(msg(std::current_exception()));
    }
    if (!current())
        co_return;
    // A controller failure still shows the hand-entered networks, with the error beside them.
    const QList<WifiNetwork> merged = mergeWifi(networks, manual, overrides, open);
    update([&](AppState& s) {
        s.loadingWifi = false;
        s.wifiNetworks = merged;
        s.wifiError = listError;
    });
}

QList<WifiNetwork> AppController::mergeWifi(const QList<WifiNetwork>& controllerNetworks,
    const QList<WifiNetwork>& manualNetworks, const WifiPasswords& overrides, const QSet<QString>& openSsids)
{
    // QString::toLower is locale-independent, so the keys are the same on every system.
    QHash<QString, QString> passwords;
    for (const auto& [ssid, password] : overrides)
        passwords.insert(ssid.toLower(), password);

    QList<WifiNetwork> merged;
    QSet<QString> taken;
    for (const QList<WifiNetwork>* list : { &controllerNetworks, &manualNetworks }) {
        for (const WifiNetwork& network : *list) {
            const QString key = network.name.toLower();
            if (taken.contains(key))
                continue;
            taken.insert(key);
            const auto stored = passwords.constFind(key);
            const std::optional<QString> password
                = stored != passwords.constEnd() ? std::optional<QString>(*stored) : network.password;
            // The open mark is the user's statement about exactly this SSID.
            merged.append(network.copyWith(openSsids.contains(network.name), password));
        }
    }
    return merged;
}

QCoro::Task<void> AppController::setWifiNetworkHidden(QString ssid, bool hidden)
{
    auto self = shared_from_this();
    if (!m_state.wifiAvailable())
        co_return;
    const QString scope = wifiScope();
    std::exception_ptr failure;
    try {
        co_await m_deps.wifiPasswordStore->setNetworkHidden(scope, ssid, hidden);
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_disposed)
        co_return;
    if (failure) {
        const auto error = std::make_shared<const AppError>(msg(failure));
        update([&](AppState& s) { s.error = error; });
        co_return;
    }
    if (wifiScope() != scope || !m_state.wifiAvailable())
        co_return;
    ++m_wifiGeneration;
    update([&](AppState& s) {
        QSet<QString> set = s.hiddenWifiSsids;
        if (hidden)
            set.insert(ssid);
        else
            set.remove(ssid);
        s.hiddenWifiSsids = set;
    });
}

QCoro::Task<void> AppController::setWifiOpen(QString ssid, bool open)
{
    auto self = shared_from_this();
    if (!m_state.wifiAvailable())
        co_return;
    std::function<QCoro::Task<void>()> write = [store = m_deps.wifiPasswordStore, scope = wifiScope(), ssid, open] {
        return store->setNetworkOpen(scope, ssid, open);
    };
    co_await persist(std::move(write));
    co_await loadWifiNetworks();
}

QCoro::Task<void> AppController::setWifiPassword(QString ssid, std::optional<QString> password)
{
    auto self = shared_from_this();
    if (!m_state.wifiAvailable())
        co_return;
    std::function<QCoro::Task<void>()> write = [store = m_deps.wifiPasswordStore, scope = wifiScope(), ssid, password] {
        return storePassword(store, scope, ssid, password);
    };
    co_await persist(std::move(write));
    co_await loadWifiNetworks();
}

QCoro::Task<void> AppController::addManualWifi(QString ssid, QString password)
{
    auto self = shared_from_this();
    if (!m_state.wifiAvailable())
        co_return;
    const QString trimmed = ssid.trimmed();
    if (trimmed.isEmpty())
        co_return;
    // The password is taken as typed: spaces may belong to it.
    std::function<QCoro::Task<void>()> write = [store = m_deps.wifiPasswordStore, scope = wifiScope(), trimmed,
                                                   password] { return store->addManual(scope, trimmed, password); };
    co_await persist(std::move(write));
    co_await loadWifiNetworks();
}

QCoro::Task<void> AppController::removeManualWifi(QString ssid)
{
    auto self = shared_from_this();
    if (!m_state.wifiAvailable())
        co_return;
    std::function<QCoro::Task<void>()> write
        = [store = m_deps.wifiPasswordStore, scope = wifiScope(), ssid] { return removeManual(store, scope, ssid); };
    co_await persist(std::move(write));
    co_await loadWifiNetworks();
}

QCoro::Task<void> AppController::setWifiVisible(bool visible)
{
    auto self = shared_from_this();
    // Not limited to available WiFi: switching it back on must work while it is off.
    std::exception_ptr failure;
    try {
        co_await m_deps.settingsStore->setWifiVisible(visible);
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_disposed)
        co_return;
    if (failure) {
        const auto error = std::make_shared<const AppError>(msg(failure));
        update([&](AppState& s) { s.error = error; });
        co_return;
    }
    applyWifiVisible(visible);
}

void AppController::applyWifiVisible(bool visible)
{
    // Turning WiFi on loads nothing: the WiFi tab loads its list when it is opened.
    update([&](AppState& s) {
        s.wifiVisible = visible;
        if (visible)
            return;
        s.wifiNetworks.clear();
        s.loadingWifi = false;
        s.wifiError = nullptr;
        if (s.tab == HomeTab::wifi)
            s.tab = HomeTab::create;
    });
}
