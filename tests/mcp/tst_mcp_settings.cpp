/*
 * Tests McpSettingsStore over a FakeKeyValueStore that logs each read and write and can fail the
 * next one. load reads the token, port and two flags; a missing or too short token is replaced by
 * a generated one and written back before the other keys are read, and values that do not parse
 * fall back to defaults. save writes all four keys in a fixed order, and store failures reach the
 * caller as StateError without the token in their message. generateMcpToken is checked for length,
 * alphabet and repeats.
 */
#include "mcp/mcp_settings.h"
#include "storage/store_errors.h"
#include "support/expect_failure.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using testsupport::expectFailure;
using testsupport::FakeKeyValueStore;
using testsupport::runTask;

namespace {

// Exactly 32 characters, the shortest stored token that load keeps.
const QString kToken32 = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345");

struct Fixture {
    std::shared_ptr<FakeKeyValueStore> kv = std::make_shared<FakeKeyValueStore>();
    McpSettingsStore store { kv };

    // With withToken false the store starts empty, so load must generate a token.
    explicit Fixture(bool withToken = true)
    {
        if (withToken)
            kv->values.insert("mcp_token", kToken32);
    }
};

} // namespace

class McpSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void emptyStoreGetsAFreshStoredToken()
    {
        Fixture f(false);
        const McpSettings settings = runTask(f.store.load());
        // Generated tokens are 43 characters long.
        QCOMPARE(settings.token.size(), 43);
        QCOMPARE(f.kv->values.value("mcp_token"), settings.token);
        // The new token is written before any other key is read.
        QCOMPARE(f.kv->calls,
            (QStringList { "read mcp_token", "write mcp_token=" + settings.token, "read mcp_port", "read mcp_enabled",
                "read mcp_allow_revoke" }));
        // Defaults for an empty store: not enabled, revoke not allowed, port 47615.
        QCOMPARE(settings, (McpSettings { false, false, settings.token, 47615 }));
    }

    void shortTokenIsReplaced_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("kept");
        // Tokens under 32 UTF-16 units are replaced by a fresh 43-character token, which is
        // stored; tokens of 32 or more are kept unchanged.
        QTest::newRow("31 characters") << kToken32.left(31) << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("32 characters") << kToken32 << true;
        // Counted in UTF-16 units, whatever the alphabet.
        QTest::newRow("32 units of other letters") << QString(32, QChar(0x00e9)) << true;
    }
    void shortTokenIsReplaced()
    {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        Fixture f;
        f.kv->values.insert("mcp_token", stored);
        const McpSettings settings = runTask(f.store.load());
        QCOMPARE(settings.token == stored, kept);
        QCOMPARE(f.kv->values.value("mcp_token"), settings.token);
        QCOMPARE(settings.token.size(), kept ? stored.size() : 43);
    }

    void portReadsOnlyDecimalsInRange_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<int>("port");
        // Anything but a plain decimal from 1024 to 65535 reads as the default 47615; surrounding
        // white space and a leading plus sign are accepted.
        const auto row
            = [](const char* name, std::optional<QString> stored, int port) { QTest::newRow(name) << stored << port; };
        row("absent", std::nullopt, 47615);
        row("below range", "1023", 47615);
        row("above range", "65536", 47615);
        row("zero", "0", 47615);
        row("text", "abc", 47615);
        row("empty", "", 47615);
        row("hex", "0x400", 47615);
        row("fraction", "1024.0", 47615);
        row("overflow", "99999999999999999999999", 47615);
        row("negative", "-2000", 47615);
        row("lowest", "1024", 1024);
        row("highest", "65535", 65535);
        row("white space and sign", " +8080\t", 8080);
    }
    void portReadsOnlyDecimalsInRange()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(int, port);
        Fixture f;
        if (stored)
            f.kv->values.insert("mcp_port", *stored);
        QCOMPARE(runTask(f.store.load()).port, port);
    }

    void flagsAreTrueOnlyForTrue_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("value");
        QTest::newRow("true") << std::optional<QString>("true") << true;
        QTest::newRow("capitals") << std::optional<QString>("TRUE") << false;
        QTest::newRow("digit") << std::optional<QString>("1") << false;
        QTest::newRow("yes") << std::optional<QString>("yes") << false;
        QTest::newRow("absent") << std::optional<QString>() << false;
    }
    void flagsAreTrueOnlyForTrue()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, value);
        // Each flag is set on its own with the other absent, which also checks that setting one
        // never sets the other.
        for (const QString& key : { QStringLiteral("mcp_enabled"), QStringLiteral("mcp_allow_revoke") }) {
            Fixture f;
            if (stored)
                f.kv->values.insert(key, *stored);
            const McpSettings settings = runTask(f.store.load());
            QCOMPARE(key == "mcp_enabled" ? settings.enabled : settings.allowRevoke, value);
            QCOMPARE(key == "mcp_enabled" ? settings.allowRevoke : settings.enabled, false);
        }
    }

    // save writes every field even when unchanged, in the order enabled, allow_revoke, token,
    // port.
    void saveWritesTheFourKeysInOrder()
    {
        Fixture f;
        f.kv->values.insert("mcp_port", "0x400");
        const McpSettings loaded = runTask(f.store.load());
        f.kv->calls.clear();
        // copyWith(true) changes only enabled, per copyWithKeepsWhatIsNotGiven.
        runTask(f.store.save(loaded.copyWith(true)));
        // A bad stored port is replaced by the default on the first save.
        QCOMPARE(f.kv->calls,
            (QStringList { "write mcp_enabled=true", "write mcp_allow_revoke=false", "write mcp_token=" + kToken32,
                "write mcp_port=47615" }));
        f.kv->calls.clear();
        runTask(f.store.save(McpSettings { false, true, kToken32, 1024 }));
        QCOMPARE(f.kv->calls,
            (QStringList { "write mcp_enabled=false", "write mcp_allow_revoke=true", "write mcp_token=" + kToken32,
                "write mcp_port=1024" }));
    }

    void copyWithKeepsWhatIsNotGiven()
    {
        const McpSettings settings { true, false, kToken32, 1024 };
        // copyWith's arguments run enabled, allowRevoke, token; nullopt or an omitted argument
        // keeps the current value.
        QCOMPARE(settings.copyWith(), settings);
        QCOMPARE(settings.copyWith(std::nullopt, true), (McpSettings { true, true, kToken32, 1024 }));
        QCOMPARE(settings.copyWith(false, std::nullopt, QString("t")), (McpSettings { false, false, "t", 1024 }));
    }

    void storeFailuresReachTheCaller_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<bool>("saving");
        QTest::newRow("read on load") << "read" << true << false;
        QTest::newRow("token write on load") << "write" << false << false;
        QTest::newRow("write on save") << "write" << true << true;
    }
    void storeFailuresReachTheCaller()
    {
        QFETCH(QString, kind);
        QFETCH(bool, withToken);
        QFETCH(bool, saving);
        Fixture f(withToken);
        // The next read or write fails with this message; the rows reach a read on load, the token
        // write of a load from an empty store, and a write on save.
        f.kv->failNext(kind, "The store is locked");
        const StateError failure = saving
            ? expectFailure<StateError>(f.store.save(McpSettings { true, true, kToken32, 1024 }))
            : expectFailure<StateError>(f.store.load());
        QCOMPARE(failure.message(), QString("The store is locked"));
        // The message must not carry the token, whether the fixed one or a generated one left in
        // the store.
        QVERIFY(!failure.message().contains(kToken32));
        if (f.kv->values.contains("mcp_token"))
            QVERIFY(!failure.message().contains(f.kv->values.value("mcp_token")));
    }

    void generatedTokensAreUnpaddedBase64Url()
    {
        // 43 characters from the URL-safe base64 alphabet, with no padding.
        static const QRegularExpression alphabet(QRegularExpression::anchoredPattern("[A-Za-z0-9_-]{43}"));
        QSet<QString> seen;
        for (int i = 0; i < 1000; ++i) {
            const QString token = generateMcpToken();
            QVERIFY2(alphabet.match(token).hasMatch(), qPrintable(QString::number(token.size())));
            seen.insert(token);
        }
        // No token repeats over 1000 draws.
        QCOMPARE(seen.size(), 1000);
    }
};

QTEST_GUILESS_MAIN(McpSettingsTest)
#include "tst_mcp_settings.moc"
