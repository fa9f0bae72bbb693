// Invitation links and the sharing code check: what a scanned or pasted invitation may look like,
// the link form, and that the text form never shows the code.

#include "cloud/cloud_exception.h"
#include "cloud/cloud_invite.h"
#include "models/errors.h"

#include <QTest>

namespace {

// Sharing code used throughout: two parts joined by a dot; most invalid rows change this code in
// one place.
const QString code = QStringLiteral("AAECAwQF.QEFCQ0RFRkdISUpLTE1OTw");
const QString server = QStringLiteral("http://127.0.0.1:8080");
// The server above, percent-encoded as the link's server query value carries it.
const QString encodedServer = QStringLiteral("http%3A%2F%2F127.0.0.1%3A8080");

// Builds a link from the test scheme and host, an optional rest right after the host, the query,
// and the code as the fragment.
QString link(const QString& query, const QString& rest = QString())
{
    return QStringLiteral("kivora://cloud") + rest + u'?' + query + u'#' + code;
}

// "" when the text parses, else the failure's message or CloudException code.
QString parseFailure(const QString& text, const QString& fallback)
{
    // The parsed invitation is thrown away; only whether parse throws, and with what, matters
    // here.
    try {
        CloudInvite::parse(text, fallback);
        return QString();
    } catch (const FormatException& failure) {
        return QString::fromUtf8(failure.what());
    } catch (const CloudException& failure) {
        return failure.code();
    }
}

} // namespace

class CloudInviteTest : public QObject {
    Q_OBJECT

private slots:
    // isSharingCode is checked on raw text: the invalid rows change the length of either part, use
    // a character outside the URL-safe alphabet, add a third part or add a leading space.
    void sharingCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("the vector") << code << true;
        QTest::newRow("spare bits clear") << "AAAAAAAA.AAAAAAAAAAAAAAAAAAAAAQ" << true;
        // These two all-"A" codes differ only in their last character, and only the first is
        // accepted, so the final character must encode a canonical value.
        QTest::newRow("spare bits set") << "AAAAAAAA.AAAAAAAAAAAAAAAAAAAAAB" << false;
        QTest::newRow("short locator") << "AAECAwQ.QEFCQ0RFRkdISUpLTE1OTw" << false;
        QTest::newRow("long locator") << "AAECAwQFB.QEFCQ0RFRkdISUpLTE1OTw" << false;
        QTest::newRow("short secret") << "AAECAwQF.QEFCQ0RFRkdISUpLTE1OT" << false;
        QTest::newRow("long secret") << "AAECAwQF.QEFCQ0RFRkdISUpLTE1OTwA" << false;
        QTest::newRow("outside the alphabet") << "AAECAwQ+.QEFCQ0RFRkdISUpLTE1OTw" << false;
        QTest::newRow("standard base64") << "AAECAwQF.QEFCQ0RFRkdISUpLTE1O/w" << false;
        QTest::newRow("three parts") << "AAECAwQF.QEFCQ0RFRkdI.SUpLTE1OTw" << false;
        // isSharingCode does not trim, while parse does: aBareCodeTakesTheGivenServer passes it
        // spaces and a newline.
        QTest::newRow("spaces are not trimmed here") << " " + code << false;
        QTest::newRow("empty") << "" << false;
    }
    void sharingCodes()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isSharingCode(text), valid);
    }

    void theLinkFormParsesBack()
    {
        // encode puts v=1 and the encoded server in the query and the code in the fragment;
        // parsing it back with another fallback still takes the server from the link.
        const CloudInvite invite { server, code };
        QCOMPARE(invite.encode(), "kivora://cloud?v=1&server=" + encodedServer + "#" + code);
        const CloudInvite back = CloudInvite::parse(invite.encode(), QStringLiteral("https://other.example"));
        QCOMPARE(back.server, server);
        QCOMPARE(back.code, code);
        // The text form hides both the server and the code.
        QCOMPARE(invite.toString(), QStringLiteral("CloudInvite([redacted])"));
    }

    void aBareCodeTakesTheGivenServer()
    {
        // The fallback is normalized: the host is lower-cased, and the default port 443 and the
        // trailing slash are dropped.
        const CloudInvite invite = CloudInvite::parse("  " + code + "\n", QStringLiteral("https://Sync.Example:443/"));
        QCOMPARE(invite.code, code);
        QCOMPARE(invite.server, QStringLiteral("https://sync.example"));
    }

    // Anything beyond exactly one v=1 and one server in the query, or any port, path, user info or
    // other host, is an invalid invite; a link whose code fails is reported as an invalid sharing
    // code.
    void malformedInvitations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("failure");
        const QString invalidInvite = QStringLiteral("Invalid cloud invite");
        const QString valid = "v=1&server=" + encodedServer;
        QTest::newRow("extra parameter") << link(valid + "&x=1") << invalidInvite;
        QTest::newRow("second v") << link(valid + "&v=1") << invalidInvite;
        QTest::newRow("second server") << link(valid + "&server=" + encodedServer) << invalidInvite;
        QTest::newRow("v=2") << link("v=2&server=" + encodedServer) << invalidInvite;
        QTest::newRow("no server") << link("v=1") << invalidInvite;
        QTest::newRow("port") << "kivora://cloud:99?" + valid + "#" + code << invalidInvite;
        QTest::newRow("path") << "kivora://cloud/join?" + valid + "#" + code << invalidInvite;
        QTest::newRow("user info") << "kivora://ana@cloud?" + valid + "#" + code << invalidInvite;
        QTest::newRow("another host") << "kivora://recover?" + valid + "#" + code << invalidInvite;
        // With another scheme the whole text is taken as a bare code, so it fails the sharing code
        // check.
        QTest::newRow("another scheme, read as a bare code")
            << "https://cloud?" + valid + "#" + code << QStringLiteral("Invalid sharing code");
        QTest::newRow("non-canonical secret in a link")
            << "kivora://cloud?" + valid + "#AAAAAAAA.AAAAAAAAAAAAAAAAAAAAAB" << QStringLiteral("Invalid sharing code");
        QTest::newRow("no code") << "kivora://cloud?" + valid << QStringLiteral("Invalid sharing code");
        // Plain http to this host fails the origin rule, while http to the loopback server is
        // accepted elsewhere, so the rule depends on the host and not only on the scheme.
        QTest::newRow("server breaks the origin rule")
            << link("v=1&server=" + QUrl::toPercentEncoding("http://sync.example"))
            << QStringLiteral("invalid_service_url");
    }
    void malformedInvitations()
    {
        QFETCH(QString, text);
        QFETCH(QString, failure);
        // The fallback is the valid loopback server, so only the text decides the failure.
        QCOMPARE(parseFailure(text, server), failure);
    }
};

QTEST_GUILESS_MAIN(CloudInviteTest)
#include "tst_cloud_invite.moc"
