#include "platform/atomic_file.h"
#include "platform/data_protector.h"
#include "platform/file_lock.h"
#include "platform/posix/file_credential_vault.h"
#include "platform/windows_error.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include <atomic>
#include <sys/stat.h>

using namespace platform;

namespace {

// Returns 0 when call returns normally. A WindowsError yields its HRESULT and, if message is
// given, its text. Any other exception passes through to the test.
qint32 hresultOf(const std::function<void()>& call, QString* message = nullptr)
{
    try {
        call();
    } catch (const WindowsError& error) {
        if (message)
            *message = QString::fromUtf8(error.what());
        return error.hresult();
    }
    return 0;
}

// Returns the permission bits only, masked with 0777 so the file-type bits drop out. Returns 0
// when stat fails, which no expected mode equals.
unsigned modeOf(const QString& path)
{
    struct stat info { };
    if (::stat(path.toUtf8().constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

Bytes bytes(const QByteArray& data)
{
    return { data.constBegin(), data.constEnd() };
}

} // namespace

class PosixStandInsTest : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private slots:
    // Runs once before all slots, so every protector created later resolves its key file under the
    // temporary home.
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("ProgramData", home.filePath("machine").toUtf8());
    }

    void vaultFollowsCredentialManagerRules()
    {
        const QString path = home.filePath("vault/credential-vault.json");
        FileCredentialVault vault(path);
        // Reading or removing an absent target neither fails nor creates the vault file.
        QCOMPARE(vault.read(u"Tessevo/missing"), std::nullopt);
        vault.remove(u"Tessevo/missing");
        QVERIFY(!QFile::exists(path));

        const StoredCredential full { u"v1;1;1", Bytes(kCredentialBlobLimit, 'x') };
        vault.write(u"Tessevo/Key", full);
        // The vault file must be readable and writable only by its owner.
        QCOMPARE(modeOf(path), 0600u);

        FileCredentialVault reopened(path);
        // A fresh instance reads what the first one wrote, and targets match regardless of case.
        QCOMPARE(reopened.read(u"tessevo/KEY"), std::optional<StoredCredential>(full));
        reopened.write(u"TESSEVO/key", { u"", {} });
        // Overwriting through a differently cased target keeps the first spelling, as targets
        // lists it. The empty header then replaces the old one.
        QCOMPARE(reopened.targets(u"tessevo/"), std::vector<std::u16string> { u"Tessevo/Key" });
        QCOMPARE(reopened.read(u"Tessevo/Key")->header, std::u16string());

        QString message;
        const qint32 tooLong = hresultOf(
            [&] {
                // One byte past kCredentialBlobLimit is refused with a message that names the
                // target, and nothing is stored.
                reopened.write(u"Tessevo/big", { u"v1", Bytes(kCredentialBlobLimit + 1, 'x') });
            },
            &message);
        QCOMPARE(quint32(tooLong), 0x80070057u);
        QCOMPARE(message, QString("CredWrite(Tessevo/big)"));
        QCOMPARE(reopened.read(u"Tessevo/big"), std::nullopt);

        reopened.remove(u"tessevo/key");
        QVERIFY(reopened.targets(u"Tessevo/").empty());
    }

    void protectorSealsPerScopeAndEntropy()
    {
        const DpapiProtector user = DpapiProtector::userScope();
        const DpapiProtector machine = DpapiProtector::machineScope();
        const Bytes secret = bytes("api-key-123");
        const Bytes sealed = machine.protect(secret);
        QVERIFY(std::search(sealed.begin(), sealed.end(), secret.begin(), secret.end()) == sealed.end());
        QCOMPARE(machine.unprotect(sealed), secret);
        QCOMPARE(user.unprotect(user.protect({})), Bytes {});

        QString message;
        const DpapiProtector otherEntropy(kMachineScopeFlags, std::string("quarnlebits/dovetail-pin/v8"));
        // Unsealing fails with the same HRESULT in four cases: different entropy, no entropy, user
        // scope with the machine entropy, or input too short to be sealed data.
        QCOMPARE(quint32(hresultOf([&] { otherEntropy.unprotect(sealed); }, &message)), 0x8007000Du);
        QCOMPARE(message, QString("CryptUnprotectData"));
        const DpapiProtector noEntropy(kMachineScopeFlags, std::nullopt);
        QCOMPARE(quint32(hresultOf([&] { noEntropy.unprotect(sealed); })), 0x8007000Du);
        const DpapiProtector userWithEntropy(kUserScopeFlags, std::string(kMachineScopeEntropy));
        QCOMPARE(quint32(hresultOf([&] { userWithEntropy.unprotect(sealed); })), 0x8007000Du);
        QCOMPARE(quint32(hresultOf([&] { machine.unprotect(bytes("short")); })), 0x8007000Du);

        QVERIFY(QFile::exists(home.filePath("data/Tessevo/dpapi-user.key")));
        QVERIFY(QFile::exists(home.filePath("machine/Tessevo/dpapi-machine.key")));
        QCOMPARE(modeOf(home.filePath("data/Tessevo/dpapi-user.key")), 0600u);
        // The user key is owner-only, while the machine key is also readable by others.
        QCOMPARE(modeOf(home.filePath("machine/Tessevo/dpapi-machine.key")), 0644u);
    }

    void lockIsExclusiveUntilReleased()
    {
        const std::u16string path = home.filePath("settings.lock").toStdU16String();
        auto held = lockFileExclusively(path);
        std::atomic<bool> acquired = false;
        auto waiter = QtConcurrent::run([&] {
            auto second = lockFileExclusively(path);
            acquired = true;
        });
        // Waits 150 ms so the worker has tried the held lock. acquired still being false shows
        // that lockFileExclusively blocks rather than failing.
        QTest::qWait(150);
        QVERIFY(!acquired);
        QVERIFY(tryLockFileExclusively(path) == nullptr);
        // Releasing held lets the worker through. Its own lock drops when the lambda returns,
        // which is why the try-lock afterwards succeeds.
        held.reset();
        waiter.waitForFinished();
        QVERIFY(acquired);
        QVERIFY(tryLockFileExclusively(path) != nullptr);
        QCOMPARE(QFile(home.filePath("settings.lock")).size(), 0);
    }

    void atomicWriteReplacesTheTarget()
    {
        const QString target = home.filePath("settings.dat");
        const QString temporary = target + ".42.tmp";
        writeFileAtomically(target.toStdU16String(), temporary.toStdU16String(), bytes("first"));
        // The second write proves an existing target is replaced, and the temporary file must be
        // gone afterwards.
        writeFileAtomically(target.toStdU16String(), temporary.toStdU16String(), bytes("second"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));
        QVERIFY(!QFile::exists(temporary));
        QString message;
        const qint32 missingFolder = hresultOf(
            [&] {
                writeFileAtomically(
                    home.filePath("none/x").toStdU16String(), home.filePath("none/x.tmp").toStdU16String(), bytes("x"));
            },
            &message);
        // A missing parent folder fails at file creation, reported with the message CreateFile.
        QCOMPARE(quint32(missingFolder), 0x80070002u);
        QCOMPARE(message, QString("CreateFile"));
    }
};

QTEST_GUILESS_MAIN(PosixStandInsTest)
#include "tst_posix_stand_ins.moc"
