// Owner recovery's crypto and link: vectors computed outside this code base, the password rule, the
// authority check, every way a packet may be refused, and the link form.

#include "cloud/cloud_crypto.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_labels.h"
#include "cloud/cloud_recovery.h"
#include "models/errors.h"
#include "support/cloud_vectors.h"
#include "support/failure_text.h"
#include "support/run_task.h"

#include <QTest>

using testsupport::runTask;
using testsupport::vectorEnvelope;
using testsupport::vectorId;
using testsupport::vectorKey;
using testsupport::vectorToken;

namespace {

// The server and the id together make the link the vector keys were derived for; theVectorKeys
// shows that changing either one changes both derived keys.
const QString server = QStringLiteral("http://127.0.0.1:8080");
// At 28 code points this password is well inside the rule thePasswordRule checks: at least 16 code
// points and at most 1024 UTF-8 bytes.
const QString password = QStringLiteral("correct horse battery staple");
// This is the expected wrap key for vectorLink() and password. sealedPacket seals new plaintexts
// with it, so those packets get past authentication and reach the content checks.
const QString wrapKey = QStringLiteral("FsvkWBW62My660bjMjRHv6zrHIeNOufpXhjsMDzTd20");
// This is the expected auth key, and its hash is what seal writes as auth_hash. The "wrong wrap
// key" row seals with it to get an envelope that the wrap key cannot open.
const QString authKey = QStringLiteral("v_ufgWcqLm6JAS2GkP5Ky9_Tx_7-9WKtU3Y3HvcthKk");
// The link's encoded form puts v first and id last, and percent-encodes the server.
// theLinkFormParsesBack requires encode() to reproduce this text exactly, so both the parameter
// order and the encoding are part of the format.
const QString vectorLinkText = "kivora://recover?v=1&server=http%3A%2F%2F127.0.0.1%3A8080&id=" + vectorId;
// This is a version-2 ciphertext that opens with the vector keys to the owner() binding.
// vectorEnvelope wraps it into the envelope object.
const char* const version2Ciphertext
    = "vNXzLIsVQUI6wJdoOHY_tGkiA5tKXkLIBF2T8O2V5LZT0U4PmZOUBXKarj3Q7GANoA6n5NC553diYpoINPnalHuwfbhq7ELewEdEm__JYCiA-0v"
      "CPYRx1sHBNaW8uwt8NPZHVEJ7YgA7PU5JBJdSApJ7rGGIXOtR7aZZwm9yJUKfIftsyNViVRBTtHrGTDiNyKwkaHnt46_WvfVKAh3TZlR5DgQ6L6"
      "ly3E9Yz62GthyZy4QvYhCYiuLmtU-CxqlQxLgN7kKneA";
// This is the version-1 counterpart. A version-1 packet carries its own salt field, while version
// 2 has none; the "version 2 with salt" row is refused.
const char* const version1Ciphertext
    = "1obpOcGmfFB6AOY9jnhcWXesxIGRVTHKGvZM2_vquzvUdOZkIa2oyNGXNiFf793ybnWYV1TLmpCcY6Ikm9q6Kn829sPtTaR4TDrK9oiyF2fW59U"
      "QFoeNTnlEsPhmftzda3BXLOXe6rcKpLRVAmwVlAqRryw1pHuqODV4G4VKpwYtnr5I9MKyzOwkx_HR738dsOItoBXnus7Ni3kK9UeAY6Ggh_vb_bM"
      "9dZsme2B499r00NhkNSzarcFZpSS-Nml1EeKe-F8Vaw";

// Rows store packets as bytes and each test parses them again, because a QTest data column needs a
// type registered with Qt's meta-type system.
QByteArray dumped(const Json& value)
{
    return QByteArray::fromStdString(value.dump());
}

CloudRecoveryLink vectorLink()
{
    return CloudRecoveryLink { server, vectorId };
}

CloudRecoveryKeys vectorKeys()
{
    return CloudRecoveryKeys { wrapKey, authKey };
}

// With the default argument, version2Packet() alone is the known-good three-key packet that
// refusedPackets_data changes one key at a time.
Json version2Packet(Json sealed = vectorEnvelope(version2Ciphertext))
{
    return Json { { "version", 2 }, { "kdf", CloudRecoveryCrypto::kdf }, { "envelope", std::move(sealed) } };
}

// The plaintext has exactly five keys with schema 1 and minimum_revision 1. Each refused row
// changes one of them, and "plaintext with 6 keys" adds one, so open accepts only this shape.
Json vectorPlaintext()
{
    return Json { { "schema", 1 }, { "id", json::toStd(vectorId) }, { "key", json::toStd(vectorKey) },
        { "token", json::toStd(vectorToken) }, { "minimum_revision", 1 } };
}

// The plaintext sealed as a version-2 packet with the vector's wrap key.
Json sealedPacket(const Json& plaintext)
{
    // The context joins the recovery word, the version, the server and the id. Open is expected to
    // rebuild the same context, so a packet sealed for another server or id would not
    // authenticate.
    const QString context = QString::fromLatin1(cloudlabels::recoveryWord.data()) + "/2/" + server + "/" + vectorId;
    return version2Packet(CloudCrypto::seal(plaintext, wrapKey, context));
}

// This is the binding the vector packets hold: an owner at revision 1. The opening tests compare
// against it with sameFields.
CloudProfileBinding owner()
{
    CloudProfileBinding binding;
    binding.server = server;
    binding.id = vectorId;
    binding.key = vectorKey;
    binding.token = vectorToken;
    binding.revision = 1;
    binding.owner = true;
    return binding;
}

// The failure's message or code, checked for the password and the keys.
template <typename T> QString failureOf(QCoro::Task<T> task)
{
    // vectorKey and vectorToken are listed beside the password and derived keys because open
    // decrypts them out of the plaintext.
    return testsupport::failureText(std::move(task), { password, wrapKey, authKey, vectorKey, vectorToken });
}

} // namespace

class CloudRecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void theVectorKeys()
    {
        // salt() takes only the link and no password, so a version-2 packet can do without a salt
        // field: both sides can compute it from the link.
        QCOMPARE(CloudRecoveryCrypto::salt(vectorLink()), QStringLiteral("Qkn8ZkLKvzGLIuY1aCdUnQ"));
        // Started together: the derivations run side by side on the pool.
        auto keys = CloudRecoveryCrypto::keys(vectorLink(), password);
        // Deriving a second time from the same inputs must give identical keys; the derivation is
        // deterministic.
        auto again = CloudRecoveryCrypto::keys(vectorLink(), password);
        auto otherServer = CloudRecoveryCrypto::keys(CloudRecoveryLink { "http://127.0.0.1:8081", vectorId }, password);
        auto otherId = CloudRecoveryCrypto::keys(
            CloudRecoveryLink { server, QStringLiteral("1b7c6f52-2f3e-4c1a-9d4e-5a6b7c8d9e0f") }, password);
        // The first result is awaited while the other three derivations may still be running,
        // which exercises concurrent use.
        const CloudRecoveryKeys derived = runTask(std::move(keys));
        QCOMPARE(derived.wrapKey, wrapKey);
        QCOMPARE(derived.authKey, authKey);
        // This hash equals the auth_hash that sealMakesAPacketThatOpens finds in a sealed packet.
        QCOMPARE(CloudCrypto::hash(derived.authKey), QStringLiteral("91J7DSpIf53oaEhbLj2rVzpQjcTRRe37zst97dRs5MV"));
        const CloudRecoveryKeys second = runTask(std::move(again));
        QCOMPARE(second.wrapKey, wrapKey);
        QCOMPARE(second.authKey, authKey);
        // Pointers let one loop move each remaining task out in turn, and each task is awaited
        // exactly once.
        for (auto* other : { &otherServer, &otherId }) {
            const CloudRecoveryKeys differing = runTask(std::move(*other));
            QVERIFY(differing.wrapKey != wrapKey);
            QVERIFY(differing.authKey != authKey);
        }
        // toString redacts both keys, so logging a key pair prints neither of them.
        QCOMPARE(derived.toString(), QStringLiteral("CloudRecoveryKeys([redacted])"));
    }

    void theVectorPacketsOpen_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::newRow("version 2") << dumped(version2Packet());
        // Both versions are opened with the same precomputed keys, and each must yield the same
        // owner binding.
        QTest::newRow("version 1") << dumped(Json { { "version", 1 }, { "kdf", CloudRecoveryCrypto::kdf },
            { "salt", "cHFyc3R1dnd4eXp7fH1-fw" }, { "envelope", vectorEnvelope(version1Ciphertext) } });
    }
    void theVectorPacketsOpen()
    {
        QFETCH(QByteArray, packet);
        const CloudProfileBinding binding = runTask(
            CloudRecoveryCrypto::open(vectorLink(), password, Json::parse(packet.toStdString()), vectorKeys()));
        CloudProfileBinding expected = owner();
        // sameFields compares the bindings field by field.
        QVERIFY(binding.sameFields(expected));
    }

    void sealMakesAPacketThatOpens()
    {
        // seal derives the keys itself from the password and the binding's own server and id.
        const Json packet = runTask(CloudRecoveryCrypto::seal(owner(), password));
        QStringList keys;
        for (auto it = packet.begin(); it != packet.end(); ++it)
            keys.append(QString::fromStdString(it.key()));
        // The comparison also fixes the key order, so the Json type keeps keys in insertion order
        // rather than sorting them.
        QCOMPARE(keys, QStringList({ "version", "kdf", "auth_hash", "envelope" }));
        QCOMPARE(packet["auth_hash"].get<std::string>(), "91J7DSpIf53oaEhbLj2rVzpQjcTRRe37zst97dRs5MV");
        Json returned = packet;
        // open refuses a version-2 packet that carries auth_hash ("version 2 with auth_hash"), so
        // the hash has to be gone before the packet is opened.
        returned.erase("auth_hash");
        QVERIFY(runTask(CloudRecoveryCrypto::open(vectorLink(), password, returned, vectorKeys())).sameFields(owner()));
    }

    void thePasswordRule_data()
    {
        // The rule counts code points for the minimum of 16 and UTF-8 bytes for the maximum of
        // 1024. It never counts UTF-16 units.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("15 code points") << QString(15, u'a') << false;
        QTest::newRow("16 code points") << QString(16, u'a') << true;
        QString fourByte;
        for (int i = 0; i < 16; ++i)
            fourByte += QString::fromUcs4(U"\U0001F600", 1);
        // Sixteen emoji are 16 code points and 64 UTF-8 bytes, so they pass: the minimum is not
        // counted in bytes.
        QTest::newRow("16 four-byte characters, 64 bytes") << fourByte << true;
        // left(16) keeps 16 UTF-16 units, which are 8 surrogate pairs and so 8 code points. The
        // password is refused, so QString::size() is not the measure.
        QTest::newRow("8 emoji, 16 UTF-16 units") << fourByte.left(16) << false;
        QTest::newRow("1024 bytes") << QString(1024, u'a') << true;
        QTest::newRow("1025 bytes") << QString(1025, u'a') << false;
        // Each é is 2 UTF-8 bytes, so 512 × 2 + 1 = 1025 bytes in only 513 code points. The
        // password is refused on its byte count.
        QTest::newRow("1025 bytes in 513 characters") << QString(512, QChar(0xE9)) + u'a' << false;
    }
    void thePasswordRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        try {
            CloudRecoveryCrypto::validatePassword(text);
            QVERIFY(accepted);
        } catch (const FormatException& failure) {
            QVERIFY(!accepted);
            // Both limits fail with the same message, so the text says nothing about which bound
            // was crossed.
            QCOMPARE(failure.what(), "Use a recovery password of at least 16 characters");
        }
        if (!accepted) {
            // Refused before any derivation: the failure is there at once.
            auto keys = CloudRecoveryCrypto::keys(vectorLink(), text);
            // keys() checks the password before starting any derivation, so a refused password
            // gives a task that has already finished with the failure.
            QVERIFY(keys.isReady());
            QCOMPARE(failureOf(std::move(keys)), QStringLiteral("Use a recovery password of at least 16 characters"));
        }
    }

    void sealNeedsOwnerAuthority_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("failure");
        QTest::newRow("member") << "member"
                                << "Recovery requires owner authority";
        QTest::newRow("revision 0") << "revision 0"
                                    << "Recovery requires owner authority";
        // A key from CloudCrypto::random(31) has the wrong length, and seal refuses it as a
        // secret, not on authority.
        QTest::newRow("key of 31 bytes") << "short key"
                                         << "Invalid recovery secret";
        QTest::newRow("non-canonical token") << "token"
                                             << "Invalid recovery secret";
        QTest::newRow("id that is no UUID") << "id"
                                            << "Invalid profile UUID";
    }
    void sealNeedsOwnerAuthority()
    {
        QFETCH(QString, change);
        QFETCH(QString, failure);
        CloudProfileBinding binding = owner();
        if (change == u"member")
            binding.owner = false;
        if (change == u"revision 0")
            binding.revision = 0;
        if (change == u"short key")
            binding.key = CloudCrypto::random(31);
        if (change == u"token")
            binding.token = vectorToken.left(42) + u'9'; // the last character's spare bits set
        if (change == u"id")
            binding.id = QStringLiteral("not-a-uuid");
        auto sealing = CloudRecoveryCrypto::seal(binding, password);
        // Every refusal happens before any derivation starts, so the task is already finished.
        QVERIFY(sealing.isReady());
        QCOMPARE(failureOf(std::move(sealing)), failure);
    }

    void refusedPackets_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QString>("failure");
        const QString unsupported = QStringLiteral("Unsupported recovery packet");
        // with() copies the known-good packet and replaces a single key, so each row differs from
        // an accepted packet in one place only.
        const auto with = [](const char* key, Json value) {
            Json packet = version2Packet();
            packet[key] = std::move(value);
            return packet;
        };
        Json version1 = { { "version", 1 }, { "kdf", CloudRecoveryCrypto::kdf }, { "salt", "cHFyc3R1dnd4eXp7fH1-fw" },
            { "envelope", vectorEnvelope(version1Ciphertext) } };
        Json version1Without = version1;
        version1Without.erase("salt");
        Json version1Salt = version1;
        version1Salt["salt"] = 16;
        Json version1Odd = version1;
        version1Odd["salt"] = "cHFyc3R1dnd4eXp7fH1-fx"; // spare bits set
        Json large = version2Packet();
        // Padding inside the envelope pushes the whole dumped packet past 16384 characters. The
        // size check refuses it even though every key is valid.
        large["envelope"]["padding"] = std::string(16384, 'x');

        QTest::newRow("version 3") << dumped(with("version", 3)) << unsupported;
        // 2.0 is stored as a floating-point number, so version must be an integer and not merely
        // equal to 2.
        QTest::newRow("version 2.0") << dumped(with("version", 2.0)) << unsupported;
        QTest::newRow("version 2 with auth_hash") << dumped(with("auth_hash", "x")) << unsupported;
        QTest::newRow("version 2 with salt") << dumped(with("salt", "cHFyc3R1dnd4eXp7fH1-fw")) << unsupported;
        // Without its salt, a version-1 packet has only three keys and is refused as unsupported.
        QTest::newRow("version 1 with 3 keys") << dumped(version1Without) << unsupported;
        QTest::newRow("another kdf") << dumped(with("kdf", "argon2id-v19-m65536-t3-p1")) << unsupported;
        QTest::newRow("envelope not an object") << dumped(with("envelope", "x")) << unsupported;
        QTest::newRow("version 1 salt not a text") << dumped(version1Salt) << unsupported;
        QTest::newRow("over 16384 characters") << dumped(large) << unsupported;
        QTest::newRow("not an object") << dumped(Json::array()) << unsupported;
        // This is the only structural row with a different message: the salt passes the shape
        // checks but fails as a non-canonical encoding.
        QTest::newRow("version 1 salt not canonical") << dumped(version1Odd) << "Invalid recovery secret";

        // The rows below are sealed correctly, so they authenticate and fail only in the checks on
        // the decrypted plaintext.
        const QString inconsistent = QStringLiteral("Invalid recovered owner");
        Json six = vectorPlaintext();
        six["extra"] = true;
        Json schema = vectorPlaintext();
        schema["schema"] = 2;
        Json id = vectorPlaintext();
        id["id"] = "1b7c6f52-2f3e-4c1a-9d4e-5a6b7c8d9e0f";
        Json revision = vectorPlaintext();
        revision["minimum_revision"] = "1";
        Json key = vectorPlaintext();
        key["key"] = 5;
        Json revisionZero = vectorPlaintext();
        revisionZero["minimum_revision"] = 0;
        QTest::newRow("plaintext with 6 keys") << dumped(sealedPacket(six)) << inconsistent;
        QTest::newRow("schema 2") << dumped(sealedPacket(schema)) << inconsistent;
        QTest::newRow("another id") << dumped(sealedPacket(id)) << inconsistent;
        QTest::newRow("minimum_revision as text") << dumped(sealedPacket(revision)) << inconsistent;
        // A key that is not text fails in the reply readers (requireText), which is why this row
        // gets their message and not the owner message.
        QTest::newRow("key 5") << dumped(sealedPacket(key)) << "The reply's \"key\" is not a text";
        // Revision 0 breaks the same authority rule that seal enforces.
        QTest::newRow("revision 0") << dumped(sealedPacket(revisionZero)) << "Recovery requires owner authority";
        // This envelope is sealed with the wrong key and context "x", so authentication fails
        // before any content is read.
        QTest::newRow("wrong wrap key") << dumped(version2Packet(CloudCrypto::seal(vectorPlaintext(), authKey, "x")))
                                        << "The encrypted envelope could not be authenticated";
    }
    void refusedPackets()
    {
        QFETCH(QByteArray, packet);
        QFETCH(QString, failure);
        QCOMPARE(failureOf(CloudRecoveryCrypto::open(
                     vectorLink(), password, Json::parse(packet.toStdString()), vectorKeys())),
            failure);
    }

    void theLinkFormParsesBack()
    {
        // A link that names its own server ignores the fallback server argument.
        const CloudRecoveryLink parsed
            = CloudRecoveryLink::parse(vectorLinkText, QStringLiteral("https://other.example"));
        QCOMPARE(parsed.server, server);
        QCOMPARE(parsed.id, vectorId);
        QCOMPARE(parsed.encode(), vectorLinkText);
        QCOMPARE(parsed.toString(), QStringLiteral("CloudRecoveryLink([redacted])"));

        // A bare id is trimmed and lower-cased, and it takes its server from the second argument.
        const CloudRecoveryLink bare = CloudRecoveryLink::parse("  " + vectorId.toUpper() + " ", server);
        QCOMPARE(bare.id, vectorId);
        QCOMPARE(bare.server, server);
    }

    void malformedLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("failure");
        const QString invalid = QStringLiteral("Invalid recovery link");
        const QString query = "v=1&server=http%3A%2F%2F127.0.0.1%3A8080&id=" + vectorId;
        QTest::newRow("fragment") << vectorLinkText + "#x" << invalid;
        // Even an empty "#" is refused, so any fragment at all is enough to fail.
        QTest::newRow("empty fragment") << vectorLinkText + "#" << invalid;
        QTest::newRow("port") << "kivora://recover:1?" + query << invalid;
        QTest::newRow("fourth parameter") << vectorLinkText + "&x=1" << invalid;
        // A parameter given twice is refused, even when both values are the same valid id.
        QTest::newRow("repeated id") << vectorLinkText + "&id=" + vectorId << invalid;
        QTest::newRow("v=2") << "kivora://recover?" + QString(query).replace("v=1", "v=2") << invalid;
        QTest::newRow("no id") << "kivora://recover?v=1&server=http%3A%2F%2F127.0.0.1%3A8080" << invalid;
        QTest::newRow("path") << "kivora://recover/x?" + query << invalid;
        QTest::newRow("user info") << "kivora://ana@recover?" + query << invalid;
        QTest::newRow("another host") << "kivora://cloud?" + query << invalid;
        // Replacing the id's last character with 'g' makes it no longer hexadecimal.
        QTest::newRow("bad UUID in a link") << vectorLinkText.left(vectorLinkText.size() - 1) + "g"
                                            << "Invalid profile UUID";
        // A bare UUID without hyphens is refused, so the bare form must be hyphenated.
        QTest::newRow("bad bare UUID") << "0b7c6f522f3e4c1a9d4e5a6b7c8d9e0f"
                                       << "Invalid profile UUID";
        // This server parses from the link but is refused as a service URL. That refusal comes as
        // a CloudException with a code, not a FormatException with a message.
        QTest::newRow("bad server") << "kivora://recover?v=1&server=http%3A%2F%2Fsync.example&id=" + vectorId
                                    << "invalid_service_url";
    }
    void malformedLinks()
    {
        QFETCH(QString, text);
        QFETCH(QString, failure);
        // Both exception types are caught because link parsing fails as a FormatException and
        // server validation fails as a CloudException.
        try {
            CloudRecoveryLink::parse(text, server);
            QFAIL("the link was accepted");
        } catch (const FormatException& refused) {
            QCOMPARE(QString::fromUtf8(refused.what()), failure);
        } catch (const CloudException& refused) {
            QCOMPARE(refused.code(), failure);
        }
    }
};

QTEST_GUILESS_MAIN(CloudRecoveryTest)
#include "tst_cloud_recovery.moc"
