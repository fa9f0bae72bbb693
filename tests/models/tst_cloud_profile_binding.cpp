/*
 * Checks how CloudProfileBinding reads and writes its JSON form. A read followed by a write must
 * reproduce the text exactly. A few flag and hash fields are read leniently, while every other
 * field must have the exact JSON type or reading throws TypeError. That error names the field but
 * never its value, the text form of a binding is fixed, and copyWith changes only the hash and the
 * log flag. Each data row starts from the document built by full() and changes a single key, so
 * every row differs from a known-good document in one place only.
 */
#include "models/cloud_profile_binding.h"
#include "models/errors.h"

#include <QTest>

namespace {

// Parses a fresh document with every field present and valid on each call, so a test can erase or
// overwrite keys in its copy without affecting other tests.
Json full()
{
    // The settings object holds nested values and a null, which must come back unchanged through
    // the round trip.
    return Json::parse(R"({"server":"https://sync.example:8443","id":"0f8e2a4c-1b3d-4e5f-8a9b-0c1d2e3f4a5b",)"
                       R"("key":"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8",)"
                       R"("token":"ICEiIyQlJicoKSorLC0uLzAxMjM0NTY3ODk6Ozw9Pj8","revision":7,"owner":true,)"
                       R"("settings":{"wifi":{"b":1,"a":[1,2]},"language":null},"sync_logs":true,"config_hash":"h"})");
}

} // namespace

class CloudProfileBindingTest : public QObject {
    Q_OBJECT
private slots:
    void roundTripKeepsEveryField_data()
    {
        QTest::addColumn<QString>("text");
        // The expected text comes from the Json library's own dump while the written side uses
        // json::dump, so for this row the two writers must agree on spacing and key order.
        QTest::newRow("full") << QString::fromStdString(full().dump());
        // An empty settings object and an empty config_hash are valid present values and must be
        // written back rather than dropped.
        QTest::newRow("empty settings and hash")
            << R"({"server":"https://s","id":"i","key":"k","token":"t","revision":1,"owner":false,"settings":{},)"
               R"("sync_logs":false,"config_hash":""})";
    }
    void roundTripKeepsEveryField()
    {
        QFETCH(QString, text);
        const CloudProfileBinding binding = CloudProfileBinding::fromJson(*json::parse(text));
        // Compares text exactly, so key order, spacing and every value of the input must survive
        // fromJson and toJson.
        QCOMPARE(json::dump(binding.toJson()), text);
        // Compares field by field after a second pass through toJson, independent of how the text
        // is formatted.
        QVERIFY(CloudProfileBinding::fromJson(binding.toJson()).sameFields(binding));
    }

    void lenientFields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // JSON text; "" removes the key
        QTest::addColumn<QString>("written"); // the whole tail of the written JSON
        // Only JSON true sets owner: the text "true", null or a missing key all read as false
        // instead of throwing.
        QTest::newRow("owner as text") << "owner"
                                       << R"("true")"
                                       << R"("owner":false)";
        QTest::newRow("owner null") << "owner"
                                    << "null"
                                    << R"("owner":false)";
        QTest::newRow("owner missing") << "owner"
                                       << ""
                                       << R"("owner":false)";
        // sync_logs follows the same rule, so the number 1 is not true.
        QTest::newRow("sync_logs as 1") << "sync_logs"
                                        << "1"
                                        << R"("sync_logs":false)";
        // A missing or null config_hash reads as an empty text and is written back as "", so the
        // key still appears in the output.
        QTest::newRow("config_hash missing") << "config_hash"
                                             << ""
                                             << R"("config_hash":"")";
        QTest::newRow("config_hash null") << "config_hash"
                                          << "null"
                                          << R"("config_hash":"")";
    }
    void lenientFields()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, written);
        Json object = full();
        if (value.isEmpty())
            object.erase(key.toStdString());
        else
            object[key.toStdString()] = Json::parse(value.toStdString());
        // Reading does not throw for any of these rows; only the value written back is checked.
        QVERIFY(json::dump(CloudProfileBinding::fromJson(object).toJson()).contains(written));
    }

    void typeErrors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // "" removes the key
        // Required fields: a missing key, null or the wrong JSON type must throw, unlike the
        // lenient fields above.
        QTest::newRow("server missing") << "server"
                                        << "";
        QTest::newRow("id a number") << "id"
                                     << "5";
        QTest::newRow("key null") << "key"
                                  << "null";
        QTest::newRow("token missing") << "token"
                                       << "";
        QTest::newRow("revision as text") << "revision"
                                          << R"("7")";
        // revision must be a JSON integer, so the fraction 7.5 is refused even though it is a
        // number, and so is the text "7".
        QTest::newRow("revision a fraction") << "revision"
                                             << "7.5";
        QTest::newRow("revision missing") << "revision"
                                          << "";
        QTest::newRow("settings a list") << "settings"
                                         << "[]";
        QTest::newRow("settings missing") << "settings"
                                          << "";
        // config_hash tolerates only absence and null; a number is still a type error.
        QTest::newRow("config_hash a number") << "config_hash"
                                              << "1";
    }
    void typeErrors()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        Json object = full();
        if (value.isEmpty())
            object.erase(key.toStdString());
        else
            object[key.toStdString()] = Json::parse(value.toStdString());
        QVERIFY_THROWS_EXCEPTION(TypeError, CloudProfileBinding::fromJson(object));
    }

    void typeErrorNamesOnlyTheField()
    {
        Json object = full();
        // A long text is placed in revision, and the test then checks that its first characters
        // never show up in the error message.
        object["revision"] = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8";
        try {
            CloudProfileBinding::fromJson(object);
            QFAIL("read");
        } catch (const TypeError& e) {
            // The message must not echo the offending value, since values such as keys and tokens
            // may be secret, but it must still name the key.
            QVERIFY(!QString::fromUtf8(e.what()).contains("AAEC"));
            QVERIFY(QString::fromUtf8(e.what()).contains("revision"));
        }
    }

    void textFormIsRedacted()
    {
        // A filled and a default binding print the same fixed text, so printing or logging a
        // binding shows none of its fields.
        QCOMPARE(CloudProfileBinding::fromJson(full()).toString(), QStringLiteral("CloudProfileBinding(redacted)"));
        QCOMPARE(CloudProfileBinding().toString(), QStringLiteral("CloudProfileBinding(redacted)"));
    }

    void copyWithChangesOnlyTwoFields()
    {
        const CloudProfileBinding binding = CloudProfileBinding::fromJson(full());
        // Fields left out of the designated initializer keep their current value.
        const CloudProfileBinding changed = binding.copyWith({ .configHash = "new", .syncLogs = false });
        QCOMPARE(changed.configHash, QStringLiteral("new"));
        QVERIFY(!changed.syncLogs);
        // Setting both fields back to the values in full() gives an object equal to the original,
        // which shows copyWith touches no other field.
        QVERIFY(changed.copyWith({ .configHash = "h", .syncLogs = true }).sameFields(binding));
        QVERIFY(binding.copyWith({}).sameFields(binding));
        // Setting only syncLogs leaves configHash as it was.
        QVERIFY(binding.copyWith({ .syncLogs = false }).configHash == binding.configHash);
    }
};

QTEST_GUILESS_MAIN(CloudProfileBindingTest)
#include "tst_cloud_profile_binding.moc"
