// The controller client's operations: URLs, status and list rules, the integration API against a
// fake controller on 127.0.0.1, and the console login for WiFi pass phrases.

#include "api/function_transport.h"
#include "api/json_format_error.h"
#include "api/unifi_client.h"
#include "async/with_timeout.h"
#include "support/expect_failure.h"
#include "support/fake_http_server.h"

#include <QElapsedTimer>
#include <QTest>

#include <qcoro/qcorotimer.h>

using testsupport::expectFailure;
using testsupport::FakeHttpServer;
using testsupport::RecordedRequest;
using testsupport::runTask;
using testsupport::ScriptedReply;

namespace {

// Builds a {"data":[...]} page of count vouchers whose ids are consecutive decimal strings
// starting at firstId. For example, (3, 1000) gives ids "1000", "1001" and "1002". Pages built
// from a running offset therefore end with the id total-1, which the paging test checks.
QByteArray vouchersPage(int count, int firstId)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({ { "id", std::to_string(firstId + i) }, { "code", "1234567890" } });
    return QByteArray::fromStdString(Json { { "data", list } }.dump());
}

// Bare response with only a status and body and no headers, enough for the static parsing helpers,
// which need no server.
HttpResponse answer(int status, QByteArray body)
{
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

// Answers 200 with "[]" only after 600 ms. That is past a 100 ms deadline but well inside a 5000
// ms one, so one function serves both sides of the deadline test.
QCoro::Task<HttpResponse> answerLate(HttpRequest)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(600));
    co_return answer(200, "[]");
}

// Throws TransportFailure naming the request's host. The unreachable co_return makes this a
// coroutine, so the throw happens inside the coroutine body and reaches the caller through the
// returned task.
QCoro::Task<HttpResponse> refuse(HttpRequest request)
{
    throw TransportFailure(QStringLiteral("Host %1 not found").arg(request.url.host()));
    co_return HttpResponse();
}

// A JSON Web Token whose payload is the given bytes.
QString jwtWithPayload(const QByteArray& payload)
{
    // The first and third segments are fixed; tests vary only the middle one, which is base64url
    // without padding.
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.")
        + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + QStringLiteral(".c2ln");
}

} // namespace

// Lets std::optional columns be declared with QTest::addColumn and read back with QFETCH.
Q_DECLARE_METATYPE(std::optional<QByteArray>)
Q_DECLARE_METATYPE(std::optional<QString>)

class UnifiClientTest : public QObject {
    Q_OBJECT

    FakeHttpServer server;

    // Each call makes a new client with API key "key-123" aimed at the fake server. The suffix
    // imitates a path typed after the address, such as "/unifi".
    std::shared_ptr<UnifiClient> client(const QString& suffix = QString())
    {
        return UnifiClient::create(QStringLiteral("key-123"), server.url() + suffix);
    }

private slots:
    // The server listens once for the whole test case, and every client built later takes its url
    // from it.
    void initTestCase() { QVERIFY(server.listen()); }
    // Tests count and index server.requests() from zero and script replies from scratch, which
    // relies on reset clearing what earlier tests left.
    void init() { server.reset(); }

    void addresses_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("sites");
        QTest::addColumn<QString>("login");
        QTest::newRow("bare address") << "192.168.1.1"
                                      << "https://192.168.1.1"
                                      << "https://192.168.1.1/proxy/network/integration/v1/sites"
                                      << "https://192.168.1.1/api/auth/login";
        QTest::newRow("scheme and port kept") << " http://10.0.0.50:8080/// "
                                              << "http://10.0.0.50:8080"
                                              << "http://10.0.0.50:8080/proxy/network/integration/v1/sites"
                                              << "http://10.0.0.50:8080/api/auth/login";
        QTest::newRow("typed prefix") << "gw.lan/unifi/"
                                      << "https://gw.lan/unifi"
                                      << "https://gw.lan/unifi/proxy/network/integration/v1/sites"
                                      << "https://gw.lan/api/auth/login";
    }
    // base is always root plus the integration prefix, and uri appends to base.
    void addresses()
    {
        QFETCH(QString, host);
        QFETCH(QString, root);
        QFETCH(QString, sites);
        QFETCH(QString, login);
        auto client = UnifiClient::create(QStringLiteral("k"), host);
        QCOMPARE(client->root().toString(), root);
        QCOMPARE(client->base().toString(), root + QStringLiteral("/proxy/network/integration/v1"));
        QCOMPARE(client->uri(QStringLiteral("/sites")).toString(), sites);
        QCOMPARE(client->rootUri(QStringLiteral("/api/auth/login")).toString(), login);
        // A '?' in a rootUri path starts a real query instead of being percent-encoded into the
        // path.
        QCOMPARE(client->rootUri(QStringLiteral("/proxy/info?x=1")).query(), QStringLiteral("x=1"));
    }

    // toString puts the status in parentheses only when one is given, and what() returns the same
    // text as toString.
    void textForms()
    {
        QCOMPARE(unifiErrorCodeText(UnifiErrorCode::noWifiEndpoint), QStringLiteral("UnifiErrorCode.noWifiEndpoint"));
        QCOMPARE(UnifiException(QStringLiteral("Boom"), UnifiErrorCode::http).toString(),
            QStringLiteral("UnifiException: Boom"));
        const UnifiException withStatus(QStringLiteral("Boom"), UnifiErrorCode::http, 500);
        QCOMPARE(withStatus.toString(), QStringLiteral("UnifiException(500): Boom"));
        QCOMPARE(QByteArray(withStatus.what()), QByteArray("UnifiException(500): Boom"));
    }

    // A non-null "message" of any scalar type is turned into text with code fromController, even
    // on 403. A null message or non-JSON body on 401/403 gives the fixed auth text. A top-level
    // list or an empty body gives the generic "Request failed (HTTP n)" with code http.
    void errorMessage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<UnifiErrorCode>("code");
        QTest::newRow("message text") << 403 << QByteArray(R"({"message":"Nope"})") << "Nope"
                                      << UnifiErrorCode::fromController;
        QTest::newRow("message number") << 500 << QByteArray(R"({"message":42})") << "42"
                                        << UnifiErrorCode::fromController;
        QTest::newRow("message flag") << 400 << QByteArray(R"({"message":true})") << "true"
                                      << UnifiErrorCode::fromController;
        QTest::newRow("null message 403") << 403 << QByteArray(R"({"message":null})")
                                          << "Authentication failed — check the API key" << UnifiErrorCode::auth;
        QTest::newRow("not JSON 401") << 401 << QByteArray("<html>") << "Authentication failed — check the API key"
                                      << UnifiErrorCode::auth;
        QTest::newRow("list body") << 400 << QByteArray(R"([{"message":"x"}])") << "Request failed (HTTP 400)"
                                   << UnifiErrorCode::http;
        QTest::newRow("empty 500") << 500 << QByteArray() << "Request failed (HTTP 500)" << UnifiErrorCode::http;
    }
    void errorMessage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(UnifiErrorCode, code);
        // errorMessage is pure: it returns text and code without throwing, so ensureOk can be
        // checked against it with the same answer.
        const auto [text, kind] = UnifiClient::errorMessage(answer(status, body));
        QCOMPARE(text, message);
        QCOMPARE(kind, code);
        // ensureOk must throw for every row, carrying errorMessage's text, the HTTP status and no
        // detail.
        try {
            UnifiClient::ensureOk(answer(status, body));
            QFAIL("ensureOk passed a failed answer");
        } catch (const UnifiException& failure) {
            QCOMPARE(failure.message(), message);
            QCOMPARE(failure.statusCode(), status);
            QCOMPARE(failure.detail(), std::nullopt);
        }
    }

    // The list is taken from "data" when that is a list, else from "vouchers", else from the first
    // list-valued key in document order. zeta precedes alpha here, so order of appearance counts,
    // not sorting. A bare top-level list is used as is, non-object items are dropped, and a body
    // with no list yields nothing.
    void decodeList_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("data list, others skipped")
            << QByteArray(R"({"data":[{"id":"a"},1,"x",null,{"id":"b"}]})") << QStringList { "a", "b" };
        QTest::newRow("data before vouchers")
            << QByteArray(R"({"vouchers":[{"id":"v"}],"data":[{"id":"d"}]})") << QStringList { "d" };
        QTest::newRow("vouchers when data is no list")
            << QByteArray(R"({"data":{"id":"x"},"other":[{"id":"o"}],"vouchers":[{"id":"v"}]})") << QStringList { "v" };
        QTest::newRow("first list in key order")
            << QByteArray(R"({"zeta":[{"id":"z"}],"alpha":[{"id":"a"}]})") << QStringList { "z" };
        QTest::newRow("bare list") << QByteArray(R"([{"id":"a"}])") << QStringList { "a" };
        QTest::newRow("object without list") << QByteArray(R"({"count":3})") << QStringList {};
        QTest::newRow("blank body") << QByteArray(" \r\n\t") << QStringList {};
        QTest::newRow("scalar") << QByteArray("7") << QStringList {};
    }
    void decodeList()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        QStringList got;
        // A missing id reads as an empty string, so a dropped item and an item without an id stay
        // distinguishable in the compared list.
        for (const Json& object : UnifiClient::decodeList(answer(200, body)))
            got.append(json::textOf(object, { "id" }).value_or(QString()));
        QCOMPARE(got, ids);
    }

    void decodeListFailures()
    {
        // The truncated body holds a password value. The JsonFormatError message must not echo
        // body content.
        try {
            UnifiClient::decodeList(answer(200, R"({"data":[{"password":"hunter2"})"));
            QFAIL("parsed broken JSON");
        } catch (const JsonFormatError& error) {
            QVERIFY(!error.message().contains(QStringLiteral("hunter2")));
        }
        // A non-2xx status throws UnifiException even when the body holds a valid empty list.
        QVERIFY_THROWS_EXCEPTION(UnifiException, UnifiClient::decodeList(answer(404, R"({"data":[]})")));
    }

    void listSites()
    {
        // Sites keep the reply's order; the second entry maps to id s2 and name Guest.
        server.enqueue(ScriptedReply::json(200, R"({"data":[{"id":"s1","name":"Main"},{"id":"s2","name":"Guest"}]})"));
        const QList<Site> sites = runTask(client()->listSites());
        QCOMPARE(sites.size(), 2);
        QCOMPARE(sites.at(1).id, QStringLiteral("s2"));
        QCOMPARE(sites.at(1).name, QStringLiteral("Guest"));
    }

    // The client asks for limit=1000 and moves offset by the number of items received, not by the
    // limit. It asks again while a page has at least 1000 items. For 2500 the pages are 1000, 1000
    // and 500 at offsets 0, 1000 and 2000, and the short page ends the run. A 1200-item page moves
    // the next offset to 1200. Ten full pages stop at 10000 items with no eleventh request.
    void listVouchersInPages_data()
    {
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<int>("total");
        QTest::newRow("short first page") << QList<int> { 3 } << QList<int> { 0 } << 3;
        QTest::newRow("exactly 1000") << QList<int> { 1000, 0 } << QList<int> { 0, 1000 } << 1000;
        QTest::newRow("2500") << QList<int> { 1000, 1000, 500 } << QList<int> { 0, 1000, 2000 } << 2500;
        QTest::newRow("limit ignored") << QList<int> { 1200, 4 } << QList<int> { 0, 1200 } << 1204;
        // Ten full pages at offsets 0, 1000, …, 9000 make 10000 items, so the expected stop comes
        // from a cap and not from a short page.
        QList<int> full(10, 1000);
        QList<int> offsets;
        for (int i = 0; i < 10; ++i)
            offsets.append(i * 1000);
        QTest::newRow("stops at 10000") << full << offsets << 10000;
    }
    void listVouchersInPages()
    {
        QFETCH(QList<int>, pages);
        QFETCH(QList<int>, offsets);
        QFETCH(int, total);
        int next = 0;
        // Each page continues the id sequence of the one before, so the last id must be total-1
        // however the pages split.
        for (int count : pages) {
            server.enqueue(ScriptedReply::json(200, vouchersPage(count, next)));
            next += count;
        }
        const QList<Voucher> vouchers = runTask(client()->listVouchers(QStringLiteral("default")));
        QCOMPARE(vouchers.size(), total);
        QCOMPARE(vouchers.last().id, QString::number(total - 1));
        // The exact request count proves no extra page is fetched after the stop.
        QCOMPARE(server.requests().size(), offsets.size());
        for (int i = 0; i < offsets.size(); ++i) {
            const RecordedRequest& request = server.requests().at(i);
            QCOMPARE(request.target,
                "/proxy/network/integration/v1/sites/default/hotspot/vouchers?limit=1000&offset="
                    + QByteArray::number(offsets.at(i)));
        }
    }

    // A failed second page fails the whole listing; the 1000 vouchers already read are not
    // returned.
    void failedPageFailsTheListing()
    {
        server.enqueue(ScriptedReply::json(200, vouchersPage(1000, 0)));
        server.enqueue(ScriptedReply::json(500, ""));
        const auto failure = expectFailure<UnifiException>(client()->listVouchers(QStringLiteral("default")));
        QCOMPARE(failure.statusCode(), 500);
    }

    // Ids come from server replies: each one is one path segment whatever it holds.
    void idsArePercentEncodedPathSegments()
    {
        // The handler answers every request with {}, so both calls succeed however many requests
        // they make.
        server.setHandler([](const auto&) { return ScriptedReply::json(200, "{}"); });
        // The site id's space, '/' and '?' become %20, %2F and %3F, and the voucher id's '#'
        // becomes %23. The dots stay, and being inside one segment they cannot climb the path.
        runTask(client()->deleteVoucher(QStringLiteral("a b/../c?d"), QStringLiteral("6f1c-9a#x")));
        runTask(client()->listVouchers(QStringLiteral("88f7af54-98f8-306a-a1c7-c9349722b1f6")));
        // target includes the query, so this exact match also shows deleteVoucher adds none.
        QCOMPARE(server.requests().at(0).target,
            QByteArray("/proxy/network/integration/v1/sites/a%20b%2F..%2Fc%3Fd/hotspot/vouchers/6f1c-9a%23x"));
        // path() leaves out the limit and offset query that listVouchers adds. A UUID id passes
        // unchanged.
        QCOMPARE(server.requests().at(1).path(),
            QByteArray("/proxy/network/integration/v1/sites/88f7af54-98f8-306a-a1c7-c9349722b1f6/hotspot/vouchers"));
    }

    // A 201 counts as success. Vouchers come from "vouchers" or "data", and a reply with no list
    // gives an empty result, not a failure.
    void createVoucher_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("count");
        QTest::newRow("vouchers listed") << QByteArray(R"({"vouchers":[{"id":"v1","code":"1111122222"}]})") << 1;
        QTest::newRow("empty data") << QByteArray(R"({"data":[]})") << 0;
        QTest::newRow("no list") << QByteArray(R"({"meta":{"rc":"ok"}})") << 0;
    }
    void createVoucher()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, count);
        server.enqueue(ScriptedReply::json(201, reply));
        CreateVoucherRequest request;
        request.name = QStringLiteral("Lobby");
        request.count = 2;
        request.timeLimitMinutes = 60;
        const QList<Voucher> vouchers = runTask(client()->createVoucher(QStringLiteral("default"), request));
        QCOMPARE(vouchers.size(), count);
        const RecordedRequest& sent = server.requests().first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.target, QByteArray("/proxy/network/integration/v1/sites/default/hotspot/vouchers"));
        // The POST body must be byte-equal to request.toJson() dumped, so any field the client
        // added or renamed would fail here.
        QCOMPARE(sent.body, QByteArray::fromStdString(request.toJson().dump()));
        QCOMPARE(sent.header("X-API-KEY"), QByteArray("key-123"));
    }

    // A 404 from the first candidate moves the search to the next one. The first 200 ends it, so
    // exactly two requests are made and the second goes to wlans.
    void wifiFromTheFirstExistingCandidate()
    {
        server.enqueue(ScriptedReply::json(404, "{}"));
        server.enqueue(ScriptedReply::json(200, R"({"data":[{"id":"w1","name":"Guests","is_guest":true}]})"));
        const QList<WifiNetwork> networks = runTask(client()->listWifiNetworks(QStringLiteral("default")));
        QCOMPARE(networks.size(), 1);
        QCOMPARE(networks.first().name, QStringLiteral("Guests"));
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().at(1).target, QByteArray("/proxy/network/integration/v1/sites/default/wlans"));
    }

    // Any status other than 404 ends the search at once with the controller's message and status,
    // after one request.
    void wifiStopsAtOtherStatus()
    {
        server.enqueue(ScriptedReply::json(401, R"({"message":"Invalid key"})"));
        const auto failure = expectFailure<UnifiException>(client()->listWifiNetworks(QStringLiteral("default")));
        QCOMPARE(failure.code(), UnifiErrorCode::fromController);
        QCOMPARE(failure.statusCode(), 401);
        QCOMPARE(server.requests().size(), 1);
    }

    // Every candidate answers 404, so all six are tried in a fixed order.
    void wifiWithoutAnyEndpoint()
    {
        server.setHandler([](const auto&) { return ScriptedReply::json(404, ""); });
        const auto failure = expectFailure<UnifiException>(client()->listWifiNetworks(QStringLiteral("default")));
        // The failure message lists each tried path with its status; detail holds the same list
        // without the surrounding sentence, and no status is set.
        const QString tried = QStringLiteral(
            "wifi/broadcasts→404, wlans→404, wifi→404, networks→404, wifi/networks→404, wlan-configs→404");
        QCOMPARE(failure.message(), QStringLiteral("No WiFi list endpoint on this controller (tried: ") + tried + u')');
        QCOMPARE(failure.detail(), tried);
        QCOMPARE(failure.code(), UnifiErrorCode::noWifiEndpoint);
        QCOMPARE(failure.statusCode(), std::nullopt);
        QStringList paths;
        for (const RecordedRequest& request : server.requests())
            paths.append(QString::fromUtf8(request.path()).section(u'/', 7));
        QCOMPARE(
            paths, QStringList({ "wifi/broadcasts", "wlans", "wifi", "networks", "wifi/networks", "wlan-configs" }));
    }

    // A name lookup would leave loopback: the function transport stands in for an unknown host.
    void connectionFailureEndsTheWifiSearch()
    {
        int calls = 0;
        // The counter shows how many candidate paths are tried before the search gives up.
        auto transport = std::make_shared<FunctionTransport>([&calls](HttpRequest request) {
            ++calls;
            return refuse(std::move(request));
        });
        // nullptr and the function transport replace the pin and default transport, so no network
        // is touched.
        auto client = UnifiClient::create(QStringLiteral("k"), QStringLiteral("gw.invalid"), nullptr, transport);
        const auto failure = expectFailure<UnifiException>(client->listWifiNetworks(QStringLiteral("default")));
        // A TransportFailure becomes code unreachable with the "Cannot reach controller: " prefix,
        // and the raw text is kept as detail. One call shows that a connection failure, unlike a
        // 404, stops the candidate search.
        QCOMPARE(failure.message(), QStringLiteral("Cannot reach controller: Host gw.invalid not found"));
        QCOMPARE(failure.detail(), QStringLiteral("Host gw.invalid not found"));
        QCOMPARE(failure.code(), UnifiErrorCode::unreachable);
        QCOMPARE(calls, 1);
    }

    void otherTransportFailuresPassUnchanged()
    {
        // Exceptions other than TransportFailure are not translated: verify lets the logic_error
        // through as it is.
        auto transport = std::make_shared<FunctionTransport>(
            [](HttpRequest) -> QCoro::Task<HttpResponse> { throw std::logic_error("scenario broke"); });
        auto client = UnifiClient::create(QStringLiteral("k"), QStringLiteral("gw.lan"), nullptr, transport);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, runTask(client->verify()));
        // close() is passed on to the transport the client was given.
        client->close();
        QVERIFY(transport->isClosed());
    }

    // The deadline a caller puts on one request holds whatever the transport.
    void requestDeadlineWithAFunctionTransport()
    {
        auto client = UnifiClient::create(
            QStringLiteral("k"), QStringLiteral("gw.lan"), nullptr, std::make_shared<FunctionTransport>(answerLate));
        HttpRequest request = client->apiRequest("GET", client->uri(QStringLiteral("/sites")));
        // The 100 ms deadline must end the 600 ms answer, well under 500 ms, even though the
        // function transport keeps no timer of its own.
        request.timeout = std::chrono::milliseconds(100);
        QElapsedTimer clock;
        clock.start();
        expectFailure<TimeoutFailure>(client->send(request));
        QVERIFY(clock.elapsed() < 500);
        // With a longer deadline the same request object succeeds, so the timeout travels with
        // each request and no state is left in the client.
        request.timeout = std::chrono::milliseconds(5000);
        QCOMPARE(runTask(client->send(request)).status, 200);
        // withTimeout on its own passes the inner result through untouched when it finishes in
        // time.
        QCOMPARE(runTask(withTimeout(answerLate(request), std::chrono::milliseconds(5000))).body, QByteArray("[]"));
    }

    // ---- console login ----

    void withoutCredentialsTheIntegrationListIsUsed_data()
    {
        // Each row lacks usable credentials: a user of only spaces, an empty password, or a
        // missing user or password.
        QTest::addColumn<std::optional<QString>>("user");
        QTest::addColumn<std::optional<QString>>("password");
        QTest::newRow("spaces only") << std::optional<QString>(QStringLiteral("   ")) << std::optional<QString>("pw");
        QTest::newRow("empty password") << std::optional<QString>(QStringLiteral("admin"))
                                        << std::optional<QString>("");
        QTest::newRow("no password") << std::optional<QString>(QStringLiteral("admin")) << std::optional<QString>();
        QTest::newRow("no user") << std::optional<QString>() << std::optional<QString>("pw");
    }
    // Without credentials no login happens. One request goes to the first integration candidate,
    // wifi/broadcasts, and a bare list body is accepted.
    void withoutCredentialsTheIntegrationListIsUsed()
    {
        QFETCH(std::optional<QString>, user);
        QFETCH(std::optional<QString>, password);
        server.enqueue(ScriptedReply::json(200, R"([{"id":"w","name":"Office"}])"));
        const auto networks = runTask(client()->listGuestWifi(QStringLiteral("default"), user, password));
        QCOMPARE(networks.size(), 1);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().path(),
            QByteArray("/proxy/network/integration/v1/sites/default/wifi/broadcasts"));
    }

    void consoleLoginReadsTheClassicWlans()
    {
        // The JWT carries its own csrfToken, but the X-CSRF-Token header "csrf-1" sent with it is
        // what must be used.
        const QString token = jwtWithPayload(R"({"csrfToken":"from-jwt"})");
        // Two Set-Cookie headers arrive. Only the TOKEN cookie is sent back later, without its
        // attributes.
        server.enqueue(ScriptedReply::json(200, R"({"username":"admin"})",
            { { "Set-Cookie", "other=1; Path=/" }, { "Set-Cookie", "TOKEN=" + token.toLatin1() + "; Path=/; HttpOnly" },
                { "X-CSRF-Token", "csrf-1" } }));
        // The site id is matched against "desc" ignoring case (88f7af54-site against
        // 88F7AF54-site), and the match's name "hq" goes into the wlanconf path.
        server.enqueue(ScriptedReply::json(
            200, R"({"data":[{"_id":"x","name":"other"},{"_id":"y","name":"hq","desc":"88F7AF54-site"}]})"));
        // Only enabled:false drops a network; "Lab" with enabled "no" is kept. Guests come first
        // and keep their order, then the rest. The password is read from x_passphrase or from
        // password.
        server.enqueue(ScriptedReply::json(200, R"({"data":[
            {"_id":"1","name":"Staff","x_passphrase":"staff-pass"},
            {"_id":"2","name":"Off","enabled":false,"is_guest":true},
            {"_id":"3","name":"Guest A","is_guest":true,"x_passphrase":"ga"},
            {"_id":"4","name":"Lab","enabled":"no"},
            {"_id":"5","name":"Guest B","is_guest":true,"password":"gb"}]})"));
        // The fourth reply is not used by listGuestWifi; it answers the later verify call.
        server.enqueue(ScriptedReply::json(200, "[]"));

        // The typed prefix is dropped for console paths; the user name is trimmed, the password not.
        auto client = this->client(QStringLiteral("/unifi"));
        const auto networks = runTask(client->listGuestWifi(
            QStringLiteral("88f7af54-site"), QStringLiteral("  admin "), QStringLiteral(" p@ss ")));

        QStringList names;
        for (const WifiNetwork& network : networks)
            names.append(network.name);
        // "Off" is absent: it is a guest network but disabled.
        QCOMPARE(names, QStringList({ "Guest A", "Guest B", "Staff", "Lab" }));
        QCOMPARE(networks.first().password, QStringLiteral("ga"));
        QCOMPARE(networks.at(1).password, QStringLiteral("gb"));

        const auto& requests = server.requests();
        // Login, site list and wlanconf make exactly three requests.
        QCOMPARE(requests.size(), 3);
        const RecordedRequest& login = requests.at(0);
        QCOMPARE(login.method, QByteArray("POST"));
        QCOMPARE(login.target, QByteArray("/api/auth/login"));
        // Only the user name is trimmed, so " p@ss " reaches the console with its spaces.
        QCOMPARE(login.body, QByteArray(R"({"username":"admin","password":" p@ss "})"));
        QCOMPARE(login.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(login.header("Accept"), QByteArray("application/json"));
        // Console requests authenticate by cookie and CSRF token only, never by the API key.
        QVERIFY(!login.hasHeader("X-API-KEY"));
        QCOMPARE(requests.at(1).target, QByteArray("/proxy/network/api/self/sites"));
        QCOMPARE(requests.at(2).target, QByteArray("/proxy/network/api/s/hq/rest/wlanconf"));
        for (const RecordedRequest& request : { requests.at(1), requests.at(2) }) {
            QCOMPARE(request.method, QByteArray("GET"));
            QCOMPARE(request.header("Cookie"), "TOKEN=" + token.toLatin1());
            QCOMPARE(request.header("X-CSRF-Token"), QByteArray("csrf-1"));
            QVERIFY(!request.hasHeader("X-API-KEY"));
            // The GETs have no body, so no Content-Type is sent.
            QVERIFY(!request.hasHeader("Content-Type"));
        }

        // The session ends with the call.
        runTask(client->verify());
        // verify's request carries no Cookie, so the session does not outlive listGuestWifi.
        QVERIFY(!server.requests().last().hasHeader("Cookie"));
    }

    // Preference runs X-Updated-CSRF-Token, then X-CSRF-Token matched in any case, then csrfToken
    // from the JWT payload. A numeric csrfToken is sent as its text, "7". A payload that is not
    // base64, not JSON or not UTF-8, or a token with no dot, gives no header at all.
    void csrfOrderOfPreference_data()
    {
        QTest::addColumn<HttpHeaders>("headers");
        QTest::addColumn<QString>("token");
        QTest::addColumn<std::optional<QByteArray>>("csrf");
        const QString jwt = jwtWithPayload(R"({"csrfToken":"jwt-csrf"})");
        QTest::newRow("updated wins") << HttpHeaders { { "X-CSRF-Token", "plain" },
            { "X-Updated-CSRF-Token", "updated" } }
                                      << jwt << std::optional<QByteArray>("updated");
        QTest::newRow("plain over token")
            << HttpHeaders { { "x-csrf-token", "plain" } } << jwt << std::optional<QByteArray>("plain");
        QTest::newRow("from the token") << HttpHeaders {} << jwt << std::optional<QByteArray>("jwt-csrf");
        QTest::newRow("numeric in token")
            << HttpHeaders {} << jwtWithPayload(R"({"csrfToken":7})") << std::optional<QByteArray>("7");
        QTest::newRow("payload not base64")
            << HttpHeaders {} << QStringLiteral("a.%%%.c") << std::optional<QByteArray>();
        QTest::newRow("payload not JSON")
            << HttpHeaders {} << jwtWithPayload("not json") << std::optional<QByteArray>();
        QTest::newRow("payload not UTF-8")
            << HttpHeaders {} << jwtWithPayload("{\"csrfToken\":\"\xff\"}") << std::optional<QByteArray>();
        QTest::newRow("no dot") << HttpHeaders {} << QStringLiteral("opaque") << std::optional<QByteArray>();
    }
    void csrfOrderOfPreference()
    {
        QFETCH(HttpHeaders, headers);
        QFETCH(QString, token);
        QFETCH(std::optional<QByteArray>, csrf);
        // The TOKEN cookie is added to each row's headers so login always succeeds and only the
        // CSRF source varies.
        headers.append({ "Set-Cookie", "TOKEN=" + token.toLatin1() + "; Path=/" });
        server.enqueue(ScriptedReply::json(200, "{}", headers));
        // Site "s" matches nothing, so the first site "default" is used and the flow reaches the
        // third request.
        server.enqueue(ScriptedReply::json(200, R"([{"name":"default"}])"));
        server.enqueue(ScriptedReply::json(200, "[]"));
        runTask(client()->listGuestWifi(QStringLiteral("s"), QStringLiteral("admin"), QStringLiteral("pw")));
        QCOMPARE(server.requests().size(), 3);
        // Both follow-up requests must carry the same value, or both must lack the header.
        QCOMPARE(server.requests().at(1).header("X-CSRF-Token"), csrf);
        QCOMPARE(server.requests().at(2).header("X-CSRF-Token"), csrf);
    }

    // TOKEN is found after a comma or a newline, as when several headers were joined, and the
    // first TOKEN wins. The name must be exactly TOKEN: MYTOKEN and lower-case token do not count.
    // An empty value, an empty header or a missing header all give none.
    void tokenFromSetCookie_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("header");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::newRow("after another cookie and a comma")
            << std::optional<QByteArray>("theme=dark; Path=/, TOKEN=abc.def; Path=/; Secure")
            << std::optional<QString>("abc.def");
        QTest::newRow("joined lines") << std::optional<QByteArray>("a=1\nTOKEN=xyz") << std::optional<QString>("xyz");
        QTest::newRow("first of two") << std::optional<QByteArray>("TOKEN=one;TOKEN=two")
                                      << std::optional<QString>("one");
        QTest::newRow("name only ends in TOKEN")
            << std::optional<QByteArray>("MYTOKEN=nope; Path=/") << std::optional<QString>();
        QTest::newRow("lower-case name") << std::optional<QByteArray>("token=nope") << std::optional<QString>();
        QTest::newRow("empty value") << std::optional<QByteArray>("TOKEN=; Path=/") << std::optional<QString>();
        QTest::newRow("empty header") << std::optional<QByteArray>("") << std::optional<QString>();
        QTest::newRow("missing") << std::optional<QByteArray>() << std::optional<QString>();
    }
    void tokenFromSetCookie()
    {
        QFETCH(std::optional<QByteArray>, header);
        QFETCH(std::optional<QString>, token);
        QCOMPARE(UnifiClient::tokenFromSetCookie(header), token);
    }

    void consoleFailures_data()
    {
        QTest::addColumn<QList<ScriptedReply>>("replies");
        QTest::addColumn<QString>("message");
        QTest::addColumn<UnifiErrorCode>("code");
        QTest::addColumn<std::optional<int>>("status");
        // A login reply with a usable TOKEN cookie, shared by the rows that fail later in the
        // flow.
        const ScriptedReply loggedIn = ScriptedReply::json(200, "{}", { { "Set-Cookie", "TOKEN=t; Path=/" } });
        // Login refused with 401 or 403 gives the fixed login text and ignores the body's message.
        // Another status with a message gives that message with code fromController.
        QTest::newRow("login refused, body message ignored")
            << QList<ScriptedReply> { ScriptedReply::json(401, R"({"message":"bad"})") }
            << "Controller login failed — check the username/password" << UnifiErrorCode::login
            << std::optional<int>(401);
        QTest::newRow("login 403") << QList<ScriptedReply> { ScriptedReply::json(403, "") }
                                   << "Controller login failed — check the username/password" << UnifiErrorCode::login
                                   << std::optional<int>(403);
        QTest::newRow("login 500 with message")
            << QList<ScriptedReply> { ScriptedReply::json(500, R"({"message":"Console busy"})") } << "Console busy"
            << UnifiErrorCode::fromController << std::optional<int>(500);
        // A 200 login without a TOKEN cookie fails with noSession and no status.
        QTest::newRow("no session cookie")
            << QList<ScriptedReply> { ScriptedReply::json(200, "{}", { { "Set-Cookie", "MYTOKEN=x" } }) }
            << "Controller login succeeded but no session cookie was returned" << UnifiErrorCode::noSession
            << std::optional<int>();
        // An empty site list fails with noClassicSites. A 401 on the site list uses the general
        // auth rules and text, not the login text.
        QTest::newRow("no sites") << QList<ScriptedReply> { loggedIn, ScriptedReply::json(200, R"({"data":[]})") }
                                  << "No classic sites available for this controller" << UnifiErrorCode::noClassicSites
                                  << std::optional<int>();
        QTest::newRow("sites refused") << QList<ScriptedReply> { loggedIn, ScriptedReply::json(401, "") }
                                       << "Authentication failed — check the API key" << UnifiErrorCode::auth
                                       << std::optional<int>(401);
    }
    void consoleFailures()
    {
        QFETCH(QList<ScriptedReply>, replies);
        QFETCH(QString, message);
        QFETCH(UnifiErrorCode, code);
        QFETCH(std::optional<int>, status);
        for (const ScriptedReply& reply : replies)
            server.enqueue(reply);
        const auto failure = expectFailure<UnifiException>(
            client()->listGuestWifi(QStringLiteral("s"), QStringLiteral("admin"), QStringLiteral("pw")));
        QCOMPARE(failure.message(), message);
        QCOMPARE(failure.code(), code);
        QCOMPARE(failure.statusCode(), status);
        // The request count equals the reply count, so each failure stops the flow at once and
        // nothing later is requested.
        QCOMPARE(server.requests().size(), replies.size());
    }

    void consoleSiteChoice_data()
    {
        QTest::addColumn<QByteArray>("sites");
        QTest::addColumn<QByteArray>("wlanPath");
        // No site matches "site-1", so the first site's name is used.
        QTest::newRow("no match takes the first")
            << QByteArray(R"([{"_id":"a","name":"first"},{"_id":"b","name":"second"}])")
            << QByteArray("/proxy/network/api/s/first/rest/wlanconf");
        // "_id" is also matched ignoring case: SITE-1 matches site-1.
        QTest::newRow("match by _id") << QByteArray(R"([{"_id":"a","name":"first"},{"_id":"SITE-1","name":"second"}])")
                                      << QByteArray("/proxy/network/api/s/second/rest/wlanconf");
        // An empty or missing name falls back to "default". A name with a space and '/' is
        // percent-encoded into one segment.
        QTest::newRow("empty name") << QByteArray(R"([{"_id":"site-1","name":""}])")
                                    << QByteArray("/proxy/network/api/s/default/rest/wlanconf");
        QTest::newRow("missing name") << QByteArray(R"([{"desc":"site-1"}])")
                                      << QByteArray("/proxy/network/api/s/default/rest/wlanconf");
        QTest::newRow("name encoded") << QByteArray(R"([{"name":"a b/c"}])")
                                      << QByteArray("/proxy/network/api/s/a%20b%2Fc/rest/wlanconf");
    }
    void consoleSiteChoice()
    {
        QFETCH(QByteArray, sites);
        QFETCH(QByteArray, wlanPath);
        server.enqueue(ScriptedReply::json(200, "{}", { { "Set-Cookie", "TOKEN=t" } }));
        server.enqueue(ScriptedReply::json(200, sites));
        server.enqueue(ScriptedReply::json(200, "[]"));
        runTask(client()->listGuestWifi(QStringLiteral("site-1"), QStringLiteral("admin"), QStringLiteral("pw")));
        QCOMPARE(server.requests().size(), 3);
        QCOMPARE(server.requests().at(2).target, wlanPath);
    }

    // The handler serves a TOKEN cookie for login and [{"name":"default"}] for everything else,
    // which serves as both the site list and the wlan list.
    void everyCallLogsInAgain()
    {
        server.setHandler([](const RecordedRequest& request) {
            if (request.path() == "/api/auth/login")
                return ScriptedReply::json(200, "{}", { { "Set-Cookie", "TOKEN=t" } });
            return ScriptedReply::json(200, R"([{"name":"default"}])");
        });
        auto client = this->client();
        runTask(client->listGuestWifi(QStringLiteral("s"), QStringLiteral("admin"), QStringLiteral("pw")));
        runTask(client->listGuestWifi(QStringLiteral("s"), QStringLiteral("admin"), QStringLiteral("pw")));
        int logins = 0;
        for (const RecordedRequest& request : server.requests())
            logins += request.path() == "/api/auth/login" ? 1 : 0;
        // Two calls log in twice, three requests each, so no session is cached between calls.
        QCOMPARE(logins, 2);
        QCOMPARE(server.requests().size(), 6);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, which gives the coroutines and the
// fake server an event loop with no GUI.
QTEST_GUILESS_MAIN(UnifiClientTest)
#include "tst_unifi_client.moc"
