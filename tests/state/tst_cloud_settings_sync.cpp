/*
 * Tests the two directions of cloud settings sync: applyCloudSettings, which merges a parsed JSON
 * map into the secure settings and WiFi password stores and reports whether it wrote anything, and
 * collectCloudSettings, which builds that map from the stores. Each test uses fresh in-memory fake
 * key-value stores wrapped by the real secure stores, and runs tasks to completion with runTask.
 * The fakes record every call, so tests can count writes, and failNext can make the next read or
 * write fail. A last test covers the CloudSettingsApplied counter and its changed signal.
 */
#include "state/cloud_settings_sync.h"

#include "storage/secure_settings_store.h"
#include "storage/secure_wifi_password_store.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"

#include <QSignalSpy>
#include <QTest>

using testsupport::FakeKeyValueStore;
using testsupport::runTask;

namespace {

// Members are initialised in order, so each secure store is built on the fake declared above it;
// the fakes stay reachable for seeding values and checking calls.
struct Stores {
    std::shared_ptr<FakeKeyValueStore> settingsValues = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeKeyValueStore> wifiValues = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<SecureSettingsStore> settings = std::make_shared<SecureSettingsStore>(settingsValues);
    std::shared_ptr<SecureWifiPasswordStore> wifi = std::make_shared<SecureWifiPasswordStore>(wifiValues);

    // The map must be valid JSON, since the parse result is dereferenced without a check; the bool
    // is applyCloudSettings' "something changed" result.
    bool apply(const Profile& profile, const QByteArray& map)
    {
        return runTask(applyCloudSettings(profile, *json::parse(std::string_view(map)), settings, wifi));
    }
    // Matches recorded calls of the form "write <key>=<value>"; the '=' keeps one key from
    // matching a longer key that starts with it.
    QStringList writes(const QString& key) const
    {
        QStringList found;
        for (const QString& call : std::as_const(settingsValues->calls)) {
            if (call.startsWith(QStringLiteral("write ") + key + u'='))
                found << call;
        }
        return found;
    }
};

// Only ids matter to the sync: WiFi entries are applied and collected for the profile's controller
// ids alone.
Profile withControllers(const QStringList& ids)
{
    Profile profile;
    profile.id = QStringLiteral("p1");
    profile.name = QStringLiteral("Office");
    for (const QString& id : ids) {
        SavedController controller;
        controller.id = id;
        controller.name = id;
        controller.host = id;
        controller.apiKey = QStringLiteral("k");
        profile.controllers.append(controller);
    }
    return profile;
}

// Turns overrides into "ssid=password" strings in the order the store returns them, so the
// expected lists also check that order.
QStringList passwords(const WifiPasswords& overrides)
{
    QStringList pairs;
    for (const auto& [ssid, password] : overrides)
        pairs << ssid + u'=' + password;
    return pairs;
}

} // namespace

class CloudSettingsSyncTest : public QObject {
    Q_OBJECT
private slots:
    // Any element that is not a whole number (a text, 30.0, null) or a value that is not a list
    // rejects the whole input. Otherwise values are sorted, deduplicated and cleared of
    // out-of-range ones: [1440,30,30,0,60] becomes [30,60,1440], which equals the defaults, so
    // nothing changes. [45,15,15] becomes [15,45]. If nothing is left, as with [0,-5,2000000], the
    // defaults stay.
    void validityPresets_data()
    {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<bool>("expectedChanged");
        QTest::addColumn<QList<qint64>>("expectedPresets");

        const QList<qint64> defaults { 30, 60, 1440 };
        QTest::newRow("absent") << QByteArray("{}") << false << defaults;
        QTest::newRow("empty") << QByteArray(R"({"validity_presets":[]})") << false << defaults;
        QTest::newRow("not a list") << QByteArray(R"({"validity_presets":15})") << false << defaults;
        QTest::newRow("a text spoils the list") << QByteArray(R"({"validity_presets":[15,"30"]})") << false << defaults;
        QTest::newRow("30.0 is no whole number")
            << QByteArray(R"({"validity_presets":[15,30.0]})") << false << defaults;
        QTest::newRow("null spoils the list") << QByteArray(R"({"validity_presets":[15,null]})") << false << defaults;
        QTest::newRow("normalised equal to the stored list")
            << QByteArray(R"({"validity_presets":[1440,30,30,0,60]})") << false << defaults;
        QTest::newRow("nothing left after normalising")
            << QByteArray(R"({"validity_presets":[0,-5,2000000]})") << false << defaults;
        QTest::newRow("a new list") << QByteArray(R"({"validity_presets":[45,15,15]})") << true
                                    << QList<qint64> { 15, 45 };
    }
    void validityPresets()
    {
        QFETCH(QByteArray, map);
        QFETCH(bool, expectedChanged);
        QFETCH(QList<qint64>, expectedPresets);

        Stores s;
        QCOMPARE(s.apply(withControllers({}), map), expectedChanged);
        QCOMPARE(runTask(s.settings->getValidityPresets()), expectedPresets);
        // An unchanged list is not rewritten.
        QCOMPARE(s.writes("validity_presets_minutes").size(), expectedChanged ? 1 : 0);
    }

    // Each preset needs a non-blank label and positive minutes; invalid entries are dropped one by
    // one. A change is reported and written only when the valid remainder differs from what is
    // stored, and nothing stored compares as an empty list.
    void voucherPresets_data()
    {
        QTest::addColumn<QByteArray>("stored"); // empty: none
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<bool>("expectedChanged");
        QTest::addColumn<QStringList>("expectedLabels"); // empty: none stored

        const QByteArray one = R"([{"label":"Day","minutes":1440,"guests":1,"count":1}])";
        QTest::newRow("all invalid writes nothing")
            << one << QByteArray(R"({"voucher_presets":[{"label":" ","minutes":60},{"minutes":60},7]})") << false
            << QStringList { "Day" };
        QTest::newRow("the same presets")
            << one << QByteArray(R"({"voucher_presets":[{"label":"Day","minutes":1440,"guests":1,"count":1}]})")
            << false << QStringList { "Day" };
        QTest::newRow("different presets, invalid ones dropped")
            << one << QByteArray(R"({"voucher_presets":[{"label":"Hour","minutes":60},{"label":"Bad","minutes":0}]})")
            << true << QStringList { "Hour" };
        QTest::newRow("none stored counts as an empty list")
            << QByteArray() << QByteArray(R"({"voucher_presets":[{"label":"Hour","minutes":60}]})") << true
            << QStringList { "Hour" };
        QTest::newRow("not a list") << one << QByteArray(R"({"voucher_presets":{"label":"Hour","minutes":60}})")
                                    << false << QStringList { "Day" };
    }
    void voucherPresets()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, map);
        QFETCH(bool, expectedChanged);
        QFETCH(QStringList, expectedLabels);

        Stores s;
        if (!stored.isEmpty())
            s.settingsValues->values.insert("voucher_presets", QString::fromUtf8(stored));
        QCOMPARE(s.apply(withControllers({}), map), expectedChanged);
        QStringList labels;
        for (const VoucherPreset& preset : runTask(s.settings->getVoucherPresets()).value_or(QList<VoucherPreset> {}))
            labels << preset.label;
        QCOMPARE(labels, expectedLabels);
        QCOMPARE(s.writes("voucher_presets").size(), expectedChanged ? 1 : 0);
    }

    // The store is seeded so that each case is covered: Lobby equals its manual password, Bar
    // equals its override, and Secret is hidden. Annex differs, so it is written. New appears
    // twice and both are written, so n2 wins. Blank SSIDs, empty passwords and non-objects are
    // skipped. A non-list value for c2 and a controller outside the profile are ignored.
    void wifiPasswords()
    {
        Stores s;
        runTask(s.wifi->addManual("c1", "Lobby", "same"));
        runTask(s.wifi->addManual("c1", "Annex", "manual"));
        runTask(s.wifi->setOverride("c1", "Bar", "known"));
        runTask(s.wifi->setNetworkHidden("c1", "Secret", true));

        QByteArray map = R"({"wifi":{
            "c1":[{"s":"Lobby","p":"same"},{"s":"Annex","p":"synced"},{"s":"Secret","p":"x"},
                  {"s":"Bar","p":"known"},{"s":"New","p":"n1"},{"s":"New","p":"n2"},
                  {"s":"  ","p":"blank"},{"s":"NoPassword","p":""},"garbage"],
            "c2":{"s":"Lobby","p":"other"},
            "elsewhere":[{"s":"Lobby","p":"elsewhere"}]}})";
        QVERIFY(s.apply(withControllers({ "c1", "c2" }), map));

        // Hidden, equal and malformed entries are skipped; a later entry for the same SSID is
        // written as well, since what is known is not updated during the walk.
        QCOMPARE(passwords(runTask(s.wifi->overrides("c1"))), (QStringList { "Bar=known", "Annex=synced", "New=n2" }));
        QVERIFY(runTask(s.wifi->overrides("c2")).isEmpty());
        QVERIFY(runTask(s.wifi->overrides("elsewhere")).isEmpty());

        // Applying the same again finds everything known.
        QVERIFY(!s.apply(withControllers({ "c1", "c2" }), map.replace(R"({"s":"New","p":"n1"},)", "")));
    }

    // A language in the map is neither stored nor counted as a change.
    void theLanguageIsNotApplied()
    {
        Stores s;
        QVERIFY(!s.apply(withControllers({}), R"({"language":"de"})"));
        QCOMPARE(runTask(s.settings->getLanguage()), std::nullopt);
    }

    // A failed store write is thrown out of apply and not turned into a false result.
    void storeFailuresReachTheCaller()
    {
        Stores s;
        s.settingsValues->failNext("write", "locked");
        QVERIFY_THROWS_EXCEPTION(
            std::exception, s.apply(withControllers({}), R"({"validity_presets":[15],"voucher_presets":[]})"));
    }

    // With nothing stored, language and voucher presets are null while validity presets give their
    // defaults. Afterwards, WiFi lists only controllers that have passwords (c3 is absent), and
    // both manual entries and overrides are included.
    void collect()
    {
        Stores s;
        // Without anything stored: the defaults, and an empty WiFi map.
        const Json empty = runTask(collectCloudSettings(withControllers({ "c1" }), s.settings, s.wifi));
        QCOMPARE(json::dump(empty),
            QStringLiteral(R"({"language":null,"wifi":{},"validity_presets":[30,60,1440],"voucher_presets":null})"));

        runTask(s.settings->setLanguage(QStringLiteral("de")));
        runTask(s.settings->setValidityPresets({ 15 }));
        runTask(s.settings->setVoucherPresets({ VoucherPreset { "Hour", 60, 2, 3 } }));
        runTask(s.wifi->addManual("c2", "Lobby", "l1"));
        runTask(s.wifi->setOverride("c1", "Guest", "g1"));
        const Json full = runTask(collectCloudSettings(withControllers({ "c1", "c2", "c3" }), s.settings, s.wifi));
        QCOMPARE(json::dump(full),
            QStringLiteral(R"({"language":"de","wifi":{"c1":[{"s":"Guest","p":"g1"}],"c2":[{"s":"Lobby","p":"l1"}]},)"
                           R"("validity_presets":[15],)"
                           R"("voucher_presets":[{"label":"Hour","minutes":60,"guests":2,"count":3}]})"));
    }

    // A failing read throws from collect instead of being replaced by a default.
    void collectPassesTheFirstFailureOn()
    {
        Stores s;
        s.settingsValues->failNext("read", "locked");
        QVERIFY_THROWS_EXCEPTION(
            std::exception, runTask(collectCloudSettings(withControllers({}), s.settings, s.wifi)));
    }

    // bump() returns the value from before the increment and emits changed with the new one: two
    // bumps return 0 and 1, leave 2, and emit twice, last with 2.
    void bump()
    {
        CloudSettingsApplied applied;
        QSignalSpy changes(&applied, &CloudSettingsApplied::changed);
        QCOMPARE(applied.value(), qint64(0));
        QCOMPARE(applied.bump(), qint64(0));
        QCOMPARE(applied.bump(), qint64(1));
        QCOMPARE(applied.value(), qint64(2));
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.last().first().toLongLong(), qint64(2));
    }
};

QTEST_GUILESS_MAIN(CloudSettingsSyncTest)
#include "tst_cloud_settings_sync.moc"
