/*
 * Tests obtainHistoryKey and the helper program built around it. obtainHistoryKey reads a 32-byte
 * key sealed by a protector from a file, or creates and seals a new one. Each call takes the file
 * path, the protector from historyKeyProtector and a pause callback run between attempts, so the
 * tests count pauses instead of waiting. The cases cover creating then reading, a file sealed with
 * other entropy, a wrong key length, an interrupted write judged by its age, repeated input/output
 * failures, eight helpers racing for one file, and malformed JSON requests. Every file lives in
 * its own folder under one temporary root.
 */
#include "platform/posix/history_key_file.h"
#include "platform/windows_error.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

platform::Bytes bytesOf(const QByteArray& data)
{
    // Copies the raw bytes so file contents can be compared with the protector's output.
    return platform::Bytes(data.constBegin(), data.constEnd());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The Linux stand-in for the script that reads or creates the history machine key.
class HistoryKeyHelperTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // One root serves the whole test case; each test works in its own subfolder, so results
        // cannot affect each other.
        QVERIFY(m_root.isValid());
        // The machine-scope protector of the Linux build keeps its own key under ProgramData.
        qputenv("ProgramData", m_root.filePath("programdata").toUtf8());
    }

    void createsOnceThenReads()
    {
        // The folders a and b do not exist yet; creating the key must create them too.
        const QString path = m_root.filePath("a/b/history.key.dpapi");
        const auto protector = platform::historyKeyProtector();
        int pauses = 0;
        const auto pause = [&pauses] { ++pauses; };
        const platform::Bytes created = platform::obtainHistoryKey(path.toStdString(), protector, pause);
        // A new key is 32 bytes, and the file holds it only in sealed form, which unprotects back
        // to it.
        QCOMPARE(created.size(), size_t(32));
        const QByteArray stored = readFile(path);
        QCOMPARE(protector.unprotect(bytesOf(stored)), created);
        // The second call reads the stored key and leaves the file byte for byte unchanged.
        QCOMPARE(platform::obtainHistoryKey(path.toStdString(), protector, pause), created);
        QCOMPARE(readFile(path), stored);
        // The clean path never retries.
        QCOMPARE(pauses, 0);
        // Only the key file remains, with no temporary file beside it.
        QCOMPARE(QDir(m_root.filePath("a/b")).entryList(QDir::Files), QStringList { "history.key.dpapi" });
    }

    void foreignOrDamagedFileFailsAtOnce()
    {
        const QString path = m_root.filePath("foreign/history.key.dpapi");
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Same machine-scope flags but different entropy, so the history protector cannot open
        // what this one seals.
        const platform::DpapiProtector otherEntropy(platform::kMachineScopeFlags, std::string("another/entropy"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const platform::Bytes sealed = otherEntropy.protect(platform::Bytes(32, 7));
        file.write(reinterpret_cast<const char*>(sealed.data()), qsizetype(sealed.size()));
        file.close();
        int pauses = 0;
        const std::function<void()> pause = [&pauses] { ++pauses; };
        // The unsealing failure is thrown as WindowsError at once, with no retry and no
        // replacement of the file.
        QVERIFY_THROWS_EXCEPTION(platform::WindowsError,
            platform::obtainHistoryKey(path.toStdString(), platform::historyKeyProtector(), pause));
        QCOMPARE(pauses, 0);
        QCOMPARE(readFile(path).size(), qsizetype(sealed.size()));
    }

    void keyOfAnotherLengthIsRefused()
    {
        const QString path = m_root.filePath("short/history.key.dpapi");
        QDir().mkpath(QFileInfo(path).absolutePath());
        const auto protector = platform::historyKeyProtector();
        // Properly sealed, but the key inside is only 16 bytes.
        const platform::Bytes sealed = protector.protect(platform::Bytes(16, 1));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(sealed.data()), qsizetype(sealed.size()));
        file.close();
        try {
            platform::obtainHistoryKey(path.toStdString(), protector, [] {});
            QFAIL("a 16-byte key was accepted");
        } catch (const std::runtime_error& error) {
            // A wrong length fails with exactly this message rather than being padded or cut.
            QCOMPARE(QString::fromUtf8(error.what()), QString("Invalid history key"));
        }
    }

    // What a helper killed between creating the key file and writing it (or a power loss) leaves:
    // nothing or part of a protection. Once older than the helpers' time limit no writer is left,
    // and the next run makes a new key in its place; a younger one may still be being written,
    // and is waited for, never replaced.
    void aDamagedLeftoverIsReplacedOnlyOnceItIsOld_data()
    {
        // length is how many bytes of a whole sealed key are written: 0 leaves the file empty, 20
        // leaves part of it.
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("empty and old") << 0 << 60 << true;
        QTest::newRow("half written and old") << 20 << 60 << true;
        QTest::newRow("empty and young") << 0 << 1 << false;
        QTest::newRow("half written and young") << 20 << 1 << false;
    }
    void aDamagedLeftoverIsReplacedOnlyOnceItIsOld()
    {
        QFETCH(int, length);
        QFETCH(int, ageSeconds);
        QFETCH(bool, replaced);
        const QString folder = m_root.filePath(QStringLiteral("leftover-%1-%2").arg(length).arg(ageSeconds));
        const QString path = folder + "/history.key.dpapi";
        QVERIFY(QDir().mkpath(folder));
        const auto protector = platform::historyKeyProtector();
        const platform::Bytes whole = protector.protect(platform::Bytes(32, 9));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the first length bytes are written, imitating an interrupted writer.
        file.write(reinterpret_cast<const char*>(whole.data()), length);
        QVERIFY(file.flush());
        // The modification time is moved back by ageSeconds, which is what decides whether the
        // leftover counts as old.
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        file.close();

        int pauses = 0;
        const std::function<void()> pause = [&pauses] { ++pauses; };
        if (replaced) {
            const platform::Bytes key = platform::obtainHistoryKey(path.toStdString(), protector, pause);
            QCOMPARE(key.size(), size_t(32));
            QCOMPARE(protector.unprotect(bytesOf(readFile(path))), key);
            // An old leftover costs exactly one pause before it is replaced with a new key.
            QCOMPARE(pauses, 1);
        } else {
            QVERIFY_THROWS_EXCEPTION(
                platform::HistoryKeyIoError, platform::obtainHistoryKey(path.toStdString(), protector, pause));
            // A young leftover is waited for on every attempt, so 50 attempts mean 49 pauses, then
            // the call gives up with the file untouched.
            QCOMPARE(pauses, platform::kHistoryKeyAttempts - 1);
            QCOMPARE(readFile(path).size(), qsizetype(length));
        }
    }

    void inputOutputFailuresAreRetriedFiftyTimes()
    {
        // A folder where the file should be opens but cannot be read: an input/output failure every time.
        const QString path = m_root.filePath("busy/history.key.dpapi");
        // mkpath on the file's own path puts a folder where the key file should be.
        QVERIFY(QDir().mkpath(path));
        int pauses = 0;
        const std::function<void()> pause = [&pauses] { ++pauses; };
        QVERIFY_THROWS_EXCEPTION(platform::HistoryKeyIoError,
            platform::obtainHistoryKey(path.toStdString(), platform::historyKeyProtector(), pause));
        // 50 attempts with pauses of 100 ms between them give 49 pauses, so a real run waits about
        // 4.9 s before giving up.
        QCOMPARE(pauses, platform::kHistoryKeyAttempts - 1);
        QCOMPARE(platform::kHistoryKeyAttempts, 50);
        QCOMPARE(platform::kHistoryKeyRetryPause, std::chrono::milliseconds(100));
    }

    void processesStartedTogetherCreateOneKey()
    {
        const QString folder = m_root.filePath("together");
        const QString path = folder + "/history.key.dpapi";
        // A helper request is a JSON object whose path member names the key file.
        const QByteArray request = QByteArray::fromStdString(nlohmann::json { { "path", path.toStdString() } }.dump());
        std::vector<std::unique_ptr<QProcess>> processes;
        // All eight helpers are started before any of them receives a request.
        for (int i = 0; i < 8; ++i) {
            auto process = std::make_unique<QProcess>();
            process->setProgram(QStringLiteral(TESSEVO_HISTORY_KEY_HELPER));
            process->start();
            processes.push_back(std::move(process));
        }
        // Every process gets its request before any is waited for, so they race for the file.
        for (auto& process : processes) {
            QVERIFY(process->waitForStarted(5000));
            process->write(request);
            process->closeWriteChannel();
        }
        QSet<QByteArray> keys;
        for (auto& process : processes) {
            QVERIFY(process->waitForFinished(15000));
            QCOMPARE(process->exitCode(), 0);
            const QByteArray out = process->readAllStandardOutput();
            // 44 characters are exactly the Base64 form of 32 bytes: 11 groups of 3 bytes, each
            // written as 4 characters, with no newline after.
            QCOMPARE(out.size(), 44);
            QVERIFY(!out.endsWith('\n'));
            keys.insert(out);
        }
        // All eight report the same key, so one created it and the rest read it.
        QCOMPARE(keys.size(), 1);
        const platform::Bytes key = bytesOf(QByteArray::fromBase64(*keys.begin()));
        // The stored file unprotects to that same key, and no second file was left behind.
        QCOMPARE(platform::historyKeyProtector().unprotect(bytesOf(readFile(path))), key);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { "history.key.dpapi" });
    }

    void badRequestsExitWithOne_data()
    {
        QTest::addColumn<QByteArray>("request");
        // Malformed input, a missing path member, a path that is not a string and an empty path
        // each make the helper exit with 1 and print nothing.
        QTest::newRow("not JSON") << QByteArray("path=/tmp/x");
        QTest::newRow("no path") << QByteArray(R"({"file":"/tmp/x"})");
        QTest::newRow("path not text") << QByteArray(R"({"path":5})");
        QTest::newRow("empty path") << QByteArray(R"({"path":""})");
    }
    void badRequestsExitWithOne()
    {
        QFETCH(QByteArray, request);
        QProcess process;
        process.start(QStringLiteral(TESSEVO_HISTORY_KEY_HELPER), {});
        QVERIFY(process.waitForStarted(5000));
        process.write(request);
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(15000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }

private:
    // Created with the test object and removed with it, together with every file the tests leave.
    QTemporaryDir m_root;
};

QTEST_GUILESS_MAIN(HistoryKeyHelperTest)
#include "tst_history_key_helper.moc"
