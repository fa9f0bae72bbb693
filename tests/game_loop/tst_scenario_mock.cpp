/*
 * Tests the scenario's mock HTTP transports and fake discovery. happyPath answers known
 * integration API paths with fixed JSON and gives 404 for the rest. failingReply refuses every
 * request with 401. fakeDiscovery returns sampleDevices(). Each of them answers only after a delay
 * the tests bound from below. The later tests put a real UnifiClient on a FunctionTransport over
 * each mock and check that it parses the replies and errors.
 */
#include "api/function_transport.h"
#include "api/unifi_client.h"
#include "api/unifi_error.h"
#include "game_loop/scenario_launch.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <QTest>

using namespace game_loop;
using namespace std::chrono_literals;
using testsupport::runTask;

namespace {

// Routes are tested as paths appended to this base.
const QString kBase = QStringLiteral("https://192.168.1.1/proxy/network/integration/v1");

const QByteArray kSites = R"({"data":[{"id":"s1","name":"Main site"},{"id":"s2","name":"Terrace site"}]})";
const QByteArray kCreated
    = R"({"data":[{"id":"new1","code":"4031760829","name":"Guest WiFi","timeLimitMinutes":60,"authorizedGuestLimit":1}]})";
// v3 carries "expired" and no guest count, unlike the other two vouchers.
const QByteArray kListed = R"({"data":[{"id":"v1","code":"7303940586","name":"Guest WiFi","timeLimitMinutes":60,)"
                           R"("authorizedGuestLimit":1,"authorizedGuestCount":0},{"id":"v2","code":"8150627394",)"
                           R"("name":"Conference room","timeLimitMinutes":1440,"authorizedGuestLimit":5,)"
                           R"("authorizedGuestCount":2},{"id":"v3","code":"2946071835","name":"Day pass",)"
                           R"("timeLimitMinutes":480,"expired":true}]})";
const QByteArray kWifi = R"({"data":[{"id":"w1","name":"Guest WiFi","is_guest":true},{"id":"w2","name":"Staff"}]})";

HttpRequest request(const char* method, const QString& url)
{
    HttpRequest r;
    r.method = method;
    r.url = QUrl(url);
    return r;
}

// failing selects failingReply in place of happyPath as the transport's function.
std::shared_ptr<UnifiClient> client(bool failing)
{
    return UnifiClient::create(QStringLiteral("x"), QStringLiteral("192.168.1.1"), nullptr,
        std::make_shared<FunctionTransport>(failing ? failingReply : happyPath));
}

QStringList ids(const QList<Voucher>& vouchers)
{
    QStringList out;
    for (const Voucher& v : vouchers)
        out.append(v.id);
    return out;
}

} // namespace

class ScenarioMockTest : public QObject {
    Q_OBJECT
private slots:
    void theRoutesAnswerByPath_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("sites") << QByteArray("GET") << "/sites" << 200 << kSites;
        // The query string does not stop the path from matching the voucher list.
        QTest::newRow("a voucher page") << QByteArray("GET") << "/sites/s1/hotspot/vouchers?limit=1000&offset=0" << 200
                                        << kListed;
        QTest::newRow("a create") << QByteArray("POST") << "/sites/s1/hotspot/vouchers" << 200 << kCreated;
        // A revoke answers 200 with an empty body.
        QTest::newRow("a revoke") << QByteArray("DELETE") << "/sites/s1/hotspot/vouchers/v1" << 200 << QByteArray();
        QTest::newRow("the WiFi broadcasts") << QByteArray("GET") << "/sites/s1/wifi/broadcasts" << 200 << kWifi;
        // Only the broadcasts path answers under wifi; other paths there, and unknown ones, get
        // 404 with an empty body.
        QTest::newRow("another WiFi path") << QByteArray("GET") << "/sites/s1/wifi/networks" << 404 << QByteArray();
        QTest::newRow("the WLAN configuration") << QByteArray("GET") << "/sites/s1/wlans" << 404 << QByteArray();
        QTest::newRow("the proxy's information") << QByteArray("GET") << "/proxy/info" << 404 << QByteArray();
    }
    void theRoutesAnswerByPath()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QElapsedTimer clock;
        clock.start();
        const HttpResponse response = runTask(happyPath(request(method.constData(), kBase + path)));
        // Every route takes at least 150 ms.
        QVERIFY2(clock.elapsed() >= 150, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(response.status, status);
        QCOMPARE(response.body, body);
        const HttpHeaders json { { "content-type", "application/json" } };
        // The JSON content type is sent only with a body; empty replies carry no headers.
        QCOMPARE(response.headers, body.isEmpty() ? HttpHeaders() : json);
    }

    void theFailingMockRefusesEverything()
    {
        QElapsedTimer clock;
        clock.start();
        // Even a known path is refused.
        const HttpResponse response = runTask(failingReply(request("GET", kBase + "/sites")));
        QVERIFY(clock.elapsed() >= 150);
        QCOMPARE(response.status, 401);
        QCOMPARE(response.body, R"({"message":"Invalid API key for this controller"})");
        QCOMPARE(response.headers, (HttpHeaders { { "content-type", "application/json" } }));
    }

    void theRealClientReadsTheMock()
    {
        const auto c = client(false);
        runTask(c->verify());
        QCOMPARE(runTask(c->listSites()).size(), 2);
        const QList<Voucher> listed = runTask(c->listVouchers("s1"));
        QCOMPARE(ids(listed), (QStringList { "v1", "v2", "v3" }));
        // The second voucher's count of 2 comes straight from the listing.
        QCOMPARE(listed.at(1).authorizedGuestCount, 2);
        CreateVoucherRequest create;
        create.name = "Guest WiFi";
        create.timeLimitMinutes = 60;
        // Creating returns the created vouchers as a list, here only "new1".
        QCOMPARE(ids(runTask(c->createVoucher("s1", create))), QStringList { "new1" });
        runTask(c->deleteVoucher("s1", "v1"));
        // Both networks come back, including "Staff"; the guest flag is read from is_guest.
        const QList<WifiNetwork> wifi = runTask(c->listGuestWifi("s1"));
        QCOMPARE(wifi.size(), 2);
        QCOMPARE(wifi.at(0).id, "w1");
        QVERIFY(wifi.at(0).guest);
        QCOMPARE(wifi.at(1).name, "Staff");
        c->close();
    }

    void theFailingClientCannotConnect()
    {
        const auto c = client(true);
        try {
            // verify must throw, so reaching QFAIL means the 401 was not turned into an error.
            runTask(c->verify());
            QFAIL("verify passed");
        } catch (const UnifiException& failure) {
            // The message is the one inside the reply's JSON, and the status code is kept.
            QCOMPARE(failure.message(), "Invalid API key for this controller");
            QCOMPARE(failure.statusCode(), 401);
        }
        c->close();
    }

    void discoveryTakesItsTimeWhateverTheLimit_data()
    {
        QTest::addColumn<int>("timeout");
        // −1 stands for no timeout at all.
        QTest::newRow("none") << -1;
        QTest::newRow("10 ms") << 10;
    }
    void discoveryTakesItsTimeWhateverTheLimit()
    {
        QFETCH(int, timeout);
        QElapsedTimer clock;
        clock.start();
        const QList<Discovered> found = runTask(fakeDiscovery(
            timeout < 0 ? std::nullopt : std::optional<std::chrono::milliseconds>(std::chrono::milliseconds(timeout))));
        // At least 600 ms pass even when the limit is 10 ms, so the timeout does not cut discovery
        // short.
        QVERIFY2(clock.elapsed() >= 600, qPrintable(QString::number(clock.elapsed())));
        // The devices are the same as sampleDevices() returns.
        QCOMPARE(found, sampleDevices());
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0).address, "192.168.1.1");
        QCOMPARE(found.at(1).model, "U6-Lite");
    }
};

QTEST_GUILESS_MAIN(ScenarioMockTest)
#include "tst_scenario_mock.moc"
