// The vault over the cloud service: the origin rule, the identity check, request paths, the
// operations that are not built yet, and the registry entry that makes the one vault.

#include "cloud/cloud_crypto.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_path.h"
#include "cloud/http_cloud_vault.h"
#include "journal/proxy_journal_outbox.h"
#include "state/app_providers.h"
#include "state/registry.h"
#include "storage/app_secure_store.h"
#include "storage/sqlite_key_value_store.h"
#include "support/cloud_code.h"
#include "support/expect_failure.h"
#include "support/fake_cloud_service.h"
#include "support/fake_key_value_store.h"
#include "support/same_json.h"
#include "support/spin_until.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

using testsupport::cloudCode;
using testsupport::expectFailure;
using testsupport::FakeCloudService;
using testsupport::FakeKeyValueStore;
using testsupport::runTask;
using testsupport::sameJson;
using testsupport::ScriptedReply;

namespace {

// The vault with its service calls in reach of the tests.
class OpenVault : public HttpCloudVault {
public:
    // Forwards a fresh CloudHttp client and the two stores to HttpCloudVault. The
    // using-declarations below make checkService and request public, so the tests can call the
    // service directly instead of going through record or journal.
    OpenVault(std::shared_ptr<KeyValueStore> secure, std::shared_ptr<KeyValueStore> data)
        : HttpCloudVault(std::make_shared<CloudHttp>(), std::move(secure), std::move(data))
    {
    }
    using HttpCloudVault::checkService;
    using HttpCloudVault::request;
};

// Members are initialised in declaration order, so secure and data already exist when vault is
// built from them. Moving vault above either store would hand the vault an empty pointer.
struct Vault {
    std::shared_ptr<FakeKeyValueStore> secure = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeKeyValueStore> data = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<OpenVault> vault = std::make_shared<OpenVault>(secure, data);
};

// Builds a local profile linked to a cloud profile at a fixed server and id, and callers choose
// only the owner flag. syncLogs is left at its default, and
// aRecordWithoutJournalSyncTouchesNothing checks that this default is off.
Profile linkedProfile(bool owner)
{
    auto binding = std::make_shared<CloudProfileBinding>();
    binding->server = QStringLiteral("https://sync.example");
    binding->id = QStringLiteral("0b7c6f52-2f3e-4c1a-9d4e-5a6b7c8d9e0f");
    binding->key = QString(43, u'k');
    binding->token = QString(43, u't');
    binding->revision = 3;
    binding->owner = owner;
    Profile profile;
    profile.id = QStringLiteral("local-1");
    profile.name = QStringLiteral("Cafe");
    profile.cloud = binding;
    return profile;
}

} // namespace

class HttpCloudVaultTest : public QObject {
    Q_OBJECT

private slots:
    void originAcceptsHttpsAndLoopbackHttp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("origin");
        QTest::newRow("trimmed, lower case, default port") << "  https://Example.COM:443/  "
                                                           << "https://example.com";
        QTest::newRow("other port") << "https://example.com:8443/"
                                    << "https://example.com:8443";
        QTest::newRow("loopback address") << "http://127.0.0.1:8080"
                                          << "http://127.0.0.1:8080";
        QTest::newRow("short loopback address") << "http://127.1"
                                                << "http://127.0.0.1";
        QTest::newRow("localhost") << "http://LOCALHOST"
                                   << "http://localhost";
        QTest::newRow("ipv6 loopback") << "http://[::1]:8080/"
                                       << "http://[::1]:8080";
        QTest::newRow("ipv6 default port") << "http://[::1]:80"
                                           << "http://[::1]";
        QTest::newRow("international name") << "https://Bücher.example"
                                            << "https://xn--bcher-kva.example";
        QTest::newRow("international name, known domain") << "https://Bücher.de"
                                                          << "https://xn--bcher-kva.de";
    }

    void originAcceptsHttpsAndLoopbackHttp()
    {
        QFETCH(QString, text);
        QFETCH(QString, origin);
        // origin is static on CloudVault, so no vault or store is needed to check these rows.
        QCOMPARE(CloudVault::origin(text), origin);
    }

    // Every row must be refused: plain http to a host that is not loopback (including "localhost."
    // with a trailing dot), user info even when empty, any path beyond "/", a query or fragment
    // even when empty, a missing scheme or host, another scheme, a space in the host, and a port
    // above 65535. The empty input gets the tag "empty" so its row has a readable name.
    void originRefusesEverythingElse_data()
    {
        QTest::addColumn<QString>("text");
        for (const char* text : { "http://example.com", "http://10.0.0.1", "http://localhost.",
                 "https://user@example.com", "https://:@example.com", "https://example.com/v1", "https://example.com//",
                 "https://example.com?", "https://example.com?a=1", "https://example.com/#", "example.com", "https://",
                 "ftp://example.com", "", "https://exa mple.com", "https://example.com:99999" })
            QTest::newRow(*text ? text : "empty") << QString::fromUtf8(text);
    }

    void originRefusesEverythingElse()
    {
        QFETCH(QString, text);
        // Reaching QFAIL means the text was accepted. An exception of another type escapes the
        // catch and fails the test too, so the row passes only on a CloudException with this exact
        // code.
        try {
            CloudVault::origin(text);
            QFAIL("accepted");
        } catch (const CloudException& failure) {
            QCOMPARE(failure.code(), QStringLiteral("invalid_service_url"));
        }
    }

    void theScopeIsServerSlashId()
    {
        // The scope is the server and the profile id joined by one slash, with nothing added to
        // either.
        QCOMPARE(cloudScope(*linkedProfile(true).cloud),
            QStringLiteral("https://sync.example/0b7c6f52-2f3e-4c1a-9d4e-5a6b7c8d9e0f"));
    }

    // An empty code means the check passes. A missing registration field counts as closed. Service
    // and api must match exactly and as strings, so api given as the number 1 is refused. Fields
    // the check does not know, such as "version" or "x", are ignored.
    void identityCheck_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QString>("code");
        QTest::newRow("open") << QByteArray(R"({"service":"unifi-api","api":"v1","profile_registration":"open"})")
                              << "";
        QTest::newRow("unknown fields ignored")
            << QByteArray(R"({"version":"9","service":"unifi-api","api":"v1","profile_registration":"open","x":[]})")
            << "";
        QTest::newRow("closed") << QByteArray(R"({"service":"unifi-api","api":"v1","profile_registration":"closed"})")
                                << "registration_closed";
        QTest::newRow("no registration field")
            << QByteArray(R"({"service":"unifi-api","api":"v1"})") << "registration_closed";
        QTest::newRow("other service") << QByteArray(R"({"service":"other","api":"v1","profile_registration":"open"})")
                                       << "invalid_service_info";
        QTest::newRow("other api") << QByteArray(R"({"service":"unifi-api","api":"v2","profile_registration":"open"})")
                                   << "invalid_service_info";
        QTest::newRow("api as number") << QByteArray(R"({"service":"unifi-api","api":1,"profile_registration":"open"})")
                                       << "invalid_service_info";
        QTest::newRow("empty") << QByteArray("{}") << "invalid_service_info";
    }

    void identityCheck()
    {
        QFETCH(QByteArray, info);
        QFETCH(QString, code);
        FakeCloudService service;
        // Scripts the one reply to GET /v1/info as status 200 with the row's body. The checks
        // below then require exactly one request and no Authorization header, so the identity
        // check is made without credentials.
        service.fail(QStringLiteral("GET /v1/info"), FakeCloudService::status(200, info));
        Vault v;
        QCOMPARE(cloudCode(v.vault->checkService(service.url())), code);
        QCOMPARE(service.server().requests().size(), 1);
        QVERIFY(!service.server().requests().first().hasHeader("Authorization"));
    }

    // Relies on the fake's own info reply. Closing registration on the same service changes the
    // second result, so a passing first check is not reused by the second call.
    void theFakesInfoPassesAndItsClosedRegistrationDoesNot()
    {
        FakeCloudService service;
        Vault v;
        QCOMPARE(cloudCode(v.vault->checkService(service.url())), QString());
        service.setRegistrationOpen(false);
        QCOMPARE(cloudCode(v.vault->checkService(service.url())), QStringLiteral("registration_closed"));
    }

    void pathSegmentsAreEncodedAndDotSegmentsRefused_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
    }

    // The faulty segment comes last, after four valid ones. The ArgumentError must be raised
    // before anything is sent, which is why the server's request list stays empty.
    void pathSegmentsAreEncodedAndDotSegmentsRefused()
    {
        QFETCH(QString, segment);
        FakeCloudService service;
        Vault v;
        const QStringList segments = { QStringLiteral("v1"), QStringLiteral("profiles"), QStringLiteral("p"),
            QStringLiteral("grants"), segment };
        expectFailure<ArgumentError>(v.vault->request(service.url(), "DELETE", segments, QStringLiteral("owner")));
        QVERIFY(service.server().requests().isEmpty());
    }

    // '/', '?' and '#' are percent-encoded, so the whole text reaches the server as one path
    // segment. The fake then routes it as GET /v1/profiles/{id}. The call still fails with a
    // CloudException; what this test checks is the target that was sent.
    void aSegmentTravelsAsOneSegment()
    {
        FakeCloudService service;
        Vault v;
        expectFailure<CloudException>(v.vault->request(service.url(), "GET",
            { QStringLiteral("v1"), QStringLiteral("profiles"), QStringLiteral("a/b?c#d") }, QStringLiteral("t")));
        QCOMPARE(service.server().requests().size(), 1);
        QCOMPARE(service.server().requests().first().target, QByteArray("/v1/profiles/a%2Fb%3Fc%23d"));
        QCOMPARE(service.count(QStringLiteral("GET /v1/profiles/{id}")), 1);
    }

    // The profile is stored with the hash of "owner", and the request carries "owner" as its
    // token. The trailing 42 is the cursor: it must appear as the only query, ?after=42, and the
    // fake's page echoes it back as "cursor".
    void theOnlyQueryIsTheVaultsOwnCursor()
    {
        FakeCloudService service;
        service.addProfile(QStringLiteral("p"), CloudCrypto::hash(QStringLiteral("owner")), 1, Json::object());
        Vault v;
        const Json page = runTask(v.vault->request(service.url(), "GET",
            { QStringLiteral("v1"), QStringLiteral("profiles"), QStringLiteral("p"), QStringLiteral("events") },
            QStringLiteral("owner"), std::nullopt, 42));
        QCOMPARE(service.server().requests().first().target, QByteArray("/v1/profiles/p/events?after=42"));
        QVERIFY(sameJson(page["cursor"], 42));
    }

    // Swapping the loopback address for an ordinary host name leaves plain http to a host that is
    // not loopback, which origin refuses. The vault must refuse before sending, so the fake
    // records no request.
    void anUnacceptableServerSendsNothing()
    {
        FakeCloudService service;
        Vault v;
        QString plain = service.url();
        plain.replace(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2.example"));
        const auto failure = expectFailure<CloudException>(
            v.vault->request(plain, "GET", { QStringLiteral("v1"), QStringLiteral("info") }, QString()));
        QCOMPARE(failure.code(), QStringLiteral("invalid_service_url"));
        QVERIFY(service.server().requests().isEmpty());
    }

    // With syncLogs off, record finishes without an error code, and neither store's call log gains
    // a read or a write.
    void aRecordWithoutJournalSyncTouchesNothing()
    {
        Vault v;
        const Profile owner = linkedProfile(true);
        QVERIFY(!owner.cloud->syncLogs);
        QCOMPARE(cloudCode(v.vault->record(owner.cloud, { Json { { "kind", "created" } } })), QString());
        QVERIFY(v.secure->calls.isEmpty());
        QVERIFY(v.data->calls.isEmpty());
    }

    // XDG_DATA_HOME points at an empty temporary folder while the registry builds the vault and
    // the outbox. The vault must use a SqliteCloudStore for data and the application's secure
    // store, and its client must be open. Building all this must create no file under the folder.
    // The inner scope destroys the registry before the variable is unset.
    void theRegistryEntryMakesTheVaultWithoutTouchingDiskOrNetwork()
    {
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        {
            Registry registry;
            auto vault = std::dynamic_pointer_cast<HttpCloudVault>(registry.read(cloudVaultProvider));
            QVERIFY(vault);
            QVERIFY(std::dynamic_pointer_cast<SqliteCloudStore>(vault->dataStore()));
            QCOMPARE(vault->secureStore(), appSecureStore());
            QVERIFY(!vault->client()->isClosed());
            // The outbox is built over the same two stores.
            QVERIFY(registry.read(proxyJournalOutboxProvider));
            QDirIterator files(home.path(), QDir::Files, QDirIterator::Subdirectories);
            // When a stray file exists, the failure message names the first one found.
            QVERIFY2(!files.hasNext(), qPrintable(files.hasNext() ? files.next() : QString()));
        }
        // Unsetting the variable keeps later tests from using a folder that is deleted when home
        // goes out of scope.
        qunsetenv("XDG_DATA_HOME");
    }

    void disposingTheRegistryEndsACallInFlight()
    {
        FakeCloudService service;
        // hold keeps the info request unanswered, and spinUntil waits until the fake really holds
        // it. That way dispose runs while the call is in flight rather than before it is sent.
        service.hold(QStringLiteral("GET /v1/info"));
        Registry registry;
        auto vault = std::dynamic_pointer_cast<HttpCloudVault>(registry.read(cloudVaultProvider));
        QVERIFY(vault);
        auto pending = vault->client()->request("GET",
            serviceUrl(service.url(), { QStringLiteral("v1"), QStringLiteral("info") }), QString(), std::nullopt);
        QVERIFY(testsupport::spinUntil([&] { return service.heldCount(QStringLiteral("GET /v1/info")) == 1; }));
        // Disposing the registry must close the vault's client, so the pending request ends with
        // ClientClosed instead of waiting for the held reply.
        registry.dispose();
        expectFailure<ClientClosed>(std::move(pending));
    }
};

QTEST_GUILESS_MAIN(HttpCloudVaultTest)
#include "tst_http_cloud_vault.moc"
