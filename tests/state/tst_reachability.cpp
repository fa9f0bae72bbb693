/*
 * Tests the registry that gives out one reachability notifier per target and probes it with GET
 * /sites through a client from the given factory. A notifier starts as checking, becomes reachable
 * after a 2xx reply, and becomes unreachable after an error status, a reply slower than the
 * time-out, or a refused certificate. The options pair is an interval followed by a probe
 * time-out, so the slow case runs with { 60s, 200ms }. Further tests cover a paused and resumed
 * lifecycle, dropping and restoring saved targets, and disposal, which closes clients and ignores
 * late replies.
 */
#include "api/client_factory.h"
#include "state/app_lifecycle.h"
#include "state/reachability_registry.h"

#include "support/expect_failure.h"
#include "support/fake_controller.h"
#include "support/fake_http_server.h"
#include "support/run_task.h"
#include "support/spin_until.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using testsupport::FakeController;
using testsupport::spinUntil;

namespace {

// Target c1 has address "c1", key "key-1" and no pinned fingerprint; the fake controller answers
// requests for "c1".
const ReachabilityTarget c1 { QStringLiteral("c1"), QStringLiteral("key-1"), std::nullopt };

} // namespace

class ReachabilityTest : public QObject {
    Q_OBJECT
private slots:
    void statusOfOneProbe_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("slow");
        QTest::addColumn<ReachabilityStatus>("expected");
        QTest::newRow("2xx") << 200 << false << ReachabilityStatus::reachable;
        QTest::newRow("revoked key") << 401 << false << ReachabilityStatus::unreachable;
        QTest::newRow("server error") << 500 << false << ReachabilityStatus::unreachable;
        QTest::newRow("slower than the time-out") << 200 << true << ReachabilityStatus::unreachable;
    }
    void statusOfOneProbe()
    {
        QFETCH(int, status);
        QFETCH(bool, slow);
        QFETCH(ReachabilityStatus, expected);
        FakeController fake;
        fake.on("c1", "/sites", FakeController::Reply::json(status, "{\"data\":[]}"));
        if (slow)
            fake.hold("c1", "/sites");
        AppLifecycle lifecycle;
        // A 60s interval allows only the first probe during the test, so exactly one request is
        // expected below.
        ReachabilityRegistry registry(fake.factory(), &lifecycle, { 60s, 200ms });

        auto notifier = registry.notifier(c1);
        QCOMPARE(notifier->status(), ReachabilityStatus::checking);
        QVERIFY(spinUntil([&] { return notifier->status() != ReachabilityStatus::checking; }));
        QCOMPARE(notifier->status(), expected);
        QCOMPARE(fake.requests, QStringList({ "GET c1 /sites" }));
        // Releases the held reply so it is not left pending when the fake goes away.
        fake.releaseAll();
    }

    void aTickDuringAProbeSendsNothing()
    {
        FakeController fake;
        fake.on("c1", "/sites", FakeController::Reply::json(200, "{\"data\":[]}"));
        fake.hold("c1", "/sites");
        // With a 20ms interval, the 150ms wait spans several ticks. The held probe still allows
        // only one request, and the next tick after release sends the second one.
        ReachabilityRegistry registry(fake.factory(), nullptr, { 20ms, 5s });
        auto notifier = registry.notifier(c1);
        QTest::qWait(150);
        QCOMPARE(fake.requests.size(), 1);
        fake.release("c1", "/sites");
        QVERIFY(spinUntil([&] { return notifier->status() == ReachabilityStatus::reachable; }));
        QVERIFY(spinUntil([&] { return fake.requests.size() >= 2; }));
    }

    void equalTargetsShareOneNotifierAndClient()
    {
        FakeController fake;
        ReachabilityRegistry registry(fake.factory(), nullptr, { 60s, 5s });
        auto first = registry.notifier(c1);
        auto same = registry.notifier(ReachabilityTarget { "c1", "key-1", std::nullopt });
        auto otherKey = registry.notifier(ReachabilityTarget { "c1", "key-2", std::nullopt });
        auto pinned = registry.notifier(ReachabilityTarget { "c1", "key-1", QStringLiteral("ab") });
        QCOMPARE(first.get(), same.get());
        QVERIFY(otherKey.get() != first.get());
        QVERIFY(pinned.get() != first.get());
        // Targets are equal only when address, key and pin all match, so these four reads create
        // three clients.
        QCOMPARE(fake.clients.size(), 3);
        // The third client belongs to the pinned target and carries its fingerprint "ab".
        QCOMPARE(fake.pins.at(2)->pinnedFingerprint(), std::optional<QString>("ab"));
    }

    void resumeProbesAtOnce()
    {
        FakeController fake;
        fake.on("c1", "/sites", FakeController::Reply::json(200, "{\"data\":[]}"));
        AppLifecycle lifecycle;
        ReachabilityRegistry registry(fake.factory(), &lifecycle, { 60s, 5s });
        auto notifier = registry.notifier(c1);
        QVERIFY(spinUntil([&] { return notifier->status() == ReachabilityStatus::reachable; }));
        // Pausing sends nothing. Resuming probes at once instead of waiting out the 60s interval,
        // which raises the count from 1 to 2.
        lifecycle.report(AppLifecycle::State::paused);
        QCOMPARE(fake.requests.size(), 1);
        lifecycle.report(AppLifecycle::State::resumed);
        QCOMPARE(fake.requests.size(), 2);
    }

    void aRefusedCertificateIsUnreachableBeforeTheKeyIsSent()
    {
        testsupport::FakeTlsServer server;
        QVERIFY(server.listen());
        ReachabilityRegistry registry(defaultClientFactory(), nullptr, { 60s, 5s });
        // A pin of 64 zeros does not match the server's certificate. The handshake starts, but no
        // HTTP request follows, so the key is never sent.
        const ReachabilityTarget target { server.url(), QStringLiteral("secret-key"), QString(64, QLatin1Char('0')) };
        auto notifier = registry.notifier(target);
        QVERIFY(spinUntil([&] { return notifier->status() != ReachabilityStatus::checking; }));
        QCOMPARE(notifier->status(), ReachabilityStatus::unreachable);
        QVERIFY(server.handshakesStarted() >= 1);
        QVERIFY(server.requests().isEmpty());
    }

    void aTargetNoLongerSavedStopsSendingItsKey()
    {
        FakeController fake;
        fake.on("c1", "/sites", FakeController::Reply::json(200, "{\"data\":[]}"));
        AppLifecycle lifecycle;
        ReachabilityRegistry registry(fake.factory(), &lifecycle, { 30ms, 5s });
        auto notifier = registry.notifier(c1);
        QVERIFY(spinUntil([&] { return notifier->status() == ReachabilityStatus::reachable; }));

        // With no saved targets the client is closed. Ticks and a resume then send nothing, yet
        // the notifier stays cached with its last status.
        registry.setSavedTargets({});
        QVERIFY(fake.clients.first()->isClosed());
        const qsizetype sent = fake.requests.size();
        lifecycle.report(AppLifecycle::State::paused);
        lifecycle.report(AppLifecycle::State::resumed);
        QTest::qWait(120);
        QCOMPARE(fake.requests.size(), sent);
        QCOMPARE(registry.notifier(c1).get(), notifier.get());
        QCOMPARE(notifier->status(), ReachabilityStatus::reachable);

        registry.setSavedTargets({ c1 });
        // Saving the target again builds a new client, and probing starts again.
        QCOMPARE(fake.clients.size(), 2);
        QVERIFY(spinUntil([&] { return fake.requests.size() > sent; }));
    }

    void disposalClosesTheClientAndDropsALateResult()
    {
        FakeController fake;
        fake.on("c1", "/sites", FakeController::Reply::json(200, "{\"data\":[]}"));
        fake.hold("c1", "/sites");
        ReachabilityRegistry registry(fake.factory(), nullptr, { 60s, 5s });
        auto notifier = registry.notifier(c1);
        // Waits until the probe is actually held, so disposal happens while a reply is still
        // outstanding.
        QVERIFY(spinUntil([&] { return fake.waiting() == 1; }));
        registry.dispose();
        QVERIFY(fake.clients.first()->isClosed());
        fake.releaseAll();
        QTest::qWait(50);
        // The reply released after disposal is dropped, so the status stays checking.
        QCOMPARE(notifier->status(), ReachabilityStatus::checking);
        QCOMPARE(reachabilityStatusText(notifier->status()), QStringLiteral("ReachabilityStatus.checking"));
    }
};

QTEST_GUILESS_MAIN(ReachabilityTest)
#include "tst_reachability.moc"
