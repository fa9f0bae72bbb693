/*
 * Tests the Windows application store. On each call it uses the shared store when that store's
 * file exists, and otherwise uses the credential vault under the "Tessevo/" prefix. Location text
 * and cloud database path follow the same switch, and the shared folder is taken from ProgramData
 * with a default fallback. The process-wide store is a single instance that is built without
 * touching files. TestEnvironment returns ProgramData only when a value is set.
 * SwitchableSharedStore reports its file as existing according to `on` and passes single-key calls
 * to a recording key-value store.
 */
#include "storage/app_secure_store.h"
#include "storage/shared_directory.h"
#include "support/fake_credential_vault.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using testsupport::runTask;

namespace {

class TestEnvironment : public platform::Environment {
public:
    std::optional<std::u16string> variable(const std::u16string& name) const override
    {
        // An empty string is still returned, which lets the "empty" row check that an empty
        // ProgramData falls back like a missing one.
        if (name == u"ProgramData" && programData)
            return programData->toStdU16String();
        return std::nullopt;
    }
    std::u16string appSupportDirectory() const override { return u"C:\\Users\\ana\\AppData\\Roaming\\Tessevo"; }
    std::u16string defaultProgramData() const override { return u"C:\\ProgramData"; }
    char16_t pathSeparator() const override { return u'\\'; }
    std::optional<QString> programData;
};

// A shared store whose file the test switches on and off.
class SwitchableSharedStore : public SharedStore {
public:
    QString folder() const override { return "C:\\ProgramData\\Tessevo\\shared"; }
    QString file() const override { return folder() + "\\settings.dat"; }
    bool exists() const override { return on; }
    QCoro::Task<std::optional<QString>> read(QString key) override { return values.read(key); }
    QCoro::Task<> write(QString key, QString value) override { return values.write(key, value); }
    QCoro::Task<> remove(QString key) override { return values.remove(key); }
    // Bulk reads and writes, removeFile and lock do nothing here; these tests use only read, write
    // and remove.
    QCoro::Task<Entries> readAll() override { co_return Entries {}; }
    QCoro::Task<> writeAll(Entries) override { co_return; }
    QCoro::Task<> removeFile() override { co_return; }
    QCoro::Task<std::shared_ptr<Session>> lock() override { co_return std::shared_ptr<Session>(); }
    void useWhenMissing(std::shared_ptr<KeyValueStore>) override { }

    bool on = false;
    testsupport::FakeKeyValueStore values;
};

} // namespace

class AppSecureStoreTest : public QObject {
    Q_OBJECT
private slots:
    void oneStorePerProcessBuiltWithoutTouchingFiles()
    {
        QTemporaryDir home;
        // Points the data home at an empty temporary folder, so the check below proves that
        // building the store created no files.
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        const auto first = appSecureStore();
        QVERIFY(first);
        // windowsAppStore and appSecureStore hand back the same instance, and repeated calls do
        // not build a new one.
        QCOMPARE(windowsAppStore().get(), first.get());
        QCOMPARE(appSecureStore().get(), first.get());
        QVERIFY(QDir(home.path()).isEmpty());
        QVERIFY(!windowsAppStore()->isShared());
    }

    void everyOperationChoosesItsStore()
    {
        auto vault = std::make_shared<testsupport::FakeCredentialVault>();
        auto shared = std::make_shared<SwitchableSharedStore>();
        auto store = buildWindowsAppStore(std::make_shared<TestEnvironment>(), vault, shared);
        // With the shared file off, the value goes to the vault.
        runTask(store->write("language", "de"));
        QCOMPARE(runTask(store->read("language")), std::optional<QString>("de"));

        shared->on = true;
        shared->values.values.insert("language", "fr");
        // Clears the vault's log so the check below proves that every operation went to the shared
        // store.
        vault->calls.clear();
        QCOMPARE(runTask(store->read("language")), std::optional<QString>("fr"));
        runTask(store->write("tray", "true"));
        runTask(store->remove("gone"));
        QCOMPARE(shared->values.calls, (QStringList { "read language", "write tray=true", "remove gone" }));
        QVERIFY(vault->calls.isEmpty());

        // Back on the user's store, the value cached before sharing is used again.
        shared->on = false;
        // "de" comes from the value cached before sharing, without a vault call. "tray" was
        // written only to the shared store, so it is read from the vault under "Tessevo/tray" and
        // is absent.
        QCOMPARE(runTask(store->read("language")), std::optional<QString>("de"));
        QVERIFY(vault->calls.isEmpty());
        QCOMPARE(runTask(store->read("tray")), std::nullopt);
        QCOMPARE(vault->calls, QStringList { "read Tessevo/tray" });
    }

    void locationAndDatabaseFollowTheSwitch()
    {
        auto shared = std::make_shared<SwitchableSharedStore>();
        auto store = buildWindowsAppStore(
            std::make_shared<TestEnvironment>(), std::make_shared<testsupport::FakeCredentialVault>(), shared);
        // Without a shared file, the location names the vault and the database sits in the
        // per-user app folder.
        QCOMPARE(store->location(), QString("Windows Credential Manager (Tessevo/…)"));
        QCOMPARE(
            runTask(store->cloudDatabasePath()), QString("C:\\Users\\ana\\AppData\\Roaming\\Tessevo\\cloud.sqlite3"));
        shared->on = true;
        QCOMPARE(store->location(), QString("C:\\ProgramData\\Tessevo\\shared\\settings.dat"));
        QCOMPARE(runTask(store->cloudDatabasePath()), QString("C:\\ProgramData\\Tessevo\\shared\\cloud.sqlite3"));
    }

    void sharedFolderFromTheEnvironment_data()
    {
        QTest::addColumn<std::optional<QString>>("programData");
        QTest::addColumn<std::optional<QString>>("windowsShared");
        QTest::addColumn<QString>("used");
        QTest::newRow("set") << std::optional<QString>("D:\\Data")
                             << std::optional<QString>("D:\\Data\\Tessevo\\shared") << "D:\\Data\\Tessevo\\shared";
        // An empty ProgramData counts as unset: the Windows shared directory is absent, and the
        // fallback is defaultProgramData followed by "\Tessevo\shared".
        QTest::newRow("empty") << std::optional<QString>("") << std::optional<QString>()
                               << "C:\\ProgramData\\Tessevo\\shared";
        QTest::newRow("missing") << std::optional<QString>() << std::optional<QString>()
                                 << "C:\\ProgramData\\Tessevo\\shared";
    }
    void sharedFolderFromTheEnvironment()
    {
        QFETCH(std::optional<QString>, programData);
        QFETCH(std::optional<QString>, windowsShared);
        QFETCH(QString, used);
        TestEnvironment environment;
        environment.programData = programData;
        QCOMPARE(windowsSharedDirectory(environment), windowsShared);
        QCOMPARE(sharedDirectory(environment), used);
    }
};

QTEST_GUILESS_MAIN(AppSecureStoreTest)
#include "tst_app_secure_store.moc"
