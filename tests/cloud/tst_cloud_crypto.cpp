/*
 * Checks the cloud crypto layer. Covered are base64url that encodes without padding but decodes
 * padded and standard-alphabet input, plain SHA-256, HKDF and XChaCha20-Poly1305 against known
 * vectors, labelled derivation, UUIDs and sealed envelopes, and the error type each failure of
 * open throws. cryptoprimitives takes the label as an argument, while CloudCrypto applies the
 * project's protocol prefix. The vectors recorded with exampleLabel therefore go through
 * cryptoprimitives, and projectLabelIsApplied ties the two layers together. Keys are passed as
 * base64url text.
 */
#include "cloud/cloud_crypto.h"
#include "cloud/cloud_labels.h"
#include "cloud/crypto_primitives.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Turns hex text into bytes for expected outputs and inputs.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Consecutive byte values starting at from; for example, range(0x40, 24) is the 24-byte nonce
// 40..57.
QByteArray range(int from, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(static_cast<char>(from + i));
    return bytes;
}

// The recorded label-dependent vectors were made with this 13-character example label.
const QByteArray exampleLabel = "example-prot/";
// The key used throughout: bytes 00..1f as unpadded base64url text, the form every key parameter
// takes.
const QString key00to1f = CloudCrypto::encode(range(0, 32));

} // namespace

class CloudCryptoTest : public QObject {
    Q_OBJECT
private slots:
    void encodeAndDecode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Encoded length is 4n/3 rounded up, with no padding. 32 bytes give 43 characters and 16
        // give 22, while 24 and 12 give exactly 32 and 16.
        QTest::newRow("32 zero bytes") << QByteArray(32, '\0') << "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
        QTest::newRow("00..1f") << range(0, 32) << "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8";
        // fb ff splits into 6-bit values 62, 63 and 60, which show the URL-safe characters - and
        // _.
        QTest::newRow("url alphabet") << hex("fbff") << "-_8";
        QTest::newRow("24 bytes") << QByteArray(24, '\x01') << "AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEB";
        QTest::newRow("16 bytes") << QByteArray(16, '\x02') << "AgICAgICAgICAgICAgICAg";
        QTest::newRow("12 bytes") << QByteArray(12, '\x03') << "AwMDAwMDAwMDAwMD";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void encodeAndDecode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(CloudCrypto::encode(bytes), text);
        QCOMPARE(CloudCrypto::decode(text), bytes);
    }

    void decodeAccepts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // decode is lenient: padding and the standard + / alphabet are accepted, though encode
        // never produces them.
        QTest::newRow("padded 32 bytes") << "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=" << range(0, 32);
        QTest::newRow("standard alphabet") << "+/8" << hex("fbff");
        QTest::newRow("standard alphabet padded") << "+/8=" << hex("fbff");
        QTest::newRow("two pad characters") << "AA==" << hex("00");
        // Two characters carry 12 bits, of which the first 8 make one byte.
        QTest::newRow("two pad characters implied") << "AA" << hex("00");
    }
    void decodeAccepts()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(CloudCrypto::decode(text), bytes);
    }

    void decodeRefuses_data()
    {
        QTest::addColumn<QString>("text");
        // A length of 4n+1 can never come from whole bytes, because one leftover character carries
        // only 6 bits.
        QTest::newRow("length 4n+1") << "AAAAA";
        QTest::newRow("single character") << "A";
        QTest::newRow("bad character") << "AA*A";
        QTest::newRow("inner space") << "AA AA";
        // Padding may appear only at the end and only to fill the last block to four characters,
        // so AAAA= pads a block that is already full.
        QTest::newRow("padding in the middle") << "AA=A";
        QTest::newRow("incomplete padding") << "AAA==A";
        QTest::newRow("too much padding") << "AAAA====";
        QTest::newRow("padding on a full block") << "AAAA=";
        QTest::newRow("non-ASCII") << QStringLiteral("AAA\u00e9");
    }
    void decodeRefuses()
    {
        QFETCH(QString, text);
        // Every refusal is a FormatException, not an empty or partial result.
        QVERIFY_THROWS_EXCEPTION(FormatException, CloudCrypto::decode(text));
    }

    void hashIsUnlabelledSha256_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << ""
                               << "47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU";
        QTest::newRow("abc") << "abc"
                             << "ungWv48Bz-pBQUDeXa4iI7ADYaOWF3qctBD_YfIAFa0";
    }
    void hashIsUnlabelledSha256()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(CloudCrypto::hash(text), digest);
    }

    void hkdfRfc5869_data()
    {
        QTest::addColumn<QByteArray>("ikm");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QByteArray>("okm");
        // The IKM is 22 bytes of 0x0b, the salt 00..0c and the info f0..f9, with 42 bytes of
        // output asked for.
        QTest::newRow("test case 1") << QByteArray(22, '\x0b') << range(0, 13) << range(0xf0, 10)
                                     << hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf3400"
                                            "7208d5b887185865");
        // Empty salt and info must be handled, not refused.
        QTest::newRow("test case 3, no salt or info")
            << QByteArray(22, '\x0b') << QByteArray() << QByteArray()
            << hex("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8");
    }
    void hkdfRfc5869()
    {
        QFETCH(QByteArray, ikm);
        QFETCH(QByteArray, salt);
        QFETCH(QByteArray, info);
        QFETCH(QByteArray, okm);
        QCOMPARE(cryptoprimitives::hkdfSha256(ikm, salt, info, 42).toHex(), okm.toHex());
    }

    void xchachaDraftVector()
    {
        const QByteArray plaintext = "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for "
                                     "the future, sunscreen would be it.";
        const QByteArray ad = hex("50515253c0c1c2c3c4c5c6c7");
        const QByteArray key = range(0x80, 32);
        const QByteArray nonce = range(0x40, 24);
        const QByteArray expected
            = hex("bd6d179d3e83d43b9576579493c0e939572a1700252bfaccbed2902c21396cbb731c7f1b0b4aa6440bf3a82f4eda7e39ae"
                  "64c6708c54c216cb96b72e1213b4522f8c9ba40db5d945b11b69b982c1bb9e3f3fac2bc369488f76b2383565d3fff921f9"
                  "664c97637da9768812f615c68b13b52e"
                  "c0875924c1c7987947deafd8780acf49");
        // The sealed output is the ciphertext followed by a 16-byte tag, which is the last line of
        // the expected value.
        const QByteArray sealed = cryptoprimitives::xchachaSeal(plaintext, ad, nonce, key);
        QCOMPARE(sealed.toHex(), expected.toHex());
        QCOMPARE(cryptoprimitives::xchachaOpen(sealed, ad, nonce, key), std::optional<QByteArray>(plaintext));
        // Changing the associated data makes xchachaOpen return an empty optional rather than
        // throw.
        QVERIFY(!cryptoprimitives::xchachaOpen(sealed, ad + 'x', nonce, key));
    }

    void labelledVectors()
    {
        // These recorded outputs depend on the label, so they hold only with exampleLabel passed
        // in.
        QCOMPARE(cryptoprimitives::derive(exampleLabel, key00to1f, "p123", "purpose-x"),
            QStringLiteral("OBTay_v-1ti6eVCKRLFqNd33HGnEmfHNBveWezjVPzQ"));
        QCOMPARE(cryptoprimitives::stableUuid(exampleLabel, key00to1f, "hello"),
            QStringLiteral("7cb24bdd-d2e1-82f0-b338-3d7d561d409a"));
        // A fixed nonce makes the envelope repeatable. The 2 bytes of {} plus the 16-byte tag make
        // 18 bytes, which is the 24-character ciphertext.
        const Json sealed = cryptoprimitives::seal(exampleLabel, Json::object(), key00to1f, "ctx", range(0, 24));
        QCOMPARE(json::dump(sealed),
            QStringLiteral(R"({"version":1,"algorithm":"xchacha20poly1305","nonce":"AAECAwQFBgcICQoLDA0ODxAREhMUFRYX",)"
                           R"("ciphertext":"5b8ZTMPF0JYofvDPCf6GqIiz"})"));
        QCOMPARE(json::dump(cryptoprimitives::open(exampleLabel, sealed, key00to1f, "ctx")), QStringLiteral("{}"));
        // The context is authenticated, so a change of case in one letter fails.
        QVERIFY_THROWS_EXCEPTION(
            CryptoAuthenticationException, cryptoprimitives::open(exampleLabel, sealed, key00to1f, "ctX"));
    }

    void projectLabelIsApplied()
    {
        // The prefix is copied into the QByteArray form that cryptoprimitives takes as a label.
        const QByteArray label(cloudlabels::protocolPrefix.data(), cloudlabels::protocolPrefix.size());
        QCOMPARE(CloudCrypto::derive(key00to1f, "p123", "purpose-x"),
            cryptoprimitives::derive(label, key00to1f, "p123", "purpose-x"));
        QCOMPARE(CloudCrypto::stableUuid(key00to1f, "hello"), cryptoprimitives::stableUuid(label, key00to1f, "hello"));
        // The project prefix differs from exampleLabel, so the recorded vector must not come out.
        QVERIFY(CloudCrypto::derive(key00to1f, "p123", "purpose-x")
            != QStringLiteral("OBTay_v-1ti6eVCKRLFqNd33HGnEmfHNBveWezjVPzQ"));
        const Json sealed = cryptoprimitives::seal(label, Json::object(), key00to1f, "ctx", range(0, 24));
        QCOMPARE(json::dump(CloudCrypto::open(sealed, key00to1f, "ctx")), QStringLiteral("{}"));
        // An envelope sealed under another label fails authentication, even with the same key and
        // context.
        QVERIFY_THROWS_EXCEPTION(CryptoAuthenticationException,
            CloudCrypto::open(cryptoprimitives::seal(exampleLabel, Json::object(), key00to1f, "ctx", range(0, 24)),
                key00to1f, "ctx"));
    }

    void uuidShapes()
    {
        // Captures the version nibble and the variant nibble, which must be one of 8, 9, a or b.
        static const QRegularExpression shape(QRegularExpression::anchoredPattern(
            QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-([0-9a-f])[0-9a-f]{3}-([0-9a-f])[0-9a-f]{3}-[0-9a-f]{12}")));
        // uuidText sets the high nibble of byte 6 to the version and the top two bits of byte 8 to
        // binary 10. So 06 becomes 46 and 08 becomes 88, while ff becomes 8f and bf.
        QCOMPARE(cryptoprimitives::uuidText(range(0, 16), 4), QStringLiteral("00010203-0405-4607-8809-0a0b0c0d0e0f"));
        QCOMPARE(cryptoprimitives::uuidText(QByteArray(16, '\xff'), 8),
            QStringLiteral("ffffffff-ffff-8fff-bfff-ffffffffffff"));
        // A random uuid is version 4 and stableUuid is version 8. Over 64 rounds, a wrong variant
        // would very likely show up.
        for (int i = 0; i < 64; ++i) {
            const auto random = shape.match(CloudCrypto::uuid());
            QVERIFY(random.hasMatch());
            QCOMPARE(random.captured(1), QStringLiteral("4"));
            QVERIFY(QStringLiteral("89ab").contains(random.captured(2)));
            const auto stable = shape.match(CloudCrypto::stableUuid(key00to1f, QString::number(i)));
            QVERIFY(stable.hasMatch());
            QCOMPARE(stable.captured(1), QStringLiteral("8"));
            QVERIFY(QStringLiteral("89ab").contains(stable.captured(2)));
        }
        // stableUuid depends only on key and name; the same inputs give the same id, and another
        // key gives another.
        QCOMPARE(CloudCrypto::stableUuid(key00to1f, "x"), CloudCrypto::stableUuid(key00to1f, "x"));
        QVERIFY(CloudCrypto::stableUuid(key00to1f, "x") != CloudCrypto::stableUuid(CloudCrypto::random(32), "x"));
    }

    void randomLengths()
    {
        // random(n) returns n random bytes as base64url text, so 32 bytes come out as 43
        // characters.
        QCOMPARE(CloudCrypto::random(32).size(), 43);
        QCOMPARE(CloudCrypto::decode(CloudCrypto::random(12)).size(), 12);
        QVERIFY(CloudCrypto::random(32) != CloudCrypto::random(32));
    }

    void sealOpenRoundTripKeepsOrder()
    {
        // The keys are unsorted, and the opened value must keep their order, so sealing does not
        // canonicalize.
        const Json value = Json::parse(R"({"z":1,"a":[true,null,"\u00e9"],"m":{"y":2.5,"b":"x"}})");
        const QString key = CloudCrypto::random(32);
        const Json first = CloudCrypto::seal(value, key, "history/1");
        const Json second = CloudCrypto::seal(value, key, "history/1");
        // Each seal draws a fresh nonce, so sealing the same value with the same key and context
        // gives different envelopes.
        QVERIFY(first["nonce"] != second["nonce"]);
        QVERIFY(first["ciphertext"] != second["ciphertext"]);
        const Json opened = CloudCrypto::open(first, key, "history/1");
        QCOMPARE(json::dump(opened), json::dump(value));
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("envelope");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        // A well-formed header with a 24-byte nonce; each row that uses it fills in only the
        // ciphertext.
        const QString good
            = R"({"version":1,"algorithm":"xchacha20poly1305","nonce":"AAECAwQFBgcICQoLDA0ODxAREhMUFRYX",)"
              R"("ciphertext":"%1"})";
        // Header checks come first: version must be the number 1 and the algorithm must match
        // exactly. That is why these rows can carry a bad nonce or ciphertext and still get the
        // header message.
        QTest::newRow("version 2") << R"({"version":2,"algorithm":"xchacha20poly1305","nonce":5,"ciphertext":"*"})"
                                   << "format"
                                   << "Unsupported encrypted envelope";
        QTest::newRow("version as text")
            << R"({"version":"1","algorithm":"xchacha20poly1305","nonce":5,"ciphertext":"*"})"
            << "format"
            << "Unsupported encrypted envelope";
        QTest::newRow("other algorithm") << R"({"version":1,"algorithm":"chacha20poly1305","nonce":5,"ciphertext":"*"})"
                                         << "format"
                                         << "Unsupported encrypted envelope";
        QTest::newRow("no version") << R"({"algorithm":"xchacha20poly1305"})"
                                    << "format"
                                    << "Unsupported encrypted envelope";
        QTest::newRow("not an object") << R"([1])"
                                       << "format"
                                       << "Unsupported encrypted envelope";
        // A JSON value of the wrong type, or a missing one, surfaces as TypeError; no message is
        // checked for it.
        QTest::newRow("nonce not a text")
            << R"({"version":1,"algorithm":"xchacha20poly1305","nonce":5,"ciphertext":"AAAA"})"
            << "type"
            << "";
        QTest::newRow("ciphertext missing") << R"({"version":1,"algorithm":"xchacha20poly1305","nonce":"AAAA"})"
                                            << "type"
                                            << "";
        QTest::newRow("ciphertext not base64") << good.arg("AA*A") << "format"
                                               << "Invalid base64url text";
        // 20 characters decode to 15 bytes, one short of the 16-byte tag.
        QTest::newRow("15-byte ciphertext") << good.arg("AAAAAAAAAAAAAAAAAAAA") << "format"
                                            << "Invalid envelope";
        // 31 and 34 characters decode to 23 and 25 bytes, while the nonce must be exactly 24.
        QTest::newRow("23-byte nonce")
            << R"({"version":1,"algorithm":"xchacha20poly1305","nonce":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA","ciphertext":"JIyY8PK1KXheSu37IUS3sA"})"
            << "format"
            << "Invalid envelope";
        QTest::newRow("25-byte nonce")
            << R"({"version":1,"algorithm":"xchacha20poly1305","nonce":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA","ciphertext":"JIyY8PK1KXheSu37IUS3sA"})"
            << "format"
            << "Invalid envelope";
        // Only the case of the last character changed, so the tag no longer verifies.
        QTest::newRow("changed character") << good.arg("5b8ZTMPF0JYofvDPCf6GqIiZ") << "authentication"
                                           << "";
        // A 16-byte ciphertext of an empty plaintext passes the length check and fails as JSON.
        QTest::newRow("empty plaintext") << good.arg("JIyY8PK1KXheSu37IUS3sA") << "format"
                                         << "The envelope's content is not JSON";
    }
    void openFailures()
    {
        QFETCH(QString, envelope);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        const Json value = Json::parse(envelope.toStdString());
        // Each catch checks that the thrown type matches the row's failure kind; an exception of
        // any other type fails the test.
        try {
            cryptoprimitives::open(exampleLabel, value, key00to1f, "ctx");
            QFAIL("open succeeded");
        } catch (const FormatException& e) {
            QCOMPARE(QStringLiteral("format"), failure);
            QCOMPARE(QString::fromUtf8(e.what()), message);
        } catch (const TypeError&) {
            QCOMPARE(QStringLiteral("type"), failure);
        } catch (const CryptoAuthenticationException&) {
            QCOMPARE(QStringLiteral("authentication"), failure);
        }
    }

    void payloadMustBeAnObject()
    {
        const QByteArray label = exampleLabel;
        const QByteArray key = range(0, 32);
        const QByteArray nonce = range(0, 24);
        const QByteArray ad = label + "ctx";
        // Builds an envelope around any plaintext, bypassing seal's object check. The associated
        // data is the label followed by the context, and key holds the same bytes that key00to1f
        // encodes, so open decrypts the result.
        auto sealedText = [&](const QByteArray& plaintext) {
            Json envelope = Json::object();
            envelope["version"] = 1;
            envelope["algorithm"] = "xchacha20poly1305";
            envelope["nonce"] = CloudCrypto::encode(nonce).toStdString();
            envelope["ciphertext"]
                = CloudCrypto::encode(cryptoprimitives::xchachaSeal(plaintext, ad, nonce, key)).toStdString();
            return envelope;
        };
        // Decrypted JSON that is not an object is a TypeError, and an invalid UTF-8 string inside
        // it is a FormatException.
        QVERIFY_THROWS_EXCEPTION(TypeError, cryptoprimitives::open(label, sealedText("[1,2]"), key00to1f, "ctx"));
        QVERIFY_THROWS_EXCEPTION(
            FormatException, cryptoprimitives::open(label, sealedText("{\"a\":\"\xff\"}"), key00to1f, "ctx"));
        QCOMPARE(json::dump(cryptoprimitives::open(label, sealedText("{\"a\":1}"), key00to1f, "ctx")),
            QStringLiteral(R"({"a":1})"));
    }

    void keysOfTheWrongLengthAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        // Keys must decode to exactly 32 bytes, and both seal and open check this. Text that is
        // not base64url fails earlier, while decoding, with a FormatException.
        QTest::newRow("31 bytes") << CloudCrypto::encode(QByteArray(31, 'k'));
        QTest::newRow("33 bytes") << CloudCrypto::encode(QByteArray(33, 'k'));
        QTest::newRow("empty") << QString();
    }
    void keysOfTheWrongLengthAreRefused()
    {
        QFETCH(QString, key);
        QVERIFY_THROWS_EXCEPTION(ArgumentError, CloudCrypto::seal(Json::object(), key, "ctx"));
        const Json sealed = CloudCrypto::seal(Json::object(), key00to1f, "ctx");
        QVERIFY_THROWS_EXCEPTION(ArgumentError, CloudCrypto::open(sealed, key, "ctx"));
        QVERIFY_THROWS_EXCEPTION(FormatException, CloudCrypto::seal(Json::object(), "not*base64", "ctx"));
    }

    void sealRefusesNonObjects()
    {
        // Only objects can be sealed, which matches open refusing payloads that are not objects.
        QVERIFY_THROWS_EXCEPTION(TypeError, CloudCrypto::seal(Json::array(), key00to1f, "ctx"));
    }
};

QTEST_GUILESS_MAIN(CloudCryptoTest)
#include "tst_cloud_crypto.moc"
