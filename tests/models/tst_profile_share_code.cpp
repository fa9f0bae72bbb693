#include "models/base64_text.h"
#include "models/controller_address.h"
#include "models/form_query.h"
#include "models/profile_share_code.h"

#include <QTest>

// QTest::addColumn and QFETCH can only hold registered metatypes, so the optional problem column
// needs this declaration or the table tests do not compile.
Q_DECLARE_METATYPE(std::optional<ProfileShareProblem>)

namespace {

// Code texts computed independently (Python urllib.parse.quote_plus and base64.urlsafe_b64encode).
const QString kExactCode = QStringLiteral(
    "kivora://profile?v=2&n=Caf%C3%A9+Nord+~%2F%26%3D&c="
    "W3sibiI6Ik1haW4iLCJoIjoiMTAuMC4wLjEiLCJrIjoia2V5PTErMiIsImYiOiJhYmFiYWJhYmFiYWJhYmFiYWJhYmFiYWJhYmFiYWJhYmFiYWJh"
    "YmFiYWJhYmFiYWJhYmFiYWJhYmFiYWJhYmFiIiwicCI6MSwidyI6W3sicyI6Ikd1ZXN0IFdpRmkiLCJwIjoicGEgc3MifV19LHsibiI6Ilp3ZWln"
    "IFPDvGQiLCJoIjoiaHR0cHM6Ly9wcm94eS5leGFtcGxlOjg0NDMiLCJrIjoidG9rMSJ9XQ%3D%3D");

// The first controller has every field set, including an admin password that must never be shared.
// The second has only name, host and key. The profile name mixes a space, ~, /, &, = and é, so
// encoding has to escape it: kExactCode shows it as Caf%C3%A9+Nord+~%2F%26%3D.
Profile twoControllers()
{
    SavedController main;
    main.id = "main-id";
    main.name = "Main";
    main.host = "10.0.0.1";
    main.apiKey = "key=1+2";
    main.username = "admin";
    main.password = "never shared";
    main.rememberAdminPassword = true;
    // 32 repeats of "ab" give a 64-character fingerprint.
    main.certFingerprint = QString("ab").repeated(32);
    // roundTrip checks that the proxy flag survives, so it is set only on this controller.
    main.viaProxy = true;
    SavedController branch;
    branch.id = "branch-id";
    branch.name = QStringLiteral("Zweig S\u00fcd");
    branch.host = "https://proxy.example:8443";
    branch.apiKey = "tok1";
    return Profile::create(QStringLiteral("Caf\u00e9 Nord ~/&=")).withController(main).withController(branch);
}

QHash<QString, QList<SharedWifi>> mainWifi()
{
    // Wi-Fi is keyed by controller id. Only "main-id" has an entry, so the branch controller ends
    // up with an empty list.
    return { { "main-id", { SharedWifi { "Guest WiFi", "pa ss" } } } };
}

// A version-2 code around a payload given as JSON text.
QString codeWithPayload(const QByteArray& jsonText, const QString& version = "2", const QString& name = "Shop")
{
    // formquery::encode also escapes the base64 padding, so each trailing '=' becomes %3D. The
    // "unpadded payload" row strips those escapes.
    return "kivora://profile?v=" + version + "&n=" + formquery::encode(name)
        + "&c=" + formquery::encode(QString::fromLatin1(jsonText.toBase64(QByteArray::Base64UrlEncoding)));
}

// 40 bytes, so its base64 ends in "==".
const QByteArray kOnePayload = R"([{"n":"Main","h":"10.0.0.1","k":"key1"}])";

} // namespace

// Each slot checks one part of the share code, from whole links down to the query, base64 and
// address helpers they rely on.
class ProfileShareCodeTest : public QObject {
    Q_OBJECT
private slots:
    // The comparison is character for character, so field order, JSON key order, base64 alphabet
    // and percent escaping must all match the precomputed text.
    void encodeWritesTheExactText() { QCOMPARE(ProfileShare::of(twoControllers(), mainWifi()).encode(), kExactCode); }

    void roundTrip()
    {
        const ProfileShare share = ProfileShare::of(twoControllers(), mainWifi());
        const ProfileShare back = ProfileShare::parse(share.encode());
        // Equality ignores the Wi-Fi lists (see equality), so the Wi-Fi of the first controller is
        // compared separately below.
        QCOMPARE(back, share);
        QCOMPARE(back.name, QStringLiteral("Caf\u00e9 Nord ~/&="));
        QCOMPARE(back.controllers[0].wifi, share.controllers[0].wifi);
        QVERIFY(back.controllers[0].viaProxy);
        QVERIFY(back.controllers[1].wifi.isEmpty());
        // The branch controller had no certificate fingerprint, so it must come back as an empty
        // optional, not an empty string.
        QVERIFY(!back.controllers[1].fingerprint);
        // Neither the password text nor any other "never shared" field may reach the link.
        QVERIFY(!share.encode().contains("never"));
    }

    // Rows are grouped by outcome: accepted texts, then notAShareCode, unsupportedVersion and
    // incomplete.
    void parseClassifies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<ProfileShareProblem>>("problem");
        using P = ProfileShareProblem;
        // An empty optional means parse must succeed and yield the name "Shop" with one
        // controller.
        const std::optional<P> ok;
        // Leading and trailing white space, including CR/LF, is ignored.
        QTest::newRow("surrounding white space") << "\n  " + codeWithPayload(kOnePayload) + " \r\n" << ok;
        // The scheme and the host part are matched regardless of case.
        QTest::newRow("upper-case scheme and host")
            << codeWithPayload(kOnePayload).replace("kivora://profile", "KIVORA://Profile") << ok;
        // Removing the %3D escapes drops the "==" padding of the 40-byte payload. Padding is
        // required, so this gives incomplete rather than a guessed decode.
        QTest::newRow("unpadded payload is refused")
            << codeWithPayload(kOnePayload).replace("%3D", "") << std::optional(P::incomplete);
        // Versions 0 and -1 take the same payload path as version 2. Only 1 has its own form,
        // while 3 and non-integer text are refused.
        QTest::newRow("version 0 reads the payload") << codeWithPayload(kOnePayload, "0") << ok;
        QTest::newRow("negative version reads the payload") << codeWithPayload(kOnePayload, "-1") << ok;
        // toBase64 without the URL option uses the standard alphabet with + and /, and parse
        // accepts that too.
        QTest::newRow("standard alphabet payload") << "kivora://profile?v=2&n=Shop&c="
                + formquery::encode(QString::fromLatin1(QByteArray(R"([{"n":"?>?","h":"h","k":"k"}])").toBase64()))
                                                   << ok;

        QTest::newRow("another scheme") << "https://profile?v=2&n=Shop&c=x" << std::optional(P::notAShareCode);
        QTest::newRow("cloud invite link") << "kivora://cloud?v=2&n=Shop&c=x" << std::optional(P::notAShareCode);
        QTest::newRow("plain words") << "hello there" << std::optional(P::notAShareCode);
        QTest::newRow("empty") << "" << std::optional(P::notAShareCode);
        // A malformed percent escape makes the query itself unreadable, so the text is not treated
        // as a share code at all.
        QTest::newRow("bad percent escape") << "kivora://profile?v=2&n=%zz&c=x" << std::optional(P::notAShareCode);

        QTest::newRow("version missing") << "kivora://profile?n=Shop" << std::optional(P::unsupportedVersion);
        QTest::newRow("version not a number") << "kivora://profile?v=x&n=Shop" << std::optional(P::unsupportedVersion);
        QTest::newRow("version 3") << codeWithPayload(kOnePayload, "3") << std::optional(P::unsupportedVersion);
        // The version must be integer text; "2.0" is refused even though it equals 2 as a number.
        QTest::newRow("version 2.0") << codeWithPayload(kOnePayload, "2.0") << std::optional(P::unsupportedVersion);
        // No name or payload is given, yet the result is unsupportedVersion, so the version is
        // checked before anything else in the query.
        QTest::newRow("version before name") << "kivora://profile?v=3" << std::optional(P::unsupportedVersion);

        QTest::newRow("no name") << "kivora://profile?v=2&c=x" << std::optional(P::incomplete);
        // A name that is blank after trimming counts as missing.
        QTest::newRow("blank name") << codeWithPayload(kOnePayload, "2", "   ") << std::optional(P::incomplete);
        QTest::newRow("no payload") << "kivora://profile?v=2&n=Shop" << std::optional(P::incomplete);
        // %40 decodes to '@', which is in neither base64 alphabet.
        QTest::newRow("payload not base64")
            << "kivora://profile?v=2&n=Shop&c=%40%40%40%40" << std::optional(P::incomplete);
        // The byte 0xFF cannot occur in UTF-8, so decoding the payload text fails.
        QTest::newRow("payload not UTF-8") << codeWithPayload("[\"\xff\"]") << std::optional(P::incomplete);
        QTest::newRow("payload not JSON") << codeWithPayload("[{") << std::optional(P::incomplete);
        // 100,000 nested brackets must be refused as incomplete rather than exhaust the stack
        // while parsing.
        QTest::newRow("payload nested 100,000 deep")
            << codeWithPayload(QByteArray(100'000, '[') + QByteArray(100'000, ']')) << std::optional(P::incomplete);
        QTest::newRow("payload not an array")
            << codeWithPayload(R"({"n":"M","h":"h","k":"k"})") << std::optional(P::incomplete);
        // The three entries lack a host, have a blank key, and are not an object. With no readable
        // controller left, the whole code is incomplete.
        QTest::newRow("controllers lack host or key")
            << codeWithPayload(R"([{"n":"M","k":"k"},{"n":"M","h":"h","k":"  "},5])") << std::optional(P::incomplete);
        // A version-1 code needs k as well as h.
        QTest::newRow("version 1 without key")
            << "kivora://profile?v=1&n=Shop&h=10.0.0.1" << std::optional(P::incomplete);
    }
    // Success and failure are both checked in this one slot. A parse that should fail trips
    // QVERIFY2, and an unexpected throw reports its toString text.
    void parseClassifies()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<ProfileShareProblem>, problem);
        try {
            const ProfileShare share = ProfileShare::parse(text);
            QVERIFY2(!problem, "parsed although it should fail");
            QCOMPARE(share.name, QStringLiteral("Shop"));
            QCOMPARE(share.controllers.size(), 1);
        } catch (const ProfileShareException& e) {
            QVERIFY2(problem, qPrintable(e.toString()));
            // Problem names are compared instead of enum values so that a mismatch prints readable
            // text.
            QCOMPARE(profileShareProblemName(e.problem()), profileShareProblemName(*problem));
        }
    }

    void versionOneCodes()
    {
        // Version 1 carries one controller in flat fields. '+' decodes to a space, so f arrives as
        // " ff " and is trimmed.
        const ProfileShare share = ProfileShare::parse("kivora://profile?v=1&n=Shop+One&h=10.0.0.1&k=abc&p=1&f=+ff+");
        QCOMPARE(share.name, QStringLiteral("Shop One"));
        QCOMPARE(share.controllers.size(), 1);
        const SharedController& c = share.controllers.front();
        // Version 1 has no controller name of its own, so the controller takes the share name.
        QCOMPARE(c.name, QStringLiteral("Shop One"));
        QCOMPARE(c.host, QStringLiteral("10.0.0.1"));
        QCOMPARE(c.apiKey, QStringLiteral("abc"));
        QCOMPARE(c.fingerprint, std::optional<QString>("ff"));
        QVERIFY(c.viaProxy);
        // Only p=1 turns the proxy on; "true" leaves it off.
        QVERIFY(!ProfileShare::parse("kivora://profile?v=1&n=S&h=h&k=k&p=true").controllers.front().viaProxy);
    }

    // Each entry is read with fromJson and written back with toJson. A missing or blank
    // fingerprint is dropped, numbers are taken as text, and p counts only as 1 or "1". Wi-Fi
    // items need an SSID that is still non-empty after trimming, plus a non-empty password. The
    // password is kept untrimmed, and anything that is not a list or an object is ignored.
    void controllerEntries_data()
    {
        QTest::addColumn<QString>("entry");
        // "none" stands for fromJson returning no controller.
        QTest::addColumn<QString>("read"); // written back, or "none"
        QTest::newRow("trimmed texts") << R"({"n":" M ","h":" h ","k":" k ","f":"  "})"
                                       << R"({"n":"M","h":"h","k":"k"})";
        QTest::newRow("numbers as text") << R"({"n":1,"h":"h","k":123})"
                                         << R"({"n":"1","h":"h","k":"123"})";
        QTest::newRow("proxy as text 1") << R"({"n":"M","h":"h","k":"k","p":"1"})"
                                         << R"({"n":"M","h":"h","k":"k","p":1})";
        QTest::newRow("proxy true is not") << R"({"n":"M","h":"h","k":"k","p":true})"
                                           << R"({"n":"M","h":"h","k":"k"})";
        QTest::newRow("proxy 2 is not") << R"({"n":"M","h":"h","k":"k","p":2})"
                                        << R"({"n":"M","h":"h","k":"k"})";
        QTest::newRow("wifi filtered")
            << R"({"n":"M","h":"h","k":"k","w":[{"s":" Guest ","p":" pw "},{"s":"Open","p":""},{"s":"","p":"x"},7]})"
            << R"({"n":"M","h":"h","k":"k","w":[{"s":"Guest","p":" pw "}]})";
        QTest::newRow("wifi not a list") << R"({"n":"M","h":"h","k":"k","w":{"s":"a","p":"b"}})"
                                         << R"({"n":"M","h":"h","k":"k"})";
        QTest::newRow("missing name") << R"({"h":"h","k":"k"})"
                                      << "none";
        // A null key is refused rather than turned into text, unlike the numbers above.
        QTest::newRow("null key") << R"({"n":"M","h":"h","k":null})"
                                  << "none";
    }
    void controllerEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, read);
        // Every entry in the table is valid JSON, so the parse result is dereferenced without a
        // check.
        const auto controller = SharedController::fromJson(*json::parse(entry));
        // The dump text is compared exactly, so both key order and the omission of unset fields
        // are part of the expectation.
        QCOMPARE(controller ? json::dump(controller->toJson()) : QStringLiteral("none"), read);
    }

    // of copies each controller's fingerprint and looks up its Wi-Fi by controller id. A
    // controller with no entry gets an empty list.
    void ofTakesTheWifiOfEachController()
    {
        const ProfileShare share = ProfileShare::of(twoControllers(), mainWifi());
        QCOMPARE(share.controllers.size(), 2);
        QCOMPARE(share.controllers[0].wifi.size(), 1);
        QCOMPARE(share.controllers[0].fingerprint, std::optional<QString>(QString("ab").repeated(32)));
        QVERIFY(share.controllers[1].wifi.isEmpty());
    }

    void equality()
    {
        // The braces fill name, host, key, fingerprint, proxy flag and Wi-Fi, in that order.
        SharedController a { "M", "h", "k", std::nullopt, false, { SharedWifi { "s", "p" } } };
        SharedController b = a;
        b.wifi.clear();
        // Equality ignores Wi-Fi, so clearing the list changes nothing. qHash must agree with it
        // for QHash and QSet lookups.
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.viaProxy = true;
        QVERIFY(!(a == b));
        // Shares with different numbers of controllers differ even when all the controllers are
        // equal.
        QVERIFY(!(ProfileShare { "x", { a } } == ProfileShare { "x", { a, a } }));
        // Share hashes also ignore controller Wi-Fi, matching controller equality.
        QCOMPARE(qHash(ProfileShare { "x", { a } }), qHash(ProfileShare { "x", { b } }));
    }

    void exceptionText()
    {
        // toString and what() both give the form ProfileShareException(<problem name>).
        QCOMPARE(ProfileShareException(ProfileShareProblem::unsupportedVersion).toString(),
            QStringLiteral("ProfileShareException(unsupportedVersion)"));
        QCOMPARE(QByteArray(ProfileShareException(ProfileShareProblem::incomplete).what()),
            QByteArray("ProfileShareException(incomplete)"));
    }

    void formQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("name");
        // The two sentinels keep absent names and failed parses apart from real values in the
        // single text column.
        QTest::addColumn<QString>("value"); // "(absent)" when the name is not there; "(invalid)" when parse fails
        QTest::newRow("plus is space") << "n=a+b"
                                       << "n"
                                       << "a b";
        QTest::newRow("encoded plus") << "n=a%2Bb"
                                      << "n"
                                      << "a+b";
        QTest::newRow("encoded equals") << "c=QQ%3D%3D"
                                        << "c"
                                        << "QQ==";
        // Only the first '=' separates name from value, so unescaped padding survives.
        QTest::newRow("split at the first equals") << "c=a=b"
                                                   << "c"
                                                   << "a=b";
        QTest::newRow("UTF-8") << "n=Caf%C3%A9"
                               << "n" << QStringLiteral("Caf\u00e9");
        QTest::newRow("lower-case hex") << "n=%c3%a9"
                                        << "n" << QStringLiteral("\u00e9");
        // A part without '=' still defines its name, with an empty value.
        QTest::newRow("no equals") << "flag&n=1"
                                   << "flag"
                                   << "";
        // When a name repeats, the last value wins.
        QTest::newRow("last wins") << "n=1&n=2"
                                   << "n"
                                   << "2";
        // A part with an empty name is skipped, while the rest of the query is still read.
        QTest::newRow("empty name skipped") << "=x&n=1"
                                            << ""
                                            << "(absent)";
        QTest::newRow("encoded name") << "a%20b=1"
                                      << "a b"
                                      << "1";
        // A cut-off escape makes the whole parse fail, not just that one value.
        QTest::newRow("truncated escape") << "n=%4"
                                          << "n"
                                          << "(invalid)";
        // %C3 on its own is an incomplete UTF-8 sequence, so the decoded bytes are not valid text.
        QTest::newRow("bad UTF-8") << "n=%C3"
                                   << "n"
                                   << "(invalid)";
    }
    void formQuery()
    {
        QFETCH(QString, query);
        QFETCH(QString, name);
        QFETCH(QString, value);
        const auto parsed = formquery::parse(query);
        if (value == "(invalid)") {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(parsed->contains(name) ? parsed->value(name) : QStringLiteral("(absent)"), value);
    }

    void formEncode()
    {
        // Letters, digits and ~ . _ - stay as they are, and a space becomes '+'. Every other byte
        // of the UTF-8 form, including each of the four bytes of the emoji, becomes an upper-case
        // %XX escape.
        QCOMPARE(formquery::encode(QStringLiteral("a b=c&d+e~f.g_h-i/\u00e9\U0001F600")),
            QStringLiteral("a+b%3Dc%26d%2Be~f.g_h-i%2F%C3%A9%F0%9F%98%80"));
    }

    // With Padding::required, the text must come in full four-character groups ending in correct
    // '=' padding. Both the URL and the standard alphabet are accepted, and nothing else, not even
    // a space.
    void paddedBase64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("padded") << "QQ==" << true;
        QTest::newRow("url alphabet") << "-_8=" << true;
        QTest::newRow("standard alphabet") << "+/8=" << true;
        QTest::newRow("no padding needed") << "QUJD" << true;
        QTest::newRow("missing padding") << "QQ" << false;
        // "QQ=" is three characters, not a full group.
        QTest::newRow("half padding") << "QQ=" << false;
        QTest::newRow("bad character") << "QQ.=" << false;
        QTest::newRow("space") << "Q Q==" << false;
    }
    void paddedBase64()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(base64text::decode(text, base64text::Padding::required).has_value(), valid);
    }

    // Accepted: a bare IPv4 address with or without a port, and http or https URLs with a path,
    // query or bracketed IPv6 host. Refused: white space, other schemes, user information and URLs
    // without a host.
    void controllerAddress_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ip") << "192.168.1.1" << true;
        QTest::newRow("ip and port") << "192.168.1.1:8443" << true;
        QTest::newRow("https with path and query") << "https://unifi.example/site?x=1" << true;
        QTest::newRow("http") << "http://10.0.0.1:8080" << true;
        QTest::newRow("ipv6") << "https://[::1]:8443" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("inner space") << "unifi example" << false;
        QTest::newRow("trailing newline") << "10.0.0.1\n" << false;
        QTest::newRow("other scheme") << "ftp://10.0.0.1" << false;
        QTest::newRow("javascript") << "javascript://alert(1)" << false;
        QTest::newRow("user information") << "https://admin@10.0.0.1" << false;
        // Without a scheme, a "user:pw@" prefix is still treated as user information and refused.
        QTest::newRow("user and password") << "user:pw@evil.example" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("port only") << "https://:443" << false;
    }
    void controllerAddress()
    {
        QFETCH(QString, host);
        QFETCH(bool, valid);
        QCOMPARE(isValidControllerAddress(host), valid);
    }
};

// A QCoreApplication is enough, since no slot here needs widgets or a display.
QTEST_GUILESS_MAIN(ProfileShareCodeTest)
#include "tst_profile_share_code.moc"
