// Certificate continuity: a certificate the system trusts is recorded by the pin, and a later untrusted
// one must match it. "Trusted by the system" is the committed test CA added to the default TLS
// configuration, which is why this suite runs in a process of its own.

#include "api/certificate_pin.h"
#include "api/unifi_client.h"
#include "support/expect_failure.h"
#include "support/fake_http_server.h"

#include <QSslConfiguration>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<QString>)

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

    // A certificate the system trusts is accepted over any pin and becomes the pin (a renewal stays silent).
    void trustedCertificateReplacesThePin_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::newRow("nothing stored") << std::optional<QString>();
        QTest::newRow("an older certificate stored")
            << std::optional(opensslFingerprint(QStringLiteral("self_signed_b")));
    }
    void trustedCertificateReplacesThePin()
    {
        QFETCH(std::optional<QString>, stored);
        FakeTlsServer server;
        server.useTestCertificate(QStringLiteral("trusted_leaf"));
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::json(200, R"([{"id":"s1","name":"Main"}])"));
        auto pin = std::make_shared<CertificatePin>(stored);
        auto client = UnifiClient::create(QStringLiteral("k"), server.url(), pin);

        QCOMPARE(runTask(client->listSites()).size(), 1);
        const QString trusted = opensslFingerprint(QStringLiteral("trusted_leaf"));
        QCOMPARE(pin->presentedFingerprint(), trusted);
        QCOMPARE(pin->pinnedFingerprint(), trusted);
        QVERIFY(!pin->mismatch());
    }

    // An interceptor with a self-signed certificate, met after the system-trusted controller: the
    // certificate warning, and the request (with the API key) never reaches it.
    void untrustedCertificateAfterATrustedOneIsRefused()
    {
        FakeTlsServer controller;
        controller.useTestCertificate(QStringLiteral("trusted_leaf"));
        QVERIFY(controller.listen());
        controller.enqueue(ScriptedReply::json(200, R"([{"id":"s1","name":"Main"}])"));
        auto firstPin = std::make_shared<CertificatePin>();
        QCOMPARE(runTask(UnifiClient::create(QStringLiteral("k"), controller.url(), firstPin)->listSites()).size(), 1);
        const std::optional<QString> recorded = firstPin->presentedFingerprint();
        QVERIFY(recorded);

        FakeTlsServer interceptor;
        QVERIFY(interceptor.listen());
        interceptor.enqueue(ScriptedReply::json(200, R"([{"id":"evil","name":"Evil"}])"));
        auto pin = std::make_shared<CertificatePin>(recorded);
        const auto failure = expectFailure<UnifiCertificateException>(
            UnifiClient::create(QStringLiteral("k"), interceptor.url(), pin)->verify());
        QCOMPARE(failure.pinnedFingerprint(), *recorded);
        QCOMPARE(failure.presentedFingerprint(), opensslFingerprint(QStringLiteral("self_signed_a")));
        QVERIFY(interceptor.handshakesStarted() > 0);
        QVERIFY(interceptor.requests().isEmpty());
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
