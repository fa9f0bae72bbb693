/*
 * Tests CredentialStore, which keeps string values as credentials in a fake vault under a prefix.
 * A long value is split into a head credential plus part credentials named key#generation.index.
 * Each head carries a header of the form "v1;generation;count", where count includes the head. The
 * vault's calls list records each read, each write with its header and byte count, and each
 * delete. The tests check the write layout, the cleanup of an older generation's parts, header and
 * part errors, ordering through the store's chain, readAll, and a one-time migration of a legacy
 * file. The legacy file's bytes pass through a DataProtector; ReversingProtector only reverses
 * them. StderrCapture collects the migration's diagnostic from descriptor 2 so it can be compared.
 */
#include "platform/windows_error.h"
#include "storage/credential_store.h"
#include "storage/store_errors.h"
#include "support/fake_credential_vault.h"
#include "support/gate.h"
#include "support/run_task.h"

#include <QCoroFuture>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using testsupport::FakeCredentialVault;
using testsupport::runTask;

namespace {

// Protection that is easy to see through in a test but still has to be undone.
class ReversingProtector : public platform::DataProtector {
public:
    // protect and unprotect both reverse the byte order, so the pair round-trips. Setting failing
    // makes unprotect throw a WindowsError whose text is "CryptUnprotectData", which the legacy
    // tests expect as the reason.
    platform::Bytes protect(const platform::Bytes& plain) const override { return { plain.rbegin(), plain.rend() }; }
    platform::Bytes unprotect(const platform::Bytes& data) const override
    {
        if (failing)
            throw platform::WindowsError(platform::hresultFromWin32(13), "CryptUnprotectData");
        return { data.rbegin(), data.rend() };
    }
    bool failing = false;
};

// Catches any std::exception and returns its what() text, so WindowsError, ArgumentError and store
// errors are all reported here.
template <typename T> QString failureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Captures what is written to standard error while it lives.
class StderrCapture {
public:
    // Flushes stderr before taking over descriptor 2, so earlier buffered output does not land in
    // the capture. A duplicate of the old descriptor is kept so text() can restore it.
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        m_file = std::tmpfile();
        ::dup2(::fileno(m_file), 2);
    }
    // Flushes again so buffered output reaches the file, then puts the original descriptor back
    // and reads the temporary file from its start. Both the saved descriptor and the file are
    // closed here, so one call ends the capture.
    QString text()
    {
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        std::rewind(m_file);
        QByteArray data;
        char buffer[512];
        // Appends 512-byte chunks until fread returns 0 at end of file.
        while (const size_t n = std::fread(buffer, 1, sizeof buffer, m_file))
            data.append(buffer, qsizetype(n));
        std::fclose(m_file);
        return QString::fromUtf8(data);
    }

private:
    int m_saved = -1;
    FILE* m_file = nullptr;
};

} // namespace

class CredentialStoreTest : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeCredentialVault> vault;
    std::shared_ptr<ReversingProtector> protector;
    std::shared_ptr<CredentialStore> store;
    std::optional<QString> legacyPath;

    // The legacy source calls legacy(), which reads legacyPath when the store asks for it rather
    // than when the store is built.
    std::shared_ptr<CredentialStore> makeStore()
    {
        return std::make_shared<CredentialStore>(
            "Tessevo/", vault, protector, [this]() -> QCoro::Task<std::optional<QString>> { return legacy(); });
    }
    // An explicit copy: g++ 12 moves from a member named in co_return.
    QCoro::Task<std::optional<QString>> legacy() { co_return std::optional<QString>(legacyPath); }

    // Writes plain to the legacy path after protector->protect, so the store must unprotect it
    // before parsing. QVERIFY returns early and fails the test if the file cannot be opened.
    void writeLegacy(const QByteArray& plain)
    {
        QFile file(*legacyPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const platform::Bytes data = protector->protect({ plain.constBegin(), plain.constEnd() });
        file.write(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    }

private slots:
    // Runs before each test function. It gives every test a fresh vault, protector and store, with
    // no legacy path, so no migration happens unless a test sets one and rebuilds the store.
    void init()
    {
        vault = std::make_shared<FakeCredentialVault>();
        protector = std::make_shared<ReversingProtector>();
        legacyPath.reset();
        store = makeStore();
    }

    // The rows trace the split, in which the head and each part hold up to 2560 bytes. For 2561
    // bytes the head takes 2560 and one part takes 1, so count is 2. For 6000 bytes the head takes
    // 2560, part 1 takes 2560 and part 2 takes 880 (6000 − 5120), so count is 3. Parts are written
    // before the head, and an empty value still writes a 0-byte head with count 1.
    void layoutOfAFirstWrite_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("empty") << QString() << QStringList { "write Tessevo/k [v1;1;1] 0" };
        QTest::newRow("2560 bytes") << QString(2560, 'a') << QStringList { "write Tessevo/k [v1;1;1] 2560" };
        QTest::newRow("2561 bytes") << QString(2561, 'a')
                                    << QStringList { "write Tessevo/k#1.1 [v1] 1", "write Tessevo/k [v1;1;2] 2560" };
        QTest::newRow("6000 bytes") << QString(6000, 'a')
                                    << QStringList { "write Tessevo/k#1.1 [v1] 2560", "write Tessevo/k#1.2 [v1] 880",
                                           "write Tessevo/k [v1;1;3] 2560" };
        // "é" is two bytes: the first ends part 0, the second starts part 1.
        QTest::newRow("character across the boundary")
            << QString(2559, 'a') + QString::fromUtf8("é")
            << QStringList { "write Tessevo/k#1.1 [v1] 1", "write Tessevo/k [v1;1;2] 2560" };
    }
    void layoutOfAFirstWrite()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, writes);
        runTask(store->write("k", value));
        // Every write starts by reading the current head, which is how the store learns which
        // generation it is replacing.
        QCOMPARE(vault->calls, QStringList { "read Tessevo/k" } + writes);
        vault->calls.clear();
        QCOMPARE(runTask(store->read("k")), std::optional<QString>(value));
        // Reading back costs one vault read per credential, the head plus each part, which equals
        // the number of writes.
        QCOMPARE(vault->calls.size(), writes.size() + 0); // the head plus each further part
    }

    // The old head is generation 4 with three credentials. The new value fits in one head, written
    // as generation 5, and only after that head is written are the old generation's two parts
    // deleted. That leaves the head alone in the vault.
    void replacingALongerValueDeletesTheOldParts()
    {
        vault->put("Tessevo/profiles", "v1;4;3", QByteArray(2560, 'x'));
        vault->put("Tessevo/profiles#4.1", "v1", QByteArray(2560, 'y'));
        vault->put("Tessevo/profiles#4.2", "v1", "z");
        runTask(store->write("profiles", "short"));
        QCOMPARE(vault->calls,
            (QStringList { "read Tessevo/profiles", "write Tessevo/profiles [v1;5;1] 5", "delete Tessevo/profiles#4.1",
                "delete Tessevo/profiles#4.2" }));
        QCOMPARE(vault->storedTargets(), QStringList { "Tessevo/profiles" });
        QCOMPARE(runTask(store->read("profiles")), std::optional<QString>("short"));
    }

    // A 3000-byte value has one part. Removal reads the head to learn the parts, deletes the head
    // and then each part. Removing a key that is gone only reads.
    void deletingRemovesHeadThenParts()
    {
        runTask(store->write("k", QString(3000, 'a')));
        vault->calls.clear();
        runTask(store->remove("k"));
        QCOMPARE(vault->calls, (QStringList { "read Tessevo/k", "delete Tessevo/k", "delete Tessevo/k#1.1" }));
        QVERIFY(vault->storedTargets().isEmpty());
        vault->calls.clear();
        runTask(store->remove("k"));
        QCOMPARE(vault->calls, QStringList { "read Tessevo/k" });
        QCOMPARE(runTask(store->read("k")), std::nullopt);
    }

    // A version other than v1, a wrong field count or an empty header gives "Unknown credential
    // layout" with the header quoted. A field that is not a number gives "Invalid integer" with
    // the field quoted.
    void brokenLayoutsFail_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("message");
        QTest::newRow("other version") << "v2;1;1"
                                       << "Unknown credential layout: v2;1;1";
        QTest::newRow("two fields") << "v1;1"
                                    << "Unknown credential layout: v1;1";
        QTest::newRow("no header") << ""
                                   << "Unknown credential layout: ";
        QTest::newRow("not a number") << "v1;one;1"
                                      << "Invalid integer in credential layout: \"one\"";
    }
    void brokenLayoutsFail()
    {
        QFETCH(QString, header);
        QFETCH(QString, message);
        vault->put("Tessevo/k", header, "secret");
        QCOMPARE(failureOf(store->read("k")), message);
        QCOMPARE(failureOf(store->write("k", "v")), message);
        QCOMPARE(failureOf(store->remove("k")), message);
        QCOMPARE(failureOf(store->readAll()), message);
        // None of the four failed operations changed the stored credential; its header is still
        // the one put there.
        QCOMPARE(vault->peek("Tessevo/k")->header, header.toStdU16String());
    }

    void missingPartAndMalformedText()
    {
        // The header says three credentials, but only part #2.1 exists, so reading reports part 2
        // as missing.
        vault->put("Tessevo/profiles", "v1;2;3", "a");
        vault->put("Tessevo/profiles#2.1", "v1", "b");
        QCOMPARE(failureOf(store->read("profiles")), QString("Part 2 of \"profiles\" is missing"));
        // Writing again replaces it: the head is readable, so a new generation goes in.
        runTask(store->write("profiles", "fresh"));
        QCOMPARE(runTask(store->read("profiles")), std::optional<QString>("fresh"));

        // A lone 0xC3 byte starts a two-byte UTF-8 sequence that never finishes, so decoding the
        // value fails with FormatError.
        vault->put("Tessevo/bad", "v1;1;1", QByteArray("\xC3", 1));
        try {
            runTask(store->read("bad"));
            QFAIL("malformed UTF-8 was read");
        } catch (const FormatError& error) {
            QCOMPARE(error.message(), QString("Credential \"bad\" does not hold UTF-8 text"));
        }
        // A leading byte-order mark is part of the value.
        runTask(store->write("bom", QString(QChar(0xFEFF)) + "x"));
        QCOMPARE(runTask(store->read("bom")), std::optional<QString>(QString(QChar(0xFEFF)) + "x"));
    }

    // The '#' check comes before any vault call, since '#' separates a key from its part suffix.
    void keysWithHashAreRefused()
    {
        try {
            runTask(store->write("a#1.1", "v"));
            QFAIL("a key with # was written");
        } catch (const ArgumentError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QString("A key must not contain \"#\""));
        }
        QVERIFY(vault->calls.isEmpty());
    }

    // The first write made "old" generation 1, so the long write uses generation 2 and writes part
    // #2.1 first. Refusing that write stops the operation before the head is replaced, so "old"
    // still reads back.
    void windowsErrorsReachTheCallerAndTheChainGoesOn()
    {
        runTask(store->write("k", "old"));
        vault->failCall("write Tessevo/k#2.1 [v1] 1", platform::kErrorAccessDenied);
        try {
            runTask(store->write("k", QString(2561, 'n')));
            QFAIL("the write succeeded");
        } catch (const platform::WindowsError& error) {
            QCOMPARE(quint32(error.hresult()), 0x80070005u);
            QCOMPARE(QString::fromUtf8(error.what()), QString("CredWrite(Tessevo/k#2.1)"));
        }
        QCOMPARE(runTask(store->read("k")), std::optional<QString>("old"));
        // The 2561st byte is the fake vault's refusal, as on Windows; the store never asks for it.
        QCOMPARE(platform::hresultFromWin32(1168), qint32(0x80070490));
        // Zero and negative values come back unchanged.
        QCOMPARE(platform::hresultFromWin32(0), 0);
        QCOMPARE(platform::hresultFromWin32(-5), -5);
    }

    // The legacy source waits on the gate, and no operation reaches the vault until it opens.
    // After that the four operations run in call order, each starting with a head read. The second
    // write is generation 1 again because the removal deleted the head.
    void operationsRunInCallOrder()
    {
        testsupport::Gate gate;
        gate.close();
        legacyPath = std::nullopt;
        auto gated = std::make_shared<CredentialStore>(
            "Tessevo/", vault, protector, [&gate]() -> QCoro::Task<std::optional<QString>> {
                // The gate's passage future is passed as a coroutine parameter, so it is stored in
                // the coroutine frame and outlives the outer lambda.
                return [](QFuture<void> passage) -> QCoro::Task<std::optional<QString>> {
                    co_await passage;
                    co_return std::nullopt;
                }(gate.passage());
            });
        auto first = gated->write("k", "1");
        auto second = gated->remove("k");
        auto third = gated->write("k", "3");
        auto fourth = gated->read("k");
        QVERIFY(vault->calls.isEmpty());
        gate.open();
        runTask(std::move(first));
        runTask(std::move(second));
        runTask(std::move(third));
        QCOMPARE(runTask(std::move(fourth)), std::optional<QString>("3"));
        QCOMPARE(vault->calls,
            (QStringList { "read Tessevo/k", "write Tessevo/k [v1;1;1] 1", "read Tessevo/k", "delete Tessevo/k",
                "read Tessevo/k", "write Tessevo/k [v1;1;1] 1", "read Tessevo/k" }));
    }

    // An empty vault gives no entries. Credentials outside the prefix and part credentials are not
    // listed, and the 3000-byte value comes back whole.
    void readAllListsKeysWithoutPrefixOrParts()
    {
        QCOMPARE(runTask(store->readAll()), CredentialStore::Entries {});
        runTask(store->write("long", QString(3000, 'l')));
        runTask(store->write("short", "s"));
        vault->put("Other/x", "v1;1;1", "o");
        const CredentialStore::Entries expected { { "long", QString(3000, 'l') }, { "short", "s" } };
        QCOMPARE(runTask(store->readAll()), expected);
    }

    void migrationImportsTextMembersOnce()
    {
        QTemporaryDir dir;
        legacyPath = dir.filePath("legacy.dat");
        // "kept" already has a credential and keeps "old". Non-string members and "bad#key" are
        // skipped, so only "fresh" is written, and the legacy file is then deleted.
        writeLegacy("{\"kept\":\"new\",\"count\":3,\"list\":[1],\"fresh\":\"yes\",\"bad#key\":\"x\"}");
        vault->put("Tessevo/kept", "v1;1;1", "old");
        store = makeStore();
        QCOMPARE(runTask(store->read("fresh")), std::optional<QString>("yes"));
        QVERIFY(!QFile::exists(*legacyPath));
        QCOMPARE(vault->storedTargets(), (QStringList { "Tessevo/kept", "Tessevo/fresh" }));
        QCOMPARE(runTask(store->read("kept")), std::optional<QString>("old"));
    }

    // The first migration writes "a", then fails on "b", so the file stays and the read fails with
    // the vault's message. The retry checks each member's head: "a" exists and is skipped, while
    // "b" is missing and is written, with the write doing its own head read. After that the
    // requested read of "a" runs.
    void failedMigrationIsRetriedByTheNextOperation()
    {
        QTemporaryDir dir;
        legacyPath = dir.filePath("legacy.dat");
        writeLegacy("{\"a\":\"1\",\"b\":\"2\"}");
        store = makeStore();
        vault->failCall("write Tessevo/b [v1;1;1] 1", platform::kErrorAccessDenied);
        QCOMPARE(failureOf(store->read("a")), QString("CredWrite(Tessevo/b)"));
        QVERIFY(QFile::exists(*legacyPath));
        vault->calls.clear();
        QCOMPARE(runTask(store->read("a")), std::optional<QString>("1"));
        QVERIFY(!QFile::exists(*legacyPath));
        QCOMPARE(vault->calls,
            (QStringList { "read Tessevo/a", "read Tessevo/b", "read Tessevo/b", "write Tessevo/b [v1;1;1] 1",
                "read Tessevo/a" }));
    }

    // The reasons give a position or a kind of failure, never the file's text, so "s3cret" must
    // not show up in the captured output.
    void unreadableLegacyFileIsReportedOnceAndKept_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<bool>("unprotectFails");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not JSON") << QByteArray("{\"token\":\"s3cret") << false
                                  << "Invalid JSON in the legacy store at byte 17";
        QTest::newRow("a list") << QByteArray("[\"s3cret\"]") << false << "Not a JSON object";
        QTest::newRow("not UTF-8") << QByteArray("{\"s3cret\xff\"}") << false << "The legacy store is not UTF-8 text";
        QTest::newRow("cannot unprotect") << QByteArray("{}") << true << "CryptUnprotectData";
    }
    // Two operations run, yet the message appears exactly once and the legacy file is kept.
    void unreadableLegacyFileIsReportedOnceAndKept()
    {
        QFETCH(QByteArray, plain);
        QFETCH(bool, unprotectFails);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        legacyPath = dir.filePath("legacy.dat");
        writeLegacy(plain);
        protector->failing = unprotectFails;
        store = makeStore();
        StderrCapture capture;
        runTask(store->write("k", "v"));
        runTask(store->read("k"));
        const QString text = capture.text();
        QCOMPARE(text, "Unreadable legacy store " + *legacyPath + ": " + reason + "\n");
        QVERIFY(!text.contains("s3cret"));
        QVERIFY(QFile::exists(*legacyPath));
    }
};

QTEST_GUILESS_MAIN(CredentialStoreTest)
#include "tst_credential_store.moc"
