// The live journal over the fake cloud service's event stream: the initial read, hints and page
// reads, the stream's refusals and limits, the quiet end after a permission change, cancelling,
// and the subscription's contract (nothing fires before start()).

#include "async/timeout_failure.h"
#include "cloud/cloud_exception.h"
#include "cloud/journal_subscription.h"
#include "models/errors.h"
#include "support/journal_vault.h"
#include "support/run_task.h"
#include "support/same_json.h"
#include "support/spin_until.h"

#include <QTest>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// What a subscription gave its listener.
struct Listener {
    // The lambdas capture this, so the Listener must stay at one address while the subscription
    // can emit. Using the subscription as the context object cuts the connections when it is
    // destroyed.
    explicit Listener(std::shared_ptr<JournalSubscription> watched)
        : subscription(std::move(watched))
    {
        QObject::connect(subscription.get(), &JournalSubscription::delivered, subscription.get(),
            [this](QList<Json> journal) { deliveries.append(journal); });
        QObject::connect(subscription.get(), &JournalSubscription::failed, subscription.get(),
            [this](std::exception_ptr failure) { failures.append(failure); });
        QObject::connect(subscription.get(), &JournalSubscription::ended, subscription.get(), [this] { ++ends; });
    }

    // Closed means a failure was reported or ended fired, the two ways the tests see a
    // subscription stop.
    bool closed() const { return !failures.isEmpty() || ends > 0; }
    // The failure as text: a CloudException's code, "timeout", or a format error's message.
    QString failure() const
    {
        // Only the first failure is turned into text; an exception of any other type reads as
        // "other".
        if (failures.isEmpty())
            return QString();
        try {
            std::rethrow_exception(failures.first());
        } catch (const CloudException& failure) {
            return failure.code();
        } catch (const TimeoutFailure&) {
            return QStringLiteral("timeout");
        } catch (const FormatException& failure) {
            return QString::fromUtf8(failure.what());
        } catch (...) {
            return QStringLiteral("other");
        }
    }

    std::shared_ptr<JournalSubscription> subscription;
    QList<QList<Json>> deliveries;
    QList<std::exception_ptr> failures;
    int ends = 0;
};

// Header and idle limits of 300 ms keep the timeout rows short; the fake's 100 ms keep-alives stay
// well inside them.
HttpCloudVault::Options quickLimits()
{
    HttpCloudVault::Options options;
    options.streamHeaderLimit = 300ms;
    options.streamIdleLimit = 300ms;
    return options;
}

} // namespace

class JournalSubscriptionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeCloudService> fake;

    // Counts the journal page requests the fake has received.
    int pageReads() const { return fake->count(pagesRoute); }

private slots:
    // QTest runs init before every test function and every data row, so each starts with a fresh
    // fake service.
    void init()
    {
        fake = std::make_unique<FakeCloudService>();
        seedJournalProfile(*fake);
    }
    void cleanup() { fake.reset(); }

    void theInitialReadIsDeliveredOnce()
    {
        // 250 entries that take three page reads still reach the listener as one delivery.
        for (int i = 0; i < 250; ++i)
            postElsewhere(*fake, voucherEntry("created", QStringLiteral("v-%1").arg(i)));
        JournalDevice device(*fake);
        Listener listener(device.vault->watchJournal(device.binding));
        listener.subscription->start();
        QVERIFY(spinUntil([&] { return listener.deliveries.size() == 1; }));
        // The wait gives any second delivery time to arrive, so the next check can show there was
        // only one.
        QTest::qWait(100);
        QCOMPARE(listener.deliveries.size(), 1);
        QCOMPARE(listener.deliveries.first().size(), 250);
        QCOMPARE(pageReads(), 3);
        QVERIFY(!listener.closed());

        // Picks the first request to the event stream path; if none came, an empty request makes
        // the checks below fail.
        const RecordedRequest stream = [&] {
            for (const RecordedRequest& request : fake->server().requests()) {
                if (request.path().endsWith("/events/stream"))
                    return request;
            }
            return RecordedRequest();
        }();
        QCOMPARE(stream.method, QByteArray("GET"));
        QCOMPARE(stream.header("Authorization"), std::optional<QByteArray>("Bearer " + journalVectorToken.toUtf8()));
        QCOMPARE(stream.header("Accept"), std::optional<QByteArray>("text/event-stream"));
    }

    void anotherDevicesEventIsReadAfterItsHint()
    {
        postElsewhere(*fake, voucherEntry("created", "v-1"));
        JournalDevice device(*fake);
        Listener listener(device.vault->watchJournal(device.binding));
        listener.subscription->start();
        QVERIFY(spinUntil([&] { return listener.deliveries.size() == 1; }));
        QCOMPARE(pageReads(), 1);

        JournalDevice other(*fake);
        runTask(other.vault->record(other.binding, { voucherEntry("revoked", "v-1") }));
        QVERIFY(spinUntil([&] { return listener.deliveries.size() == 2; }));
        const QList<Json>& journal = listener.deliveries.last();
        QCOMPARE(journal.size(), 2);
        QVERIFY(sameJson(journal.last(), voucherEntry("revoked", "v-1")));
        // The initial read, the other device's catch-up and one page after the hint.
        QCOMPARE(pageReads(), 3);

        // A hint that is not ahead of what was read asks nothing.
        fake->writeToStreams(journalVectorId, "event: journal\ndata: 2\n\nevent: journal\ndata: 1\n\n");
        // Leaves time for any page read that a stale hint might start.
        QTest::qWait(150);
        QCOMPARE(pageReads(), 3);
        QCOMPARE(listener.deliveries.size(), 2);
        QVERIFY(!listener.closed());
    }

    void theStreamFails_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        // The second column is what Listener::failure() should return: a service code, "timeout",
        // or a parser message.
        QTest::newRow("a hint ahead of the stored events") << "ahead"
                                                           << "stale_journal_stream";
        QTest::newRow("the service closes the stream") << "close"
                                                       << "journal_stream_closed";
        QTest::newRow("a hint the parser refuses") << "junk"
                                                   << "Invalid journal cursor";
        QTest::newRow("no byte within the idle limit") << "silence"
                                                       << "timeout";
        QTest::newRow("no headers within their limit") << "no headers"
                                                       << "timeout";
        QTest::newRow("status 201") << "201"
                                    << "http_201";
        QTest::newRow("status 401") << "401"
                                    << "http_401";
        QTest::newRow("a redirect") << "302"
                                    << "http_302";
        QTest::newRow("a JSON reply") << "json"
                                      << "invalid_journal_stream";
        QTest::newRow("the catch-up read fails") << "pages"
                                                 << "http_500";
    }
    void theStreamFails()
    {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        // With no keep-alives, the stream is silent and the 300 ms idle limit fires; 100 ms
        // keep-alives hold every other row open.
        fake->streamOptions.keepAlive = how == u"silence" ? 0ms : 100ms;
        // Holding the route keeps headers from ever arriving, so the header limit fires.
        if (how == u"no headers")
            fake->hold(streamRoute);
        // The row name doubles as the status code: "201" gives 201.
        if (how == u"201" || how == u"401")
            fake->streamOptions.status = how.toInt();
        if (how == u"302")
            fake->fail(streamRoute, fake->redirectTo(QStringLiteral("/v1/info")));
        if (how == u"json")
            fake->streamOptions.contentType = "application/json";
        if (how == u"pages")
            fake->fail(pagesRoute, FakeCloudService::status(500));

        JournalDevice device(*fake, quickLimits());
        Listener listener(device.vault->watchJournal(device.binding));
        listener.subscription->start();
        // Only these four rows get an open stream and the initial delivery; the other rows fail
        // before anything is delivered.
        const bool opens = how == u"ahead" || how == u"close" || how == u"junk" || how == u"silence";
        if (opens) {
            QVERIFY(spinUntil([&] { return listener.deliveries.size() == 1; }));
            QCOMPARE(fake->openStreamCount(journalVectorId), 1);
        }
        // A hint of 5, while the seeded journal holds fewer events, is expected to fail as stale.
        if (how == u"ahead")
            fake->writeToStreams(journalVectorId, "event: journal\ndata: 5\n\n");
        if (how == u"close")
            fake->closeStreams(journalVectorId);
        if (how == u"junk")
            fake->writeToStreams(journalVectorId, "event: journal\ndata: five\n\n");
        QVERIFY(spinUntil([&] { return listener.closed(); }));
        QCOMPARE(listener.failure(), expected);
        // A failure is never followed by ended, and no delivery comes after the initial one.
        QCOMPARE(listener.ends, 0);
        QCOMPARE(listener.deliveries.size(), opens ? 1 : 0);
        // However it failed, the stream's connection is gone.
        QVERIFY(spinUntil([&] { return fake->openStreamCount(journalVectorId) == 0; }));
    }

    // Nine keep-alives in 900 ms, three times the idle limit, keep the stream open, and a new
    // event still comes through afterwards.
    void keepAlivesHoldAQuietStreamOpen()
    {
        fake->streamOptions.keepAlive = 100ms;
        JournalDevice device(*fake, quickLimits());
        Listener listener(device.vault->watchJournal(device.binding));
        listener.subscription->start();
        QVERIFY(spinUntil([&] { return listener.deliveries.size() == 1; }));
        QTest::qWait(900);
        QVERIFY(!listener.closed());
        postElsewhere(*fake, voucherEntry("created", "v-1"));
        QVERIFY(spinUntil([&] { return listener.deliveries.size() == 2; }));
    }

    void switchingJournalSyncOffEndsTheStreamQuietly()
    {
        JournalDevice device(*fake);
        Listener listener(device.vault->watchJournal(device.binding));
        listener.subscription->start();
        QVERIFY(spinUntil([&] { return listener.deliveries.size() == 1; }));
        // After log sync is switched off, the next event ends the subscription with ended alone:
        // no failure, no page read and no new delivery.
        runTask(device.vault->setLogSyncEnabled(device.binding, false));
        const int reads = pageReads();
        postElsewhere(*fake, voucherEntry("created", "v-1"));
        QVERIFY(spinUntil([&] { return listener.closed(); }));
        QCOMPARE(listener.ends, 1);
        QVERIFY(listener.failures.isEmpty());
        QCOMPARE(pageReads(), reads);
        QCOMPARE(listener.deliveries.size(), 1);
        QVERIFY(spinUntil([&] { return fake->openStreamCount(journalVectorId) == 0; }));
    }

    void cancellingSilencesTheSubscription_data()
    {
        QTest::addColumn<bool>("byClose");
        QTest::newRow("cancel") << false;
        QTest::newRow("the vault closes") << true;
    }
    void cancellingSilencesTheSubscription()
    {
        QFETCH(bool, byClose);
        JournalDevice device(*fake);
        Listener listener(device.vault->watchJournal(device.binding));
        listener.subscription->start();
        QVERIFY(spinUntil([&] { return listener.deliveries.size() == 1; }));
        // Closing the vault and cancelling must silence the subscription the same way: no new
        // delivery for a later event and no closing signal.
        if (byClose)
            device.vault->close();
        else
            listener.subscription->cancel();
        QVERIFY(spinUntil([&] { return fake->openStreamCount(journalVectorId) == 0; }));
        postElsewhere(*fake, voucherEntry("created", "v-1"));
        QTest::qWait(150);
        // The subscription still stops running, even though it reports nothing.
        QVERIFY(spinUntil([&] { return !listener.subscription->isRunning(); }));
        QCOMPARE(listener.deliveries.size(), 1);
        QVERIFY(!listener.closed());
    }

    // Cancelling while the stream's headers are held stops within a second; no page was read,
    // since the stream never opened.
    void cancellingBeforeTheHeadersStopsAtOnce()
    {
        fake->hold(streamRoute);
        JournalDevice device(*fake);
        Listener listener(device.vault->watchJournal(device.binding));
        listener.subscription->start();
        QVERIFY(spinUntil([&] { return fake->heldCount(streamRoute) == 1; }));
        listener.subscription->cancel();
        QVERIFY(spinUntil([&] { return !listener.subscription->isRunning(); }, 1000));
        QVERIFY(!listener.closed());
        QCOMPARE(pageReads(), 0);
    }

    // The failure waits for start(): nothing fires in the 50 ms before it, and afterwards no
    // request reaches the server at all.
    void withoutJournalSyncItFailsOnlyOnceStarted()
    {
        JournalDevice device(*fake);
        Listener listener(device.vault->watchJournal(journalBinding(fake->url(), false)));
        QTest::qWait(50);
        QVERIFY(!listener.closed());
        listener.subscription->start();
        QVERIFY(spinUntil([&] { return listener.closed(); }));
        QCOMPARE(listener.failure(), QStringLiteral("sync_disabled"));
        QCOMPARE(fake->server().requests().size(), 0);
    }
};

QTEST_GUILESS_MAIN(JournalSubscriptionTest)
#include "tst_journal_subscription.moc"
