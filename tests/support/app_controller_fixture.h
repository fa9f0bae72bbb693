#pragma once

// Header-only: the client suites compile every source of this folder on their own.
// An application controller over fakes: the deferred fake controller behind the client factory,
// the real profile and WiFi stores over in-memory key-value stores, a cloud vault that answers
// what the test sets, and a recorder of every state the controller published.

#include "cloud/cloud_exception.h"
#include "cloud/cloud_vault.h"
#include "models/json_read.h"
#include "state/app_controller.h"
#include "state/app_lifecycle.h"
#include "state/secure_profile_store.h"
#include "state/secure_wifi_password_store.h"
#include "support/fake_controller.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"

#include <QList>

#include <functional>
#include <memory>

namespace testsupport {

class FakeCloudVault : public CloudVault {
public:
    // The profile refresh gives; none fails with CloudException("offline").
    std::optional<Profile> remote;
    int refreshes = 0;

    QCoro::Task<Profile> refresh(std::shared_ptr<const CloudProfileBinding> binding) override;
    std::shared_ptr<KeyValueStore> secureStore() const override { return nullptr; }
    std::shared_ptr<KeyValueStore> dataStore() const override { return nullptr; }
};

struct AppControllerFixture {
    AppControllerFixture();

    FakeController controller;
    std::shared_ptr<FakeKeyValueStore> profileValues = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeKeyValueStore> wifiValues = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<SecureProfileStore> profiles = std::make_shared<SecureProfileStore>(profileValues);
    std::shared_ptr<SecureWifiPasswordStore> wifi = std::make_shared<SecureWifiPasswordStore>(wifiValues);
    std::shared_ptr<FakeCloudVault> vault = std::make_shared<FakeCloudVault>();
    std::shared_ptr<AppLifecycle> lifecycle = std::make_shared<AppLifecycle>();
    std::function<QCoro::Task<QList<Discovered>>(std::optional<std::chrono::milliseconds>)> discover;
    std::shared_ptr<AppController> app;
    QList<AppState> states;

    const AppState& state() const { return app->state(); }
    // The profiles as stored now.
    QList<Profile> storedProfiles();
};

// The configuration document of a voucher proxy (unmanaged unless a default site is given).
inline QByteArray proxyConfigurationJson(
    const QStringList& sites, const QStringList& scopes, const std::optional<QString>& defaultSite = std::nullopt);
inline QByteArray proxyInfoJson();

inline QCoro::Task<Profile> FakeCloudVault::refresh(std::shared_ptr<const CloudProfileBinding> binding)
{
    Q_UNUSED(binding);
    ++refreshes;
    if (!remote)
        throw CloudException(QStringLiteral("offline"));
    co_return *remote;
}

inline AppControllerFixture::AppControllerFixture()
{
    AppDependencies dependencies;
    dependencies.clientFactory = controller.factory();
    dependencies.discover = [this](std::optional<std::chrono::milliseconds> timeout) { return discover(timeout); };
    dependencies.profileStore = profiles;
    dependencies.wifiPasswordStore = wifi;
    dependencies.cloudVault = vault;
    dependencies.lifecycle = lifecycle;
    dependencies.now = [] { return QDateTime(QDate(2026, 3, 1), QTime(12, 0)); };
    app = AppController::create(std::move(dependencies));
    QObject::connect(app.get(), &AppController::stateChanged, app.get(), [this] { states.append(app->state()); });
}

inline QList<Profile> AppControllerFixture::storedProfiles()
{
    return runTask(profiles->list());
}

inline QByteArray proxyConfigurationJson(
    const QStringList& sites, const QStringList& scopes, const std::optional<QString>& defaultSite)
{
    Json document = Json::object();
    document["service"] = "unifi-voucher-proxy";
    document["schemaVersion"] = 1;
    document["managed"] = defaultSite.has_value();
    document["revision"] = "r1";
    Json grants = Json::array();
    for (const QString& site : sites)
        grants.push_back(site.toStdString());
    Json granted = Json::array();
    for (const QString& scope : scopes)
        granted.push_back(scope.toStdString());
    document["permissions"] = Json { { "sites", grants }, { "scopes", granted } };
    document["limits"] = Json { { "maxVouchersPerRequest", 20 }, { "maxValidityMinutes", 10080 } };
    if (defaultSite) {
        document["profile"] = Json { { "id", "front-desk" }, { "name", "Front desk" }, { "interface", "standard" },
            { "language", nullptr }, { "defaultSite", defaultSite->toStdString() }, { "allowCustomVouchers", true },
            { "voucherPresets", Json::array() } };
    } else {
        document["profile"] = nullptr;
    }
    document["journal"] = nullptr;
    return QByteArray::fromStdString(document.dump());
}

inline QByteArray proxyInfoJson()
{
    return R"({"service":"unifi-voucher-proxy","scopes":["vouchers:read"]})";
}

} // namespace testsupport
