// Trust on first use against a real TLS server on 127.0.0.1 with committed self-signed certificates.

#include "api/certificate_pin.h"
#include "api/unifi_client.h"
#include "support/expect_failure.h"
#include "support/fake_http_server.h"

#include <QRegularExpression>
#include <QTest>

using testsupport::expectFailure;
using testsupport::FakeTlsServer;
using testsupport::opensslFingerprint;
using testsupport::runTask;
using testsupport::ScriptedReply;
using testsupport::testCertificate;

// Checks the pin's accept and reject rules directly, then through UnifiClient against
// FakeTlsServer, which serves the self_signed_a certificate unless told otherwise.
class CertificatePinTest : public QObject {
    Q_OBJECT

    static QString fingerprint(const char* name) { return opensslFingerprint(QString::fromLatin1(name)); }

private slots:
    // Checked against the openssl command's own result, not against Qt.
    void fingerprintIsSha256OfTheDerInLowerCaseHex()
    {
        // A SHA-256 digest is 32 bytes, so its hex form is exactly 64 characters; the anchored
        // pattern also rejects upper-case digits.
        const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
        for (const char* name : { "self_signed_a", "self_signed_b", "test_ca", "trusted_leaf" }) {
            const QString computed = CertificatePin::fingerprintOf(testCertificate(QString::fromLatin1(name)));
            QCOMPARE(computed, fingerprint(name));
            QVERIFY(shape.match(computed).hasMatch());
        }
    }

    // The rows cover the pin's comparison: with nothing pinned any certificate is accepted, and
    // the comparison is exact, so a pin differing only in letter case is refused.
    void decision_data()
    {
        QTest::addColumn<std::optional<QString>>("pinned");
        QTest::addColumn<QString>("presented");
        QTest::addColumn<bool>("accepted");
        const QString a = QStringLiteral("5a1fabbaeca4e4d9def7e05754fe7527a0a27b54c8c0d2ef848fec9616448c14");
        QTest::newRow("nothing pinned") << std::optional<QString>() << a << true;
        QTest::newRow("equal") << std::optional<QString>(a) << a << true;
        QTest::newRow("different") << std::optional<QString>(QString(64, u'0')) << a << false;
        QTest::newRow("upper-case pin") << std::optional<QString>(a.toUpper()) << a << false;
    }
    void decision()
    {
        QFETCH(std::optional<QString>, pinned);
        QFETCH(QString, presented);
        QFETCH(bool, accepted);
        CertificatePin pin(pinned);
        // acceptFingerprint gives the row's expected answer and records the presented value either
        // way.
        QCOMPARE(pin.acceptFingerprint(presented), accepted);
        QCOMPARE(pin.presentedFingerprint(), presented);
        QCOMPARE(pin.mismatch(), !accepted);
        // The mismatch stays even when a later certificate matches.
        if (pinned) {
            QVERIFY(pin.acceptFingerprint(*pinned));
            QCOMPARE(pin.mismatch(), !accepted);
            // presentedFingerprint follows the latest certificate offered, not the first one.
            QCOMPARE(pin.presentedFingerprint(), pinned);
        }
    }

    void firstUseRecordsThePresentedCertificate()
    {
        FakeTlsServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::json(200, "[]"));
        auto pin = std::make_shared<CertificatePin>();
        // The client is given the shared pin, so the test can read afterwards what the connection
        // recorded in it.
        auto client = UnifiClient::create(QStringLiteral("k"), server.url(), pin);
        runTask(client->verify());
        QCOMPARE(pin->presentedFingerprint(), fingerprint("self_signed_a"));
        QVERIFY(!pin->mismatch());
        // The client records what it saw but leaves the pinned value unset.
        QCOMPARE(pin->pinnedFingerprint(), std::nullopt);
    }

    void pinnedCertificateIsAccepted()
    {
        FakeTlsServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::json(200, "[]"));
        // Pinned to the certificate the server serves by default.
        auto pin = std::make_shared<CertificatePin>(fingerprint("self_signed_a"));
        auto client = UnifiClient::create(QStringLiteral("k"), server.url(), pin);
        runTask(client->verify());
        QVERIFY(!pin->mismatch());
        // Exactly one request reached the server: the matching pin let the verify call through.
        QCOMPARE(server.requests().size(), 1);
    }

    void changedCertificateIsRefusedBeforeTheRequestIsSent_data()
    {
        QTest::addColumn<QString>("pinned");
        QTest::newRow("other certificate") << fingerprint("self_signed_a");
        // The same certificate pinned in upper case is still refused, since the comparison is
        // case-sensitive.
        QTest::newRow("upper-case pin of the same certificate") << fingerprint("self_signed_b").toUpper();
    }
    void changedCertificateIsRefusedBeforeTheRequestIsSent()
    {
        QFETCH(QString, pinned);
        FakeTlsServer server;
        QVERIFY(server.listen());
        // The controller changed its certificate.
        server.useTestCertificate(QStringLiteral("self_signed_b"));
        auto pin = std::make_shared<CertificatePin>(pinned);
        auto client = UnifiClient::create(QStringLiteral("secret-key"), server.url(), pin);

        const auto failure = expectFailure<UnifiCertificateException>(client->verify());
        QCOMPARE(failure.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(failure.pinnedFingerprint(), pinned);
        QCOMPARE(failure.presentedFingerprint(), fingerprint("self_signed_b"));
        QCOMPARE(failure.toString(),
            QStringLiteral("UnifiCertificateException: 127.0.0.1 presented an unexpected certificate"));
        // The TLS handshake starts, but the server never counts an accepted connection and no
        // request arrives, so the key is never sent to a server presenting the wrong certificate.
        QVERIFY(server.handshakesStarted() >= 1);
        QCOMPARE(server.connectionsAccepted(), 0);
        QCOMPARE(server.requests().size(), 0);
        QVERIFY(pin->mismatch());
    }

    // After a mismatch every connection failure of that client is a certificate failure, even one
    // that has nothing to do with certificates.
    void mismatchIsStickyForTheClient()
    {
        // Held through a unique_ptr so the server can be destroyed mid-test while the client lives
        // on.
        auto server = std::make_unique<FakeTlsServer>();
        QVERIFY(server->listen());
        const QString url = server->url();
        auto pin = std::make_shared<CertificatePin>(fingerprint("self_signed_b"));
        auto client = UnifiClient::create(QStringLiteral("k"), url, pin);
        expectFailure<UnifiCertificateException>(client->verify());

        // Resetting the server closes its port; the next call fails for a reason unrelated to
        // certificates, yet is still reported with the earlier mismatch's fingerprints.
        server.reset(); // the port now refuses connections
        const auto failure = expectFailure<UnifiCertificateException>(client->listSites());
        // self_signed_a is what the server presented during the first call, so the failure carries
        // that call's fingerprints.
        QCOMPARE(failure.presentedFingerprint(), fingerprint("self_signed_a"));
        QCOMPARE(failure.pinnedFingerprint(), fingerprint("self_signed_b"));
    }

    // The same client, after accepting one certificate, meets another on its next connection: Qt's
    // connection channel must not carry the earlier acceptance over.
    void swappedCertificateReachesANewConnection()
    {
        FakeTlsServer server;
        QVERIFY(server.listen());
        // A handler rather than one queued reply answers every request, so a second request, had
        // it arrived, would have been served.
        server.setHandler([](const auto&) { return ScriptedReply::json(200, "[]"); });
        auto pin = std::make_shared<CertificatePin>(fingerprint("self_signed_a"));
        auto client = UnifiClient::create(QStringLiteral("k"), server.url(), pin);
        runTask(client->verify());

        server.useTestCertificate(QStringLiteral("self_signed_b"));
        // Dropping open connections forces the next call onto a new TLS handshake, which now
        // presents self_signed_b.
        server.dropConnections();
        const auto failure = expectFailure<UnifiCertificateException>(client->verify());
        QCOMPARE(failure.presentedFingerprint(), fingerprint("self_signed_b"));
        // Only the first call's request arrived; the second was refused at the handshake.
        QCOMPARE(server.requests().size(), 1);
    }

    void unreachableWithoutMismatchIsNoCertificateFailure()
    {
        auto pin = std::make_shared<CertificatePin>(fingerprint("self_signed_a"));
        auto client = UnifiClient::create(QStringLiteral("k"), QStringLiteral("gw.lan"), pin);
        // No mismatch has been recorded, so a refused connection is reported as plain
        // unreachability rather than as a certificate failure.
        const auto failure = client->connectionFailure(QStringLiteral("Connection refused"));
        try {
            std::rethrow_exception(failure);
        } catch (const UnifiException& e) {
            QCOMPARE(e.code(), UnifiErrorCode::unreachable);
            return;
        }
        QFAIL("expected an unreachable failure");
    }
};

QTEST_GUILESS_MAIN(CertificatePinTest)
#include "tst_certificate_pin.moc"
