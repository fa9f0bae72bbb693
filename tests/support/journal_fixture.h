#pragma once

// Header-only: the application controller connected the ways the journal suites need, with the
// fake proxy's journal behind the controller's /proxy/journal.

#include "api/controller_url.h"
#include "cloud/cloud_crypto.h"
#include "models/cloud_profile_binding.h"
#include "support/app_controller_fixture.h"
#include "support/fake_proxy_journal.h"
#include "support/run_task.h"

#include <QTest>

namespace testsupport {

inline const QString journalUuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
inline const QString journalScope = QString(64, QLatin1Char('e'));
inline const QString proxyApiKey = QStringLiteral("key-1");

inline std::shared_ptr<const CloudProfileBinding> cloudBinding(const QString& id, bool syncLogs)
{
    CloudProfileBinding binding;
    binding.server = QStringLiteral("https://cloud.test");
    binding.id = id;
    binding.key = CloudCrypto::random(32);
    binding.token = CloudCrypto::random(32);
    binding.owner = true;
    binding.syncLogs = syncLogs;
    return std::make_shared<const CloudProfileBinding>(binding);
}

// A stored profile that holds the controller of host (linked to the cloud when a binding is
// given), selected by connecting to that controller, which has the sites (by default the one site
// "Main" of id "default", which is then selected).
inline void connectStored(AppControllerFixture& f, std::shared_ptr<const CloudProfileBinding> cloud,
    const QString& host = QStringLiteral("c1"), const QString& profileId = QStringLiteral("p-hotel"),
    const QList<QPair<QString, QString>>& sites = { { "default", "Main" } })
{
    SavedController controller;
    controller.id = controllerIdFor(host);
    controller.name = QStringLiteral("Front office");
    controller.host = host;
    controller.apiKey = proxyApiKey;
    Profile profile = Profile::create(QStringLiteral("Hotel Aurora"));
    profile.id = profileId;
    profile = profile.withController(controller).copyWith({ .cloud = cloud, .activeControllerId = controller.id });
    runTask(f.profiles->upsert(profile));
    runTask(f.app->loadProfiles());
    f.controller.controllerWithSites(host, sites);
    runTask(f.app->connect(host, proxyApiKey, false, QStringLiteral("Front office")));
    QVERIFY(!f.state().error);
}

// The journal behind host's /proxy/journal (again, after a test answered there itself).
inline void serveJournal(
    AppControllerFixture& f, std::shared_ptr<FakeProxyJournal> journal, const QString& host = QStringLiteral("c1"))
{
    f.controller.respond(host, QStringLiteral("/proxy/journal"), [journal](const HttpRequest& request) {
        const FakeProxyJournal::Answer answer
            = journal->answer(request.method, request.url, request.headers, request.body);
        return FakeController::Reply::json(answer.status, answer.body);
    });
}

// A new journal of the fake proxy behind host's /proxy/journal.
inline std::shared_ptr<FakeProxyJournal> serveJournal(
    AppControllerFixture& f, const QString& host = QStringLiteral("c1"))
{
    auto journal = std::make_shared<FakeProxyJournal>(journalUuid, journalScope, proxyApiKey);
    serveJournal(f, journal, host);
    return journal;
}

// Connects to a voucher proxy whose configuration assigns the journal (or none), and switches
// proxy sync on when asked.
inline void connectProxy(AppControllerFixture& f, bool withJournal, bool proxySync, bool includeCodes = false,
    const QStringList& sites = { QStringLiteral("default") })
{
    f.controller.on("c1", "/proxy/info", FakeController::Reply::json(200, proxyInfoJson()));
    f.controller.on("c1", "/proxy/config",
        FakeController::Reply::json(200,
            withJournal ? journalConfigurationJson(sites, journalUuid, journalScope, includeCodes)
                        : proxyConfigurationJson(sites, { "vouchers:read" }, sites.first())));
    // Read-only grants show the vouchers tab, which lists the site at once.
    for (const QString& site : sites) {
        f.controller.on(
            "c1", "GET", "/sites/" + site + "/hotspot/vouchers", FakeController::Reply::json(200, R"({"data":[]})"));
    }
    runTask(f.app->connect("c1", proxyApiKey, true, QStringLiteral("Front office")));
    QVERIFY2(!f.state().error, f.state().error ? qPrintable(f.state().error->message) : "");
    if (proxySync)
        runTask(f.app->setProxyJournalSync(true));
}

} // namespace testsupport
