/*
 * Tests the English catalogue of app localizations. The areas covered are the key registry, which
 * keys pick plural forms, each key's rendered English text against sample data, the check that
 * reports untranslated or wrongly translated keys, the formatting of parameterised keys, and keys
 * that reuse another key's text. Each slot builds its own catalogue with lookupAppLocalizations,
 * most of them through english(). The sample and fault checks come from testsupport helpers. No
 * state is kept between slots.
 */
#include "l10n/app_localizations.h"
#include "l10n/locale_lookup.h"
#include "support/translated_table.h"

#include <QSet>
#include <QtTest>

class TestCatalogue : public QObject {
    Q_OBJECT

private:
    // Builds a fresh English catalogue on each call and returns it by value, so slots never share
    // one.
    static AppLocalizations english() { return lookupAppLocalizations(AppLocale(QStringLiteral("en"))); }

private slots:
    void keyRegistryHasEveryKey()
    {
        const auto keys = AppLocalizations::keys();
        // The registry list and the keyCount constant must agree. Both are 568 here.
        QCOMPARE(int(keys.size()), 568);
        QCOMPARE(AppLocalizations::keyCount, 568);
        // Collecting names in a set makes duplicates collapse, so the count of 568 below also
        // proves every key name is unique.
        QSet<QString> names;
        int parameterised = 0;
        for (const auto& key : keys) {
            names.insert(QString::fromLatin1(key.name));
            // A key counts as parameterised when it declares at least one parameter, whatever
            // their number.
            parameterised += key.params.empty() ? 0 : 1;
        }
        QCOMPARE(names.size(), 568);
        QCOMPARE(parameterised, 50);
        // Of the 568 keys, 50 take parameters and 518 are plain.
        QCOMPARE(568 - parameterised, 518);
    }

    void englishChoosesFormsInSevenKeys()
    {
        const AppLocalizations en = english();
        QStringList plural;
        int choices = 0;
        // Table index i is read as the key at keys()[i], so this relies on the table and the
        // registry sharing one order.
        for (int i = 0; i < AppLocalizations::keyCount; ++i) {
            // choiceCount is 0 for a key without plural choices and counts each choice the key's
            // text makes.
            const int n = en.table().choiceCount(i);
            if (n > 0)
                plural << QString::fromLatin1(AppLocalizations::keys()[i].name);
            choices += n;
        }
        const QStringList expected { "durationDays", "durationHours", "durationMinutes", "guestLimit", "historyCount",
            "profileControllerCount", "proxyPresetDetails" };
        QCOMPARE(QSet<QString>(plural.begin(), plural.end()), QSet<QString>(expected.begin(), expected.end()));
        QCOMPARE(choices, 8); // proxyPresetDetails counts guests and vouchers apart
    }

    // Every key with sample arguments against the texts as written for the English table,
    // including texts that look like placeholders inside the arguments.
    void everyKeyAnswersItsEnglishText()
    {
        const QList<testsupport::KeySample> samples = testsupport::englishSamples();
        QVERIFY(!samples.isEmpty());
        const AppLocalizations en = english();
        QSet<QString> seen;
        for (const testsupport::KeySample& sample : samples) {
            QVERIFY2(sample.key, qPrintable(sample.name));
            // A sample must supply exactly as many arguments as the key declares parameters.
            QCOMPARE(int(sample.args.size()), int(sample.key->params.size()));
            // The key entry renders itself against the catalogue with the sample's arguments.
            const QString actual = sample.key->call(en, sample.args);
            QVERIFY2(actual == sample.english,
                qPrintable(sample.name + QStringLiteral(": ") + actual + QStringLiteral(" != ") + sample.english));
            QVERIFY2(!actual.isEmpty(), qPrintable(sample.name));
            seen.insert(sample.name);
        }
        // Each sample name counts once, so this fails if any of the 568 keys has no sample.
        QCOMPARE(seen.size(), 568);
    }

    // The check every translated table runs: a key left in English is named, and so is a key
    // declared English whose text is not.
    void translationCheckNamesEnglishAndNonEnglishKeys()
    {
        // Run on the English table with only commonOk declared English, every other key is
        // reported as still English, which gives keyCount - 1 faults.
        const QStringList untranslated = testsupport::translationFaults(english(), { "commonOk" });
        QVERIFY(untranslated.contains(QStringLiteral("addApiKey: still English: “API key”")));
        QCOMPARE(untranslated.size(), AppLocalizations::keyCount - 1);
        // German is checked with addApiKey declared English. Its German text differs, so it is
        // named, and commonOk, whose German text matches English, is named as still English.
        const QStringList german
            = testsupport::translationFaults(lookupAppLocalizations(AppLocale(QStringLiteral("de"))), { "addApiKey" });
        QVERIFY(german.contains(QStringLiteral("addApiKey: “API-Key” is not the English “API key”")));
        QVERIFY(german.contains(QStringLiteral("commonOk: still English: “OK”")));
    }

    void parameterisedKeysAsTheExamplesShow_data()
    {
        const AppLocalizations en = english();
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Only the count 1 takes the singular form. 0 and -1 both take the other form.
        QTest::newRow("days 1") << en.durationDays(1) << "1 day";
        QTest::newRow("days 2") << en.durationDays(2) << "2 days";
        QTest::newRow("days 0") << en.durationDays(0) << "0 days";
        QTest::newRow("days -1") << en.durationDays(-1) << "-1 days";
        QTest::newRow("history 0") << en.historyCount(0) << "0 entries";
        QTest::newRow("controllers 1") << en.profileControllerCount(1) << "1 controller";
        QTest::newRow("controllers 5") << en.profileControllerCount(5) << "5 controllers";
        QTest::newRow("preset 2h") << en.proxyPresetDetails("2 hours", 1, 10) << "2 hours · 1 guest · 10 vouchers";
        QTest::newRow("preset 1d") << en.proxyPresetDetails("1 day", 3, 1) << "1 day · 3 guests · 1 voucher";
        // createdMany is not among the keys that choose forms, so 1 still reads as "vouchers".
        QTest::newRow("created many 1") << en.createdMany(1) << "1 vouchers created";
        QTest::newRow("http") << en.errHttp(404) << "Request failed (HTTP 404)";
        // Numbers are rendered without grouping separators, as the next row shows for 1234567.
        QTest::newRow("range") << en.createOutOfRange(1, 1000000, "min") << "Must be between 1 and 1000000 min.";
        QTest::newRow("no grouping") << en.vouchersTitleCount(1234567) << "Vouchers (1234567)";
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so this row shows the value
        // goes through as a 64-bit integer.
        QTest::newRow("64-bit") << en.cloudSavedRevision(9007199254740993LL)
                                << "Encrypted cloud configuration saved · version 9007199254740993";
        // Placeholder-like text inside an argument is inserted verbatim and not substituted again.
        QTest::newRow("verbatim text") << en.connectAddToProfile(" %1 {profile} %2 ")
                                       << "Add controller to “ %1 {profile} %2 ”";
        // The arguments "%2" and "%1" come out in their own slots, so substitution is a single
        // pass.
        QTest::newRow("two texts") << en.controllersProxyToken("%2", "%1") << "%2 · token “%1”";
        // An exception argument renders its what() text, and an integer renders as its decimal
        // digits.
        QTest::newRow("any value: error")
            << en.errUnreachable(std::runtime_error("timed out")) << "Cannot reach the controller: timed out";
        QTest::newRow("any value: number") << en.storageLocation(qint64(7)) << "Stored in 7";
        // The certificate warning body holds exactly one blank-line paragraph break.
        QTest::newRow("cert body breaks") << QString::number(en.certWarningBody("h").count(u"\n\n")) << "1";
    }

    void parameterisedKeysAsTheExamplesShow()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // These keys are expected to carry exactly the text of the key they are compared with.
    void keysWithAnotherKeysText()
    {
        const AppLocalizations en = english();
        QCOMPARE(en.tabVouchers(), QStringLiteral("Vouchers"));
        QCOMPARE(en.vpresetsCount(), en.tabVouchers());
        QCOMPARE(en.vouchersTitle(), en.tabVouchers());
        QCOMPARE(en.unitMinutes(), en.createMinutes());
        QCOMPARE(en.profileRenameTitle(), en.setupProfileName());
        QCOMPARE(en.wifiTitle(), en.tabWifi());
        QCOMPARE(en.setupTitle(), en.profileAdd());
        QCOMPARE(en.settingsValidityPresetsTitle(), en.presetsValidityTitle());
        QCOMPARE(en.settingsVoucherPresetsTitle(), en.vpresetsTitle());
        QCOMPARE(en.cloudShareCopy(), en.voucherCopyCode());
        QCOMPARE(en.wifiQrCopy(), en.cloudRecoveryCopyPassword());
        QCOMPARE(en.trayTooltip(), QStringLiteral("Tessevo"));
        QCOMPARE(en.headerAppName(), QStringLiteral("Tessevo"));
    }
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
