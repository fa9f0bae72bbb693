// A certificate the system trusts never reaches the pin. "Trusted by the system" is the committed
// test CA added to the default TLS configuration, which is why this suite runs in a process of its own.

#include "api/certificate_pin.h"
#include "api/unifi_client.h"
#include "support/expect_failure.h"
#include "support/fake_http_server.h"

#include <QSslConfiguration>
#include <QTest>

using testsupport::expectFailure;
using testsupport::FakeTlsServer;
using testsupport::opensslFingerprint;
using testsupport::runTask;
using testsupport::ScriptedReply;

class TrustedCertificateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(testsupport::testCertificate(QStringLiteral("test_ca")));
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    void trustedCertificateBypassesThePin()
    {
        FakeTlsServer server;
        server.useTestCertificate(QStringLiteral("trusted_leaf"));
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::json(200, R"([{"id":"s1","name":"Main"}])"));
        const QString stored = opensslFingerprint(QStringLiteral("self_signed_b"));
        auto pin = std::make_shared<CertificatePin>(stored);
        auto client = UnifiClient::create(QStringLiteral("k"), server.url(), pin);

        QCOMPARE(runTask(client->listSites()).size(), 1);
        QCOMPARE(pin->presentedFingerprint(), std::nullopt);
        QCOMPARE(pin->pinnedFingerprint(), stored);
        QVERIFY(!pin->mismatch());
    }

    // The same process still sends untrusted certificates to the pin.
    void untrustedCertificateStillMeetsThePin()
    {
        FakeTlsServer server;
        QVERIFY(server.listen());
        auto pin = std::make_shared<CertificatePin>(opensslFingerprint(QStringLiteral("self_signed_b")));
        auto client = UnifiClient::create(QStringLiteral("k"), server.url(), pin);
        expectFailure<UnifiCertificateException>(client->verify());
        QCOMPARE(pin->presentedFingerprint(), opensslFingerprint(QStringLiteral("self_signed_a")));
    }
};

QTEST_GUILESS_MAIN(TrustedCertificateTest)
#include "tst_trusted_certificate.moc"
