// The proxy journal end to end over real HTTP: the product's client factory against a voucher
// proxy served on 127.0.0.1, recording through the outbox and syncing the journal back.

#include "state/app_controller.h"

#include "journal/proxy_journal_outbox.h"
#include "state/proxy_journal_controller.h"
#include "storage/secure_profile_store.h"
#include "support/app_controller_fixture.h"
#include "support/fake_http_server.h"
#include "support/fake_key_value_store.h"
#include "support/fake_proxy_journal.h"
#include "support/fake_timers.h"
#include "support/run_task.h"
#include "support/spin_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using testsupport::FakeCloudVault;
using testsupport::FakeEnvironment;
using testsupport::FakeHttpServer;
using testsupport::FakeKeyValueStore;
using testsupport::FakeProxyJournal;
using testsupport::FakeTimers;
using testsupport::FakeVoucherHistoryStore;
using testsupport::journalConfigurationJson;
using testsupport::proxyInfoJson;
using testsupport::RecordedRequest;
using testsupport::runTask;
using testsupport::ScriptedReply;
using testsupport::spinUntil;

namespace {

// These values are shared by the fake journal, the configuration reply and the header checks. The
// scope is 64 'a' characters, and the POST must carry exactly that value.
const QString uuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString scope = QString(64, QLatin1Char('a'));
const QString token = QStringLiteral("proxy-token-1");

// The voucher proxy: its information, its configuration with the journal, and the journal.
struct Proxy {
    Proxy()
    {
        // Routes by path. Journal requests go to FakeProxyJournal, which supplies both status and
        // body, and any other path gets a 404.
        server.setHandler([this](const RecordedRequest& request) {
            if (request.path() == "/proxy/info")
                return ScriptedReply::json(200, proxyInfoJson());
            if (request.path() == "/proxy/config")
                return ScriptedReply::json(200, journalConfigurationJson({ "default" }, uuid, scope, true));
            // Matches by suffix because the voucher path carries a site segment. An empty list
            // lets the first voucher load finish with no data.
            if (request.path().endsWith("/hotspot/vouchers"))
                return ScriptedReply::json(200, R"({"data":[]})");
            if (request.path() == "/proxy/journal") {
                // Passes the full target, including its query, so the fake journal can record the
                // offset each read starts from.
                const FakeProxyJournal::Answer answer = journal.answer(
                    request.method, QUrl(QString::fromUtf8(request.target)), request.headers, request.body);
                return ScriptedReply::json(answer.status, answer.body);
            }
            return ScriptedReply::json(404, R"({"message":"not found"})");
        });
    }

    FakeHttpServer server;
    FakeProxyJournal journal { uuid, scope, token };
};

// Uses the product's real client factory so every call goes over HTTP to the proxy. Every other
// dependency is a fake, and the outbox is passed in from the test.
std::shared_ptr<AppController> appOver(const std::shared_ptr<ProxyJournalOutbox>& outbox)
{
    AppDependencies dependencies;
    dependencies.clientFactory = defaultClientFactory();
    dependencies.profileStore = std::make_shared<SecureProfileStore>(std::make_shared<FakeKeyValueStore>());
    dependencies.cloudVault = std::make_shared<FakeCloudVault>();
    dependencies.historyStore = std::make_shared<FakeVoucherHistoryStore>();
    dependencies.proxyJournalOutbox = outbox;
    auto environment = std::make_shared<FakeEnvironment>();
    environment->variables.insert(QStringLiteral("USERNAME"), QStringLiteral("ana"));
    dependencies.environment = environment;
    return AppController::create(std::move(dependencies));
}

} // namespace

class ProxyJournalHttpTest : public QObject {
    Q_OBJECT
private slots:
    void recordedVouchersComeBackThroughTheJournal()
    {
        Proxy proxy;
        QVERIFY(proxy.server.listen());
        QTemporaryDir dir;
        auto queues = std::make_shared<FakeKeyValueStore>();
        auto outbox = ProxyJournalOutbox::create(
            std::make_shared<FakeKeyValueStore>(), queues, dir.filePath(QStringLiteral("journal-key.lock")));
        auto app = appOver(outbox);
        runTask(app->connect(proxy.server.url(), token, true, QStringLiteral("Proxy")));
        QVERIFY(!app->state().error);
        runTask(app->setProxyJournalSync(true));
        // Waits for the first voucher load to end before recording, so history is written against
        // a connected and loaded app.
        QVERIFY(spinUntil([&] { return !app->state().loadingVouchers; }));
        QVERIFY(!app->state().error);

        // Another device wrote a full page before this one records two vouchers.
        proxy.journal.addEvents(100);
        Voucher first;
        first.id = QStringLiteral("v1");
        first.code = QStringLiteral("1234567890");
        Voucher second;
        second.id = QStringLiteral("v2");
        second.code = QStringLiteral("0987654321");
        app->recordHistory(VoucherHistoryAction::created, { first, second });
        // Recording two vouchers at once produces a single POST that carries both entries.
        QVERIFY(spinUntil([&] { return proxy.journal.posted.size() == 1; }));

        // Keeps only the POSTs, so the check below shows that exactly one upload happened.
        const auto posts = [&] {
            QList<RecordedRequest> found;
            for (const RecordedRequest& request : proxy.server.requests()) {
                if (request.method == "POST")
                    found.append(request);
            }
            return found;
        }();
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].header("X-Journal-Scope"), std::optional<QByteArray>(scope.toUtf8()));
        QCOMPARE(posts[0].header("X-API-KEY"), std::optional<QByteArray>(token.toUtf8()));
        const Json body = *json::parse(QString::fromUtf8(posts[0].body));
        QCOMPARE(body["entries"].size(), std::size_t(2));
        const Json& entry = body["entries"][0];
        QCOMPARE(json::fromStd(entry["site"].get<std::string>()), QStringLiteral("default"));
        QCOMPARE(json::fromStd(entry["action"].get<std::string>()), QStringLiteral("created"));
        QCOMPARE(json::fromStd(entry["code"].get<std::string>()), QStringLiteral("1234567890"));
        // Each entry has a time and an id but no "name" field.
        QVERIFY(entry.contains("at") && entry.contains("id") && !entry.contains("name"));

        FakeTimers timers;
        // Fake timers let the test start each sync pass with tick() instead of waiting on real
        // time.
        auto sync = ProxyJournalController::create(app, nullptr, timers.factory());
        sync->build();
        QVERIFY(spinUntil([&] { return sync->state().phase == CloudSyncPhase::synced; }));
        // The first read starts at 0 and returns the 100 foreign events. The second starts at 100
        // and returns the two new entries, making 102 in total, with the last code "0987654321".
        QCOMPARE(proxy.journal.reads, (QList<qint64> { 0, 100 }));
        QCOMPARE(sync->state().journal.size(), 102);
        QCOMPARE(sync->state().journal.last().value("code", std::string()), std::string("0987654321"));

        // The proxy refuses this device from now on: the passes stop until a retry.
        proxy.journal.failStatus = 403;
        // The pass started by this tick receives a 403 and leaves the controller in the denied
        // phase.
        timers.tick();
        QVERIFY(spinUntil([&] { return sync->state().phase == CloudSyncPhase::denied; }));
        // Records the request count. The next tick plus a 50ms wait must leave it unchanged, which
        // shows that passes stop while denied.
        const qsizetype requests = proxy.server.requests().size();
        timers.tick();
        QTest::qWait(50);
        QCOMPARE(proxy.server.requests().size(), requests);
        proxy.journal.failStatus.reset();
        // After the refusal is lifted, a retry syncs again and the journal still holds 102
        // entries, so nothing was added twice.
        runTask(sync->retry());
        QCOMPARE(sync->state().phase, CloudSyncPhase::synced);
        QCOMPARE(sync->state().journal.size(), 102);

        // The sync controller is disposed before the app it was created over.
        sync->dispose();
        app->dispose();
    }
};

QTEST_GUILESS_MAIN(ProxyJournalHttpTest)
#include "tst_proxy_journal_http.moc"
