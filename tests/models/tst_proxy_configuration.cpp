/*
 * Tests ProxyConfiguration::fromJson, which reads a proxy configuration document and throws
 * ProxyFormatError with a fixed message for the first rule the document breaks. Each case starts
 * from one valid managed document and applies a JSON merge patch, so a row changes only what it
 * tests. The expected message then shows which check ran first. Other slots check the fields that
 * are read, the capping of token limits, site grants, and allowsRequest, which decides whether a
 * CreateVoucherRequest fits the scopes, limits and managed profile.
 */
#include "models/proxy_configuration.h"
#include "models/proxy_format_error.h"

#include <QTest>

namespace {

// The journal scope must be 64 lower-case characters; the rows with 63 characters and with upper
// case are refused.
const QString scope64 = QString(64, QLatin1Char('a'));

// The base document passes every check. Its revision, profile name, preset label and journal uuid
// carry surrounding spaces so that readsTheFields can confirm they are trimmed. The 64-character
// scope is inserted through %1 after the raw string is built.
Json baseDocument()
{
    return Json::parse(QStringLiteral(R"({
        "service": "unifi-voucher-proxy", "schemaVersion": 1, "managed": true, "revision": "  r7 ",
        "permissions": {"sites": ["default", "s2"], "scopes": ["vouchers:read", "vouchers:create"]},
        "limits": {"maxVouchersPerRequest": 20, "maxValidityMinutes": 10080},
        "profile": {"id": "front-desk", "name": " Front desk ", "interface": "reception", "language": "pt-PT",
                    "defaultSite": "default", "allowCustomVouchers": false,
                    "voucherPresets": [{"label": " Day ", "minutes": 1440, "guests": 2, "count": 1},
                                       {"label": "Hour", "minutes": 60, "guests": 1, "count": 5}]},
        "journal": {"profileUuid": " 0f8fad5b-d9cb-469f-a165-70867728950e ", "scope": "%1",
                    "enabled": true, "encryption": "none", "includeCodes": true}
    })")
                           .arg(scope64)
                           .toStdString());
}

// The base document with an RFC 7386 merge patch applied (null removes a key).
Json patched(const QString& patch)
{
    Json document = baseDocument();
    // A merge patch works key by key, recursively: {"profile": {"id": ...}} keeps every other
    // profile field, while an array in the patch replaces the whole list.
    document.merge_patch(Json::parse(patch.toStdString()));
    return document;
}

// The emoji used with this is one code point but two UTF-16 units. So 128 repeats make 256 QString
// units, which is how the name and label tests show that lengths are counted in code points.
QString repeated(const QString& unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

// The labels P0, P1 and so on are distinct, and each preset is within every limit. This way, only
// the number of presets can make a document fail.
QString presets(int n)
{
    QStringList items;
    for (int i = 0; i < n; ++i)
        items << QStringLiteral(R"({"label":"P%1","minutes":60,"guests":1,"count":1})").arg(i);
    return "[" + items.join(',') + "]";
}

// An empty result means the document was read. Only ProxyFormatError is caught, so any other
// exception fails the test instead of counting as a message.
QString readError(const Json& document)
{
    try {
        ProxyConfiguration::fromJson(document);
        return QString();
    } catch (const ProxyFormatError& error) {
        return QString::fromUtf8(error.what());
    }
}

// Only the name and the three counted limits are set. Data and rate limits keep the defaults of
// CreateVoucherRequest.
CreateVoucherRequest request(qint64 count, qint64 minutes, qint64 guests)
{
    CreateVoucherRequest r;
    r.name = QStringLiteral("Anything");
    r.count = count;
    r.timeLimitMinutes = minutes;
    r.authorizedGuestLimit = guests;
    return r;
}

} // namespace

// Rows are ordered by the numbered checks in the comments, so a row that breaks two rules shows
// which one fromJson tests first.
class ProxyConfigurationTest : public QObject {
    Q_OBJECT
private slots:
    void checks_data()
    {
        QTest::addColumn<QString>("patch");
        // The message is the exact what() text, compared whole.
        QTest::addColumn<QString>("message"); // empty: the document is read

        const QString emoji = QStringLiteral("\U0001F600");
        // Both profile and journal must go for an unmanaged document to pass, since either left in
        // place fails the read.
        const QString unmanaged = R"("managed": false, "profile": null, "journal": null)";

        // An empty patch leaves the base document unchanged, which must read without error.
        QTest::newRow("the base document") << "{}"
                                           << "";
        // 1-3: form and version
        QTest::newRow("foreign service") << R"({"service": "other"})"
                                         << "Unsupported proxy configuration";
        // 1.0 is a JSON floating-point number, so it is refused even though it equals 1.
        QTest::newRow("schema version 1.0") << R"({"schemaVersion": 1.0})"
                                            << "Unsupported proxy configuration";
        QTest::newRow("schema version as text") << R"({"schemaVersion": "1"})"
                                                << "Unsupported proxy configuration";
        QTest::newRow("schema version 2") << R"({"schemaVersion": 2})"
                                          << "Unsupported proxy configuration";
        // managed must be a JSON boolean.
        QTest::newRow("managed as text") << R"({"managed": "yes"})"
                                         << "Unsupported proxy configuration";
        // 4: revision
        QTest::newRow("blank revision") << R"({"revision": " \t"})"
                                        << "Expected text";
        // The revision must be a string and non-blank after trimming; the number 7 is not taken as
        // text.
        QTest::newRow("numeric revision") << R"({"revision": 7})"
                                          << "Expected text";
        // Both sections are removed, but the revision message wins, so the revision is checked
        // before the permissions.
        QTest::newRow("revision before permissions") << R"({"revision": null, "permissions": null})"
                                                     << "Expected text";
        // 5-7: grants
        QTest::newRow("permissions missing") << R"({"permissions": null})"
                                             << "Expected an object";
        // Sites and scopes must each be arrays of non-empty strings.
        QTest::newRow("sites as text") << R"({"permissions": {"sites": "default"}})"
                                       << "Expected string grants";
        QTest::newRow("empty scope") << R"({"permissions": {"scopes": ["vouchers:read", ""]}})"
                                     << "Expected string grants";
        QTest::newRow("numeric site") << R"({"permissions": {"sites": [1]}})"
                                      << "Expected string grants";
        // A scope of only spaces passes, so the empty-string test here applies to the untrimmed
        // text.
        QTest::newRow("white-space scope is text") << R"({"permissions": {"scopes": [" "]}})"
                                                   << "";
        // Site names may contain no white space at all.
        QTest::newRow("site with a space") << R"({"permissions": {"sites": ["my site"]}})"
                                           << "Invalid site grants";
        QTest::newRow("site with a line feed") << R"({"permissions": {"sites": ["s1\n"]}})"
                                               << "Invalid site grants";
        // Sites may be at most 128 characters long.
        QTest::newRow("site of 129 characters")
            << QStringLiteral(R"({"permissions": {"sites": ["%1"]}, "profile": {"defaultSite": null}})")
                   .arg(QString(129, 'x'))
            << "Invalid site grants";
        // 128 characters is still allowed, and "*" may stand next to named sites.
        QTest::newRow("site of 128 characters and the wildcard")
            << QStringLiteral(R"({"permissions": {"sites": ["%1", "*"]}})").arg(QString(128, 'x')) << "";
        // Limits are removed too, but the site error comes first.
        QTest::newRow("site grants before limits") << R"({"permissions": {"sites": ["a b"]}, "limits": null})"
                                                   << "Invalid site grants";
        // 8-10: limits
        QTest::newRow("limits missing") << R"({"limits": null})"
                                        << "Expected an object";
        QTest::newRow("max vouchers 0") << R"({"limits": {"maxVouchersPerRequest": 0}})"
                                        << "Expected a positive integer";
        QTest::newRow("max vouchers -1") << R"({"limits": {"maxVouchersPerRequest": -1}})"
                                         << "Expected a positive integer";
        QTest::newRow("max vouchers as text") << R"({"limits": {"maxVouchersPerRequest": "5"}})"
                                              << "Expected a positive integer";
        // Limits must be JSON integers above zero; text and 1.0 are refused.
        QTest::newRow("max vouchers 1.0") << R"({"limits": {"maxVouchersPerRequest": 1.0}})"
                                          << "Expected a positive integer";
        QTest::newRow("max validity 0") << R"({"limits": {"maxValidityMinutes": 0}})"
                                        << "Expected a positive integer";
        // A missing limit gives the same message as a zero one.
        QTest::newRow("max validity missing") << R"({"limits": {"maxValidityMinutes": null}})"
                                              << "Expected a positive integer";
        // 11: the managed profile
        QTest::newRow("managed without profile") << R"({"profile": null})"
                                                 << "Expected an object";
        // The profile id and name must be strings that are non-blank after trimming.
        QTest::newRow("blank profile id") << R"({"profile": {"id": "  "}})"
                                          << "Expected text";
        QTest::newRow("profile name missing") << R"({"profile": {"name": null}})"
                                              << "Expected text";
        // Profile ids may not contain spaces.
        QTest::newRow("profile id with a space") << R"({"profile": {"id": "front desk"}})"
                                                 << "Invalid managed profile";
        // Profile ids may be at most 64 characters long.
        QTest::newRow("profile id of 65 characters")
            << QStringLiteral(R"({"profile": {"id": "%1"}})").arg(QString(65, 'p')) << "Invalid managed profile";
        // 128 emoji are 256 UTF-16 units but only 128 code points, and the name passes.
        QTest::newRow("name of 128 code points")
            << QStringLiteral(R"({"profile": {"name": "%1"}})").arg(repeated(emoji, 128)) << "";
        QTest::newRow("name of 129 code points")
            << QStringLiteral(R"({"profile": {"name": "%1"}})").arg(repeated(emoji, 129)) << "Invalid managed profile";
        // The interface must be a known value. The base uses "reception", readsTheFields uses
        // "standard", and a missing interface is refused.
        QTest::newRow("unknown interface") << R"({"profile": {"interface": "kiosk"}})"
                                           << "Invalid managed profile";
        QTest::newRow("interface missing") << R"({"profile": {"interface": null}})"
                                           << "Invalid managed profile";
        QTest::newRow("unknown language") << R"({"profile": {"language": "xx"}})"
                                          << "Invalid managed profile";
        // Language tags are compared case-sensitively.
        QTest::newRow("language in other case") << R"({"profile": {"language": "pt-pt"}})"
                                                << "Invalid managed profile";
        // The language is optional, while the interface is not.
        QTest::newRow("no language") << R"({"profile": {"language": null}})"
                                     << "";
        QTest::newRow("default site with a line feed") << R"({"profile": {"defaultSite": "s1\n"}})"
                                                       << "Invalid managed profile";
        // The default site is not trimmed before checking, so leading white space is refused.
        QTest::newRow("default site not trimmed") << R"({"profile": {"defaultSite": " default"}})"
                                                  << "Invalid managed profile";
        QTest::newRow("custom flag as text") << R"({"profile": {"allowCustomVouchers": "no"}})"
                                             << "Invalid managed profile";
        QTest::newRow("presets not a list") << R"({"profile": {"voucherPresets": {}}})"
                                            << "Invalid managed profile";
        // Six presets is the most allowed.
        QTest::newRow("seven presets") << QStringLiteral(R"({"profile": {"voucherPresets": %1}})").arg(presets(7))
                                       << "Invalid managed profile";
        QTest::newRow("six presets") << QStringLiteral(R"({"profile": {"voucherPresets": %1}})").arg(presets(6)) << "";
        // A preset that is not an object gives the generic object message, not the preset-specific
        // one.
        QTest::newRow("preset not an object") << R"({"profile": {"voucherPresets": [7]}})"
                                              << "Expected an object";
        // The label is checked before the missing guests and count fields.
        QTest::newRow("blank preset label") << R"({"profile": {"voucherPresets": [{"label": " ", "minutes": 1}]}})"
                                            << "Expected text";
        QTest::newRow("preset minutes 0")
            << R"({"profile": {"voucherPresets": [{"label": "A", "minutes": 0, "guests": 1, "count": 1}]}})"
            << "Expected a positive integer";
        // Preset numbers must be positive JSON integers, as with the limits.
        QTest::newRow("preset guests 1.0")
            << R"({"profile": {"voucherPresets": [{"label": "A", "minutes": 5, "guests": 1.0, "count": 1}]}})"
            << "Expected a positive integer";
        QTest::newRow("preset count as text")
            << R"({"profile": {"voucherPresets": [{"label": "A", "minutes": 5, "guests": 1, "count": "2"}]}})"
            << "Expected a positive integer";
        // Labels are compared after trimming and ignoring case, so "Day" and " day" count as
        // duplicates.
        QTest::newRow("labels equal ignoring case")
            << R"({"profile": {"voucherPresets": [{"label": "Day", "minutes": 5, "guests": 1, "count": 1},
                                                  {"label": " day", "minutes": 6, "guests": 1, "count": 1}]}})"
            << "Invalid managed preset";
        // Preset minutes have a fixed ceiling of 1,000,000, independent of the token limit.
        QTest::newRow("preset minutes over the limit")
            << R"({"profile": {"voucherPresets": [{"label": "A", "minutes": 1000001, "guests": 1, "count": 1}]}})"
            << "Invalid managed preset";
        // At most 9999 guests per preset.
        QTest::newRow("preset guests 10000")
            << R"({"profile": {"voucherPresets": [{"label": "A", "minutes": 5, "guests": 10000, "count": 1}]}})"
            << "Invalid managed preset";
        // At most 100 vouchers per preset.
        QTest::newRow("preset count 101")
            << R"({"profile": {"voucherPresets": [{"label": "A", "minutes": 5, "guests": 1, "count": 101}]}})"
            << "Invalid managed preset";
        QTest::newRow("preset label of 129 code points") << QStringLiteral(
            R"({"profile": {"voucherPresets": [{"label": "%1", "minutes": 5, "guests": 1, "count": 1}]}})")
                                                                .arg(repeated(emoji, 129))
                                                         << "Invalid managed preset";
        // The base sets allowCustomVouchers to false, which leaves a profile with no presets and
        // no way to create vouchers.
        QTest::newRow("preset-only without presets") << R"({"profile": {"voucherPresets": []}})"
                                                     << "Preset-only profile has no presets";
        // With custom vouchers allowed, an empty preset list is fine.
        QTest::newRow("custom vouchers without presets")
            << R"({"profile": {"voucherPresets": [], "allowCustomVouchers": true}})"
            << "";
        // 12: the journal
        QTest::newRow("journal not an object") << R"({"journal": "on"})"
                                               << "Expected an object";
        QTest::newRow("blank journal profile") << R"({"journal": {"profileUuid": ""}})"
                                               << "Expected text";
        QTest::newRow("journal scope missing") << R"({"journal": {"scope": null}})"
                                               << "Expected text";
        // The scope must be exactly 64 characters and lower case.
        QTest::newRow("scope of 63 digits")
            << QStringLiteral(R"({"journal": {"scope": "%1"}})").arg(QString(63, 'a')) << "Invalid journal assignment";
        QTest::newRow("upper-case scope")
            << QStringLiteral(R"({"journal": {"scope": "%1"}})").arg(QString(64, 'A')) << "Invalid journal assignment";
        // With a journal still present and the profile gone, the journal error comes before the
        // unmanaged-profile check.
        QTest::newRow("unmanaged with a journal") << R"({"managed": false, "profile": null})"
                                                  << "Invalid shared proxy journal";
        // A journal, if present, must be enabled, unencrypted ("none") and state includeCodes as a
        // boolean.
        QTest::newRow("journal disabled") << R"({"journal": {"enabled": false}})"
                                          << "Invalid shared proxy journal";
        QTest::newRow("journal enabled as text") << R"({"journal": {"enabled": "true"}})"
                                                 << "Invalid shared proxy journal";
        QTest::newRow("journal encrypted") << R"({"journal": {"encryption": "aes"}})"
                                           << "Invalid shared proxy journal";
        QTest::newRow("include codes missing") << R"({"journal": {"includeCodes": null}})"
                                               << "Invalid shared proxy journal";
        // The profile uuid must be lower case, checked after trimming.
        QTest::newRow("upper-case profile uuid")
            << R"({"journal": {"profileUuid": "0F8FAD5B-D9CB-469F-A165-70867728950E"}})"
            << "Invalid shared proxy journal";
        // A managed document may leave out the journal.
        QTest::newRow("no journal") << R"({"journal": null})"
                                    << "";
        // 13: unmanaged
        QTest::newRow("unmanaged with a profile") << R"({"managed": false, "journal": null})"
                                                  << "Unmanaged configuration contains a profile";
        QTest::newRow("unmanaged") << "{" + unmanaged + "}"
                                   << "";
        // 15-16: the profile against the grants
        QTest::newRow("default site outside the grants") << R"({"profile": {"defaultSite": "other"}})"
                                                         << "Default site is outside the token grants";
        // The wildcard grant covers any default site.
        QTest::newRow("default site under the wildcard")
            << R"({"profile": {"defaultSite": "other"}, "permissions": {"sites": ["*"]}})"
            << "";
        // Count 50 passes the preset ceiling of 100 but exceeds this token's maxVouchersPerRequest
        // of 20.
        QTest::newRow("preset count above the limit")
            << R"({"profile": {"voucherPresets": [{"label": "A", "minutes": 5, "guests": 1, "count": 50}]}})"
            << "Presets exceed the token limits";
        // 10081 exceeds the token's maxValidityMinutes of 10080 by one.
        QTest::newRow("preset minutes above the limit")
            << R"({"profile": {"voucherPresets": [{"label": "A", "minutes": 10081, "guests": 1, "count": 1}]}})"
            << "Presets exceed the token limits";
        // Without vouchers:create, presets are not compared with the token limits.
        QTest::newRow("large preset without the create scope") << R"({"permissions": {"scopes": ["vouchers:read"]},
                   "profile": {"voucherPresets": [{"label": "A", "minutes": 5, "guests": 1, "count": 50}]}})"
                                                               << "";
        // 500 is capped to 100 (see limitsAreLowered), and a preset count of 100 fits that cap.
        QTest::newRow("preset within the lowered limit") << R"({"limits": {"maxVouchersPerRequest": 500},
                   "profile": {"voucherPresets": [{"label": "A", "minutes": 5, "guests": 1, "count": 100}]}})"
                                                         << "";
    }
    void checks()
    {
        QFETCH(QString, patch);
        QFETCH(QString, message);
        QCOMPARE(readError(patched(patch)), message);
    }

    void refusesWhatIsNoObject()
    {
        // A top-level array or string fails before any field is looked at.
        QCOMPARE(readError(Json::array()), QStringLiteral("Expected an object"));
        QCOMPARE(readError(Json("config")), QStringLiteral("Expected an object"));
    }

    void readsTheFields()
    {
        const ProxyConfiguration configuration = ProxyConfiguration::fromJson(baseDocument());
        QCOMPARE(configuration.revision, QStringLiteral("r7"));
        QCOMPARE(configuration.sites, QStringList({ "default", "s2" }));
        QCOMPARE(configuration.maxVouchersPerRequest, 20);
        QCOMPARE(configuration.maxValidityMinutes, 10080);
        // The scopes are vouchers:read and vouchers:create, so revoke is the only permission
        // missing.
        QVERIFY(configuration.canRead() && configuration.canCreate() && !configuration.canRevoke());
        QCOMPARE(configuration.journalProfileUuid, QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
        QCOMPARE(configuration.journalScope, scope64);
        QVERIFY(configuration.includeCodes);

        QVERIFY(configuration.profile);
        const ManagedClientProfile& profile = *configuration.profile;
        QCOMPARE(profile.id, QStringLiteral("front-desk"));
        QCOMPARE(profile.name, QStringLiteral("Front desk"));
        // The interface "reception" sets this flag, and "standard" clears it.
        QVERIFY(profile.reception);
        QVERIFY(!profile.allowCustomVouchers);
        QCOMPARE(profile.language, QStringLiteral("pt-PT"));
        QCOMPARE(profile.defaultSite, QStringLiteral("default"));
        // Presets keep their order, and labels are trimmed. The braces fill label, minutes, guests
        // and count.
        QCOMPARE(profile.voucherPresets, QList<VoucherPreset>({ { "Day", 1440, 2, 1 }, { "Hour", 60, 1, 5 } }));

        const ProxyConfiguration standard = ProxyConfiguration::fromJson(
            patched(R"({"profile": {"interface": "standard", "language": null, "defaultSite": null}})"));
        QVERIFY(!standard.profile->reception);
        // A missing language and default site are read as empty optionals.
        QVERIFY(!standard.profile->language && !standard.profile->defaultSite);
    }

    void withoutJournalOrProfile()
    {
        const ProxyConfiguration configuration
            = ProxyConfiguration::fromJson(patched(R"({"managed": false, "profile": null, "journal": null})"));
        QVERIFY(!configuration.isManaged());
        // With no journal, its uuid and scope are empty, and includeCodes defaults to false.
        QVERIFY(!configuration.journalProfileUuid && !configuration.journalScope);
        QVERIFY(!configuration.includeCodes);
    }

    // Token limits are capped at 100 vouchers and 1,000,000 minutes instead of being refused. A
    // value too large even for 64 bits is capped too.
    void limitsAreLowered_data()
    {
        QTest::addColumn<QString>("limits");
        QTest::addColumn<qint64>("maxVouchers");
        QTest::addColumn<qint64>("maxMinutes");
        QTest::newRow("500 vouchers, 2,000,000 minutes")
            << R"({"maxVouchersPerRequest": 500, "maxValidityMinutes": 2000000})" << qint64(100) << qint64(1000000);
        QTest::newRow("at the caps") << R"({"maxVouchersPerRequest": 100, "maxValidityMinutes": 1000000})"
                                     << qint64(100) << qint64(1000000);
        QTest::newRow("beyond 64 bits") << R"({"maxVouchersPerRequest": 18446744073709551615,
                                               "maxValidityMinutes": 1})"
                                        << qint64(100) << qint64(1);
    }
    void limitsAreLowered()
    {
        QFETCH(QString, limits);
        QFETCH(qint64, maxVouchers);
        QFETCH(qint64, maxMinutes);
        // The unmanaged patch removes the presets, so no preset can be compared with the capped
        // limits.
        const ProxyConfiguration configuration = ProxyConfiguration::fromJson(patched(
            QStringLiteral(R"({"limits": %1, "managed": false, "profile": null, "journal": null})").arg(limits)));
        QCOMPARE(configuration.maxVouchersPerRequest, maxVouchers);
        QCOMPARE(configuration.maxValidityMinutes, maxMinutes);
    }

    void allowsSite()
    {
        const ProxyConfiguration configuration = ProxyConfiguration::fromJson(baseDocument());
        QVERIFY(configuration.allowsSite("s2"));
        // Site grants are compared case-sensitively.
        QVERIFY(!configuration.allowsSite("S2"));
        QVERIFY(ProxyConfiguration::fromJson(patched(R"({"permissions": {"sites": ["*"]}})")).allowsSite("any"));
    }

    // The base presets are Day (1440 minutes, 2 guests, 1 voucher) and Hour (60 minutes, 1 guest,
    // 5 vouchers). A preset-only profile needs an exact match on minutes, guests and count,
    // ignores the name, and refuses any data or rate limit. Custom and unmanaged requests are
    // checked only against the grants and ranges.
    void allowsRequest_data()
    {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<CreateVoucherRequest>("request");
        QTest::addColumn<bool>("allowed");
        const QString custom = R"({"profile": {"allowCustomVouchers": true}})";
        const QString unmanaged = R"({"managed": false, "profile": null, "journal": null})";
        CreateVoucherRequest withData = request(5, 60, 1);
        withData.dataUsageLimitMBytes = 100;
        CreateVoucherRequest withRx = request(5, 60, 1);
        withRx.rxRateLimitKbps = 512;
        CreateVoucherRequest withTx = request(5, 60, 1);
        withTx.txRateLimitKbps = 512;

        // request(5, 60, 1) matches Hour on all three counts.
        QTest::newRow("preset match, any name") << "{}" << request(5, 60, 1) << true;
        QTest::newRow("preset minutes differ") << "{}" << request(5, 61, 1) << false;
        QTest::newRow("preset count differs") << "{}" << request(4, 60, 1) << false;
        QTest::newRow("preset match with data limit") << "{}" << withData << false;
        QTest::newRow("preset match with download limit") << "{}" << withRx << false;
        QTest::newRow("preset match with upload limit") << "{}" << withTx << false;
        // 20 and 10080 are the token limits exactly, and 9999 is the largest guest count allowed.
        QTest::newRow("custom within the limits") << custom << request(20, 10080, 9999) << true;
        QTest::newRow("custom with data limit") << custom << withData << true;
        QTest::newRow("unmanaged within the limits") << unmanaged << request(1, 1, 1) << true;
        // Unmanaged requests must keep count within 1 to 20, minutes within 1 to 10080, and guests
        // within 1 to 9999.
        QTest::newRow("count above the limit") << unmanaged << request(21, 60, 1) << false;
        QTest::newRow("count 0") << unmanaged << request(0, 60, 1) << false;
        QTest::newRow("minutes above the limit") << unmanaged << request(1, 10081, 1) << false;
        QTest::newRow("minutes 0") << unmanaged << request(1, 0, 1) << false;
        QTest::newRow("guests 10000") << unmanaged << request(1, 60, 10000) << false;
        QTest::newRow("guests 0") << unmanaged << request(1, 60, 0) << false;
        // Without vouchers:create, even a request within every limit is refused.
        QTest::newRow("without the create scope")
            << R"({"managed": false, "profile": null, "journal": null, "permissions": {"scopes": ["vouchers:read"]}})"
            << request(1, 60, 1) << false;
    }
    void allowsRequest()
    {
        QFETCH(QString, patch);
        QFETCH(CreateVoucherRequest, request);
        QFETCH(bool, allowed);
        QCOMPARE(ProxyConfiguration::fromJson(patched(patch)).allowsRequest(request), allowed);
    }
};

// A QCoreApplication is enough, since these tests touch no widgets.
QTEST_GUILESS_MAIN(ProxyConfigurationTest)
#include "tst_proxy_configuration.moc"
