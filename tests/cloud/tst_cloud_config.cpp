/*
 * Checks what part of a profile goes to the cloud and how it is fingerprinted. cloudProfilePayload
 * must keep only shared controller fields. cloudConfigHash must match recorded hashes and a
 * canonical text written by a separate writer. The hash must stay equal when only device-local
 * state or object key order changes, and must change with the name, list order or a fingerprint.
 * cloudProfileWithDeviceState is checked for laying remote configuration over local device state,
 * and CloudException for its text. The helpers build fresh values on each call, so edits made in
 * one test never reach another.
 */
#include "cloud/cloud_config.h"
#include "cloud/cloud_exception.h"
#include "support/test_paths.h"

#include <QFile>
#include <QTest>

namespace {

// Builds a minimal controller whose host equals its id and whose key is derived from it. For
// example, controller("kept", "Kept") gets apiKey "key-kept", so controllers differ only by id and
// name.
SavedController controller(const QString& id, const QString& name)
{
    SavedController c;
    c.id = id;
    c.name = name;
    c.host = id;
    c.apiKey = "key-" + id;
    return c;
}

// Only the hour varies, so lastUsedAt values order by hour: at(5) is earlier than at(6).
QDateTime at(int hour)
{
    return QDateTime(QDate(2026, 3, 4), QTime(hour, 0));
}

// A one-controller profile used with cafeSettings for the recorded hashes; changing any of its
// fields changes those hashes.
Profile cafe()
{
    Profile p;
    p.id = "p1";
    p.name = "Cafe";
    SavedController main;
    main.id = "https://10.0.0.1/proxy/network/integration/v1";
    main.name = "Main";
    main.host = "10.0.0.1";
    main.apiKey = "k";
    p.controllers = { main };
    return p;
}

// Language stays JSON null unless a value is given, so the no-language row hashes a null value.
Json cafeSettings(const char* language)
{
    Json settings
        = Json::parse(R"({"language":null,"wifi":{},"validity_presets":[30,60,1440],"voucher_presets":null})");
    if (language)
        settings["language"] = language;
    return settings;
}

// Only configHash varies, which lets hashIgnoresDeviceState swap in another binding and show that
// the binding is not hashed.
std::shared_ptr<const CloudProfileBinding> binding(const char* configHash)
{
    CloudProfileBinding b;
    b.server = "https://sync.example";
    b.id = "0f8e2a4c-1b3d-4e5f-8a9b-0c1d2e3f4a5b";
    b.revision = 1;
    b.configHash = configHash;
    return std::make_shared<const CloudProfileBinding>(b);
}

// The profile and settings the fixture script describes, with every device-local detail set.
Profile fixtureProfile()
{
    // The name mixes a two-byte letter and a four-byte emoji, so the payload and canonical text
    // exercise multi-byte UTF-8.
    Profile p = Profile::create(QStringLiteral("Caf\u00e9 \U0001F600"));
    SavedController a;
    a.id = "https://10.0.0.1/proxy/network/integration/v1";
    a.name = "Main";
    a.host = "10.0.0.1";
    a.apiKey = "k1";
    // username, password, rememberAdminPassword and lastUsedAt are device-local, and the payload
    // test expects all of them dropped.
    a.username = "admin";
    a.password = "secret";
    a.rememberAdminPassword = true;
    a.certFingerprint = QString("ab").repeated(32);
    a.viaProxy = true;
    a.lastUsedAt = at(9);
    SavedController b;
    b.id = "https://b.local/proxy/network/integration/v1";
    b.name = "B";
    b.host = "b.local";
    b.apiKey = "k2";
    // Controller b has only shared fields, so its payload entry ends after apiKey. The binding,
    // proxySync, active controller and last-used time set here are device state that the hash must
    // ignore.
    return p.withController(a).withController(b).copyWith(
        { .cloud = binding("x"), .proxySync = true, .activeControllerId = b.id, .lastUsedAt = at(10) });
}

Json fixtureSettings()
{
    // Keys are chosen to test canonical key ordering: a full-width letter, an emoji, upper- and
    // lower-case ASCII, and an empty key whose nested keys are given out of order.
    Json settings = Json::object();
    Json wifi = Json::object();
    wifi["\xef\xbc\xa1"] = 1; // U+FF21
    wifi["\xf0\x9f\x98\x80"] = 2; // U+1F600
    wifi["B"] = 3;
    wifi["a"] = 4;
    wifi[""] = Json::parse(R"({"z":[],"y":{}})");
    settings["wifi"] = wifi;
    // Covers the escapes a canonical writer must agree on: tab, quote, backslash, a control byte,
    // DEL, and two- and four-byte UTF-8.
    settings["text"] = "tab\there \"q\" back\\ ctrl\x01 \xc3\xa9 \xf0\x9f\x98\x80 del\x7f";
    settings["validity_presets"] = Json::parse("[30,60,1440]");
    settings["flag"] = false;
    settings["language"] = nullptr;
    settings["neg"] = -5;
    return settings;
}

} // namespace

class CloudConfigTest : public QObject {
    Q_OBJECT
private slots:
    // Credentials, last-used times, the binding, proxySync and the active controller must all be
    // absent. The dump is compared exactly, so key order matters too.
    void payloadKeepsOnlyTheSharedConfiguration()
    {
        const Profile profile = fixtureProfile();
        QCOMPARE(json::dump(cloudProfilePayload(profile)),
            QStringLiteral(R"({"id":"%1","name":"%3","controllers":[)"
                           R"({"id":"https://10.0.0.1/proxy/network/integration/v1","name":"Main","host":"10.0.0.1",)"
                           R"("apiKey":"k1","certFingerprint":"%2","viaProxy":true},)"
                           R"({"id":"https://b.local/proxy/network/integration/v1","name":"B","host":"b.local",)"
                           R"("apiKey":"k2"}]})")
                .arg(profile.id, QString("ab").repeated(32), profile.name));
    }

    void recordedHashes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("hash");
        QTest::newRow("no language") << ""
                                     << "LAkwSdBczcyjfBD-pz8T8YFUs9x_1NLCKlz2aWPXIrU";
        QTest::newRow("de") << "de"
                            << "6aLpW5ql2prw9CJAjY9-0sAJhkIRWEh7i2qwifGtSOo";
    }
    void recordedHashes()
    {
        QFETCH(QString, language);
        QFETCH(QString, hash);
        const QByteArray languageText = language.toUtf8();
        // languageText must outlive the call, because constData points into it.
        QCOMPARE(cloudConfigHash(cafe(), cafeSettings(language.isEmpty() ? nullptr : languageText.constData())), hash);
    }

    void canonicalTextMatchesIndependentWriter()
    {
        // cloud_config_canonical.txt and the hash below come from tests/data/cloud_config_hash.py.
        QFile file(testsupport::dataPath("cloud_config_canonical.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray expected = file.readAll();
        Json payload = cloudProfilePayload(fixtureProfile());
        // The hashed document holds the payload without the profile id, beside the settings. That
        // is why changing the id in hashIgnoresDeviceState leaves the hash unchanged.
        payload.erase("id");
        Json document = Json::object();
        document["profile"] = payload;
        document["settings"] = fixtureSettings();
        QCOMPARE(QByteArray::fromStdString(canonicalJson(document)), expected);
        QCOMPARE(cloudConfigHash(fixtureProfile(), fixtureSettings()),
            QStringLiteral("hDLbrUqpXRML68uhjzKTfHwBFWhvMb_H3Q9R4It7yqI"));
    }

    void hashIgnoresDeviceState()
    {
        const Profile base = fixtureProfile();
        const QString expected = cloudConfigHash(base, fixtureSettings());
        // Every field changed here is device-local, so the hash must stay the same. withoutCloud,
        // which drops the binding, gives the same result.
        Profile other = base.copyWith({ .cloud = binding("y"), .proxySync = false, .lastUsedAt = at(22) });
        other.id = "cloud-elsewhere";
        other.activeControllerId.reset();
        other.controllers[0].username.reset();
        other.controllers[0].password = "changed";
        other.controllers[0].rememberAdminPassword = false;
        other.controllers[0].lastUsedAt = at(23);
        QCOMPARE(cloudConfigHash(other, fixtureSettings()), expected);
        QCOMPARE(cloudConfigHash(base.withoutCloud(), fixtureSettings()), expected);
    }

    void hashFollowsTheConfiguration()
    {
        const Profile base = fixtureProfile();
        const QString expected = cloudConfigHash(base, fixtureSettings());

        // The same settings with every object's keys inserted in another order, including the
        // nested object under the empty key. Canonical ordering must make the hash equal.
        Json reordered = Json::object();
        reordered["neg"] = -5;
        reordered["language"] = nullptr;
        reordered["flag"] = false;
        reordered["validity_presets"] = Json::parse("[30,60,1440]");
        reordered["text"] = fixtureSettings()["text"];
        Json wifi = Json::object();
        wifi[""] = Json::parse(R"({"y":{},"z":[]})");
        const Json original = fixtureSettings();
        for (const auto& [key, value] : original["wifi"].items()) {
            // The empty key is skipped because its reordered value was already set above.
            if (!key.empty())
                wifi[key] = value;
        }
        reordered["wifi"] = wifi;
        QCOMPARE(cloudConfigHash(base, reordered), expected);

        // Array order is content, unlike key order, so swapping two presets must change the hash.
        // So must renaming, swapping controllers or dropping a fingerprint.
        Json listChanged = fixtureSettings();
        listChanged["validity_presets"] = Json::parse("[60,30,1440]");
        QVERIFY(cloudConfigHash(base, listChanged) != expected);
        QVERIFY(cloudConfigHash(base.copyWith({ .name = "Other" }), fixtureSettings()) != expected);
        Profile swapped = base;
        std::swap(swapped.controllers[0], swapped.controllers[1]);
        QVERIFY(cloudConfigHash(swapped, fixtureSettings()) != expected);
        Profile fingerprint = base;
        fingerprint.controllers[0].certFingerprint.reset();
        QVERIFY(cloudConfigHash(fingerprint, fixtureSettings()) != expected);
    }

    void remoteLaidOverDeviceState()
    {
        // The local profile supplies device state: its id, proxySync, active controller and
        // per-controller last-used times.
        Profile local;
        local.id = "p-local";
        local.name = "Local name";
        local.proxySync = true;
        local.activeControllerId = "gone";
        local.lastUsedAt = at(8);
        SavedController kept = controller("kept", "Kept");
        kept.lastUsedAt = at(5);
        SavedController removed = controller("gone", "Gone");
        removed.lastUsedAt = at(6);
        SavedController unused = controller("unused", "Unused");
        local.controllers = { removed, kept, unused };

        Profile remote;
        remote.id = "p-remote";
        remote.name = "Remote name";
        remote.cloud = binding("h");
        SavedController keptRemote = controller("kept", "Kept renamed");
        keptRemote.lastUsedAt = at(1); // a remote time never wins
        SavedController unusedRemote = controller("unused", "Unused");
        unusedRemote.lastUsedAt = at(2);
        remote.controllers = { controller("new", "New"), keptRemote, unusedRemote };

        // id, proxySync, activeControllerId and lastUsedAt come from local. Name, cloud and the
        // controller list, in its order, come from remote. A controller's lastUsedAt is the local
        // one when the ids match, so kept gets at(5) rather than at(1), and unused gets none
        // because local had none.
        const Profile merged = cloudProfileWithDeviceState(remote, local);
        QCOMPARE(merged.id, QStringLiteral("p-local"));
        QCOMPARE(merged.name, QStringLiteral("Remote name"));
        QCOMPARE(merged.cloud, remote.cloud);
        QVERIFY(merged.proxySync);
        QCOMPARE(merged.activeControllerId, std::optional<QString>("gone"));
        QCOMPARE(merged.lastUsedAt, std::optional<QDateTime>(at(8)));
        QCOMPARE(merged.controllers.size(), 3);
        QCOMPARE(merged.controllers[0].id, QStringLiteral("new"));
        QCOMPARE(merged.controllers[0].lastUsedAt, std::nullopt);
        QCOMPARE(merged.controllers[1].name, QStringLiteral("Kept renamed"));
        QCOMPARE(merged.controllers[1].lastUsedAt, std::optional<QDateTime>(at(5)));
        QCOMPARE(merged.controllers[2].lastUsedAt, std::nullopt);
        // The kept active id names a controller that is no longer listed; here it resolves to the
        // first controller, new.
        QCOMPARE(merged.activeController()->id, QStringLiteral("new"));
    }

    void cloudExceptionText()
    {
        // The code is wrapped as CloudException(code); http builds the code http_<status>, and
        // what() returns the same text.
        QCOMPARE(CloudException("read_only").toString(), QStringLiteral("CloudException(read_only)"));
        QCOMPARE(CloudException::http(409).code(), QStringLiteral("http_409"));
        QCOMPARE(QString::fromUtf8(CloudException::http(409).what()), QStringLiteral("CloudException(http_409)"));
    }
};

QTEST_GUILESS_MAIN(CloudConfigTest)
#include "tst_cloud_config.moc"
