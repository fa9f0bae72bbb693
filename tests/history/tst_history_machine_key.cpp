/*
 * Checks HistoryMachineKey, which runs a key helper program, sends it a JSON request naming the
 * key file, and turns the helper's printed output into the history key. Some tests run the helper
 * in a mode they choose through fake() (record, print, fail, fail-once, hang). Others run the real
 * helper against folders inside the temporary m_root, after initTestCase has pointed ProgramData
 * there. Together they cover the PowerShell command and script text, path joining, ASCII escaping
 * of the request, one helper run shared by concurrent loads, rejection of bad output, forgetting
 * failures, the time limit and the platform wiring of FileVoucherHistoryStore.
 */
#include "cloud/cloud_crypto.h"
#include "history/file_voucher_history_store.h"
#include "history/history_machine_key.h"
#include "history/secure_history_protection.h"
#include "support/fake_environment.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using testsupport::runTask;

namespace {

KeyHelperCommand fake(QStringList arguments)
{
    // The program path comes from the TESSEVO_FAKE_KEY_HELPER build definition. The first argument
    // picks the helper's mode, and a second one, where given, is its file or text.
    return { QStringLiteral(TESSEVO_FAKE_KEY_HELPER), std::move(arguments) };
}

QStringList linesOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty list, so a helper that never ran compares as
    // having recorded no requests. SkipEmptyParts also drops the empty text after the final line
    // feed.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class HistoryMachineKeyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Set on the real process environment, not on a FakeEnvironment, so processes started from
        // this one see a ProgramData inside the temporary folder.
        qputenv("ProgramData", m_root.filePath("programdata").toUtf8());
    }

    void powerShellCommand()
    {
        testsupport::FakeEnvironment env;
        KeyHelperCommand command = HistoryMachineKey::powerShellCommand(env);
        // With the FakeEnvironment's defaults the program sits under C:\Windows. The SystemRoot
        // inserted below replaces exactly that root.
        QCOMPARE(command.program, QString("C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"));
        // Four fixed switches come first, then the whole script as the fifth and last argument,
        // identical to script().
        QCOMPARE(command.arguments.mid(0, 4), (QStringList { "-NoLogo", "-NoProfile", "-NonInteractive", "-Command" }));
        QCOMPARE(command.arguments.size(), 5);
        QCOMPARE(command.arguments[4], HistoryMachineKey::script());

        env.variables.insert("SystemRoot", "D:\\Win");
        command = HistoryMachineKey::powerShellCommand(env);
        QCOMPARE(command.program, QString("D:\\Win\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"));

        const QString script = HistoryMachineKey::script();
        // The script travels as a single -Command argument, so it may use only single quotes; a
        // double quote would take part in command-line quoting.
        QVERIFY(!script.contains(u'"'));
        QVERIFY(script.contains("'quarnlebits/amber-lattice/v7'"));
        QVERIFY(script.contains("LocalMachine"));
        QVERIFY(script.contains("CreateNew"));
        // The protection, which can fail, happens before the key file exists.
        QVERIFY(script.indexOf("::Protect(") < script.indexOf("CreateNew"));
        QVERIFY(script.contains("-lt 50"));
        // The key file appears whole or not at all: written beside it, then moved into place by a
        // move that fails when another helper won.
        QVERIFY(script.contains("$temporary = $path + '.'"));
        QVERIFY(script.indexOf("$stream.Flush($true)") < script.indexOf("[System.IO.File]::Move($temporary, $path)"));
        QVERIFY(!script.contains("Open($path, [System.IO.FileMode]::CreateNew"));
        // A short leftover is removed only when older than the helpers' time limit, under the lock.
        QVERIFY(script.contains("$staleSeconds = 10\n"));
        QVERIFY(script.contains("$protected.Length -ge $freshProtected.Length"));
        // The lock path must appear in the script before the delete of the key file, so a delete
        // can only come after the lock is named.
        QVERIFY(script.indexOf("$path + '.lock'") < script.indexOf("[System.IO.File]::Delete($path)"));
        QVERIFY(script.contains("Start-Sleep -Milliseconds 100"));
    }

    void limitsAndPaths()
    {
        QCOMPARE(HistoryMachineKey::defaultTimeout, std::chrono::milliseconds(10000));
        // fake({}) gives a helper with no mode. It is never started here, because only the key
        // file path is read.
        auto key = HistoryMachineKey::create("C:\\ProgramData\\Tessevo\\history", fake({}), u'\\');
        // The key file name is joined to the folder with the separator passed to create, here a
        // backslash.
        QCOMPARE(key->keyFilePath(), QString("C:\\ProgramData\\Tessevo\\history\\history.key.dpapi"));
    }

    void helperGivesTheSameKeyToEveryProcess()
    {
        // An accented folder name reaches the helper intact through the escaped request.
        const QString folder = m_root.filePath(QStringLiteral("shared/Caf\u00e9/history"));
        const KeyHelperCommand helper { QStringLiteral(TESSEVO_HISTORY_KEY_HELPER), {} };
        const QString first = runTask(HistoryMachineKey::create(folder, helper, u'/')->load());
        // A 32-byte key in base64 without padding takes 43 characters (32 × 4 / 3 rounds up to
        // 43), and the decode confirms the 32 bytes.
        QCOMPARE(first.size(), 43);
        QCOMPARE(CloudCrypto::decode(first).size(), 32);
        QVERIFY(QFile::exists(folder + "/history.key.dpapi"));
        // Another process, one more object here: the key is read, not made again.
        QCOMPARE(runTask(HistoryMachineKey::create(folder, helper, u'/')->load()), first);
    }

    void requestCarriesThePathAndLoadsAreShared()
    {
        const QString record = m_root.filePath("requests.txt");
        auto key = HistoryMachineKey::create("/data/Tessevo/history", fake({ "record", record }), u'/');
        // Both loads start before either is awaited, so they are in flight together.
        auto a = key->load();
        auto b = key->load();
        const QString expected = CloudCrypto::encode(QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"
                                                                         "101112131415161718191a1b1c1d1e1f"));
        // All three loads must return CloudCrypto::encode of these 32 bytes, the key the helper's
        // record mode prints.
        QCOMPARE(runTask(std::move(a)), expected);
        QCOMPARE(runTask(std::move(b)), expected);
        QCOMPARE(runTask(key->load()), expected);
        // Three loads left one recorded line: the two in-flight loads shared one helper run, and
        // the later load reused its result. The request is compact JSON holding the full key file
        // path.
        QCOMPARE(linesOf(record), QStringList { R"({"path":"/data/Tessevo/history/history.key.dpapi"})" });

        // PowerShell reads its input in the console's code page: the request must be ASCII.
        QFile::remove(record);
        auto accented
            = HistoryMachineKey::create(QStringLiteral("/data/Caf\u00e9/history"), fake({ "record", record }), u'/');
        QCOMPARE(runTask(accented->load()), expected);
        QCOMPARE(linesOf(record), QStringList { R"({"path":"/data/Caf\u00e9/history/history.key.dpapi"})" });
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // A non-zero exit reads as the key being unavailable. Every other row exits 0 with output
        // that must be rejected as an invalid key.
        QTest::newRow("exit 1") << QStringList { "fail" } << "History machine key unavailable";
        QTest::newRow("not base64") << QStringList { "print", "not*base64" } << "Invalid history key";
        // Well-formed standard base64, but of 16 bytes instead of 32.
        QTest::newRow("16 bytes") << QStringList { "print", "AAECAwQFBgcICQoLDA0ODw==" } << "Invalid history key";
        // One byte too many is rejected as well, so the key must be exactly 32 bytes long.
        QTest::newRow("33 bytes") << QStringList { "print", QString(QByteArray(33, 'k').toBase64()) }
                                  << "Invalid history key";
        // The URL-safe characters - and _ are refused; only the standard base64 alphabet is
        // decoded.
        QTest::newRow("base64url alphabet")
            << QStringList { "print", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh-_" } << "Invalid history key";
        // Empty output counts as an invalid key, not as an unavailable one.
        QTest::newRow("nothing") << QStringList { "print", "" } << "Invalid history key";
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // The folder does not matter here, because none of these modes reads or creates a key
        // file.
        auto key = HistoryMachineKey::create(m_root.filePath("f"), fake(arguments), u'/');
        try {
            runTask(key->load());
            QFAIL("the load succeeded");
        } catch (const StoreError& error) {
            QCOMPARE(error.message(), message);
        }
    }

    void trimmedOutputIsAccepted()
    {
        // The leading CR LF and space and the trailing line feed are trimmed before decoding. The
        // padded key is still returned re-encoded as 43 characters.
        auto key = HistoryMachineKey::create(
            m_root.filePath("f"), fake({ "print", "\r\n AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=\n" }), u'/');
        QCOMPARE(runTask(key->load()).size(), 43);
    }

    void failureIsForgottenAndTheNextLoadRunsAgain()
    {
        auto key
            = HistoryMachineKey::create(m_root.filePath("f"), fake({ "fail-once", m_root.filePath("failed") }), u'/');
        // On this first run fail-once creates its marker file and exits 1, which surfaces as
        // FileSystemError.
        QVERIFY_THROWS_EXCEPTION(FileSystemError, runTask(key->load()));
        // The marker now exists, so the helper prints a key: the earlier failure was not kept as
        // the load's result.
        QCOMPARE(runTask(key->load()).size(), 43);

        auto missing
            = HistoryMachineKey::create(m_root.filePath("f"), { m_root.filePath("no-such-program"), {} }, u'/');
        QVERIFY_THROWS_EXCEPTION(FileSystemError, runTask(missing->load()));
    }

    void helperThatDoesNotEndIsKilled()
    {
        // A 300 ms limit replaces defaultTimeout, against a helper that sleeps for two minutes.
        auto key = HistoryMachineKey::create(m_root.filePath("f"), fake({ "hang" }), u'/', 300ms);
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(HistoryKeyTimeoutError, runTask(key->load()));
        // Finishing under 5 s shows the load gave up at its limit instead of waiting for the
        // helper; the margin allows for slow process start.
        QVERIFY(clock.elapsed() < 5000);
    }

    // The application's wiring: with ProgramData the shared folder and the machine key,
    // without it the per-user folder and a key of the user's secure store.
    void platformStore()
    {
        auto env = std::make_shared<testsupport::FakeEnvironment>();
        env->separator = u'/';
        env->appSupport = m_root.filePath("wired/user");
        env->variables.insert("ProgramData", m_root.filePath("wired/pd"));
        // é, the space and ü each become one underscore, giving the file name Jos__M_ller.jsonl.
        env->variables.insert("USERNAME", QStringLiteral("Jos\u00e9 M\u00fcller"));
        auto store = std::make_shared<testsupport::FakeKeyValueStore>();
        // The helper factory ignores the environment it is given and always returns the real
        // helper.
        const auto helper = [](const platform::Environment&) {
            return KeyHelperCommand { QStringLiteral(TESSEVO_HISTORY_KEY_HELPER), {} };
        };
        VoucherHistoryEntry entry;
        entry.code = "1234567890";

        auto history = FileVoucherHistoryStore::platform(store, env, helper);
        const QString shared = m_root.filePath("wired/pd/Tessevo/history");
        // The shared file is reported as the location even before any append has created it.
        QCOMPARE(runTask(history->location()), std::optional(shared + "/Jos__M_ller.jsonl"));
        runTask(history->append({ entry }));
        QVERIFY(QFile::exists(shared + "/Jos__M_ller.jsonl"));
        QVERIFY(QFile::exists(shared + "/history.key.dpapi"));
        // With ProgramData set, the machine key is used, so no local key enters the secure store.
        QVERIFY(!store->values.contains(SecureHistoryProtection::localKeyName));
        QCOMPARE(runTask(history->load()).size(), 1);

        // Without ProgramData and USERNAME, the history uses the per-user folder under appSupport
        // and the default name history.jsonl.
        env->variables.remove("ProgramData");
        env->variables.remove("USERNAME");
        auto local = FileVoucherHistoryStore::platform(store, env, helper);
        runTask(local->append({ entry }));
        QCOMPARE(runTask(local->location()), std::optional(m_root.filePath("wired/user/history/history.jsonl")));
        // This time the key is a local one, kept in the secure store.
        QVERIFY(store->values.contains(SecureHistoryProtection::localKeyName));
        QCOMPARE(runTask(local->load()).size(), 1);
    }

private:
    QTemporaryDir m_root;
};

QTEST_GUILESS_MAIN(HistoryMachineKeyTest)
#include "tst_history_machine_key.moc"
