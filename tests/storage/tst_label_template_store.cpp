/*
 * Tests LabelTemplateStore, which keeps every label template as one JSON array under kKey in a
 * FakeKeyValueStore. The array is written by save and read back and checked by load. The tests
 * check the exact saved text and that whole-number sizes come back as reals. They also check the
 * accepted width and height ranges and that any bad entry fails the whole load. Further tests show
 * that JSON errors never quote the stored text, that lists round-trip in order, that each load
 * reads the store again, and that store failures reach the caller. The entry and list helpers
 * build the stored text directly, so malformed and mistyped forms can be set up.
 */
#include "storage/label_template_store.h"
#include "storage/store_errors.h"
#include "support/expect_failure.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"

#include <QTest>

using testsupport::expectFailure;
using testsupport::FakeKeyValueStore;
using testsupport::runTask;

namespace {

const QString kKey = QStringLiteral("voucher_label_templates_v1");

// The JSON form of a default VoucherLabelLayout, in the member order that save writes it.
const QString kDefaultLayoutJson
    = QStringLiteral(R"({"heading":"","footer":"","qrPosition":"left","fontScale":1.0,"qrScale":1.0,"marginMm":2.5,)"
                     R"("centerText":false,"showWifi":true,"showName":true,"showDuration":true,"showQr":true})");

// Each test gets a fresh fake store and a LabelTemplateStore over it; load and save run the
// store's coroutines to completion.
struct Fixture {
    std::shared_ptr<FakeKeyValueStore> kv = std::make_shared<FakeKeyValueStore>();
    LabelTemplateStore store { kv };

    QList<LabelTemplate> load() { return runTask(store.load()); }
    void save(const QList<LabelTemplate>& templates) { runTask(store.save(templates)); }
};

LabelTemplate named(const QString& name, double width, double height)
{
    return LabelTemplate { name, width, height, VoucherLabelLayout {} };
}

// One stored entry with the given members, written as JSON text.
QString entry(const QString& name, const QString& width, const QString& height, const QString& layout = "{}")
{
    return QStringLiteral(R"({"name":%1,"width":%2,"height":%3,"layout":%4})").arg(name, width, height, layout);
}

QString list(const QString& element)
{
    return QStringLiteral("[%1]").arg(element);
}

} // namespace

// Lets LabelTemplate be used as a QTest data column.
Q_DECLARE_METATYPE(LabelTemplate)

class LabelTemplateStoreTest : public QObject {
    Q_OBJECT
private slots:
    void nothingStoredGivesNoTemplates()
    {
        Fixture f;
        QVERIFY(f.load().isEmpty());
        f.kv->values.insert(kKey, QStringLiteral("[]"));
        QVERIFY(f.load().isEmpty());
    }

    // An empty list is stored as an empty array, so the key stays and reads back as no templates.
    void savingNoTemplatesWritesAnEmptyArray()
    {
        Fixture f;
        f.kv->values.insert(kKey, list(entry(R"("Desk")", "89", "36")));
        f.save({});
        QCOMPARE(f.kv->calls, QStringList { "write voucher_label_templates_v1=[]" });
        QVERIFY(f.load().isEmpty());
    }

    // Whole-number sizes are written with ".0", and members go in the order name, width, height,
    // layout.
    void savedFormKeepsMemberOrderAndRealSizes()
    {
        Fixture f;
        f.save({ named(QStringLiteral("Front desk"), 89, 36) });
        QCOMPARE(f.kv->values.value(kKey),
            list(QStringLiteral(R"({"name":"Front desk","width":89.0,"height":36.0,"layout":%1})")
                     .arg(kDefaultLayoutJson)));
    }

    void wholeNumbersLoadAsRealsAndAreWrittenBackAsReals()
    {
        Fixture f;
        f.kv->values.insert(kKey, list(entry(R"("Desk")", "89", "36")));
        const QList<LabelTemplate> loaded = f.load();
        QCOMPARE(loaded, (QList<LabelTemplate> { named(QStringLiteral("Desk"), 89.0, 36.0) }));
        f.save(loaded);
        QVERIFY(f.kv->values.value(kKey).contains(QStringLiteral(R"("width":89.0,"height":36.0,)")));
    }

    // The smallest and largest rows mark the accepted bounds: width 30 to 150 and height 20 to
    // 100, the same bounds the failing rows step just past. In the last row the layout is read by
    // its own rules, so a fontScale of 3 loads as 1.5 and qrPosition "top" is kept.
    void validEntriesLoadAsStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<LabelTemplate>("expected");
        QTest::newRow("smallest") << list(entry(R"("S")", "30", "20")) << named("S", 30, 20);
        QTest::newRow("largest") << list(entry(R"("L")", "150.0", "100")) << named("L", 150, 100);
        QTest::newRow("fractions") << list(entry(R"("F")", "99.1", "38.1")) << named("F", 99.1, 38.1);
        QTest::newRow("name keeps its blanks") << list(entry(R"("  Desk ")", "89", "36")) << named("  Desk ", 89, 36);
        LabelTemplate clamped = named("C", 89, 36);
        clamped.layout.fontScale = 1.5;
        clamped.layout.qrPosition = QStringLiteral("top");
        QTest::newRow("layout read by its own rules")
            << list(entry(R"("C")", "89", "36", R"({"fontScale":3,"qrPosition":"top"})")) << clamped;
    }
    void validEntriesLoadAsStored()
    {
        QFETCH(QString, stored);
        QFETCH(LabelTemplate, expected);
        Fixture f;
        f.kv->values.insert(kKey, stored);
        QCOMPARE(f.load(), QList<LabelTemplate> { expected });
    }

    // One bad entry fails the whole load: a partial list saved back would drop the others.
    void anyBadEntryFailsTheWholeLoad_data()
    {
        QTest::addColumn<QString>("stored");
        const QString good = entry(R"("Good")", "89", "36");
        QTest::newRow("width below") << list(entry(R"("A")", "29.99", "36"));
        QTest::newRow("width above") << list(entry(R"("A")", "150.01", "36"));
        QTest::newRow("height below") << list(entry(R"("A")", "89", "19.5"));
        QTest::newRow("height above") << list(entry(R"("A")", "89", "100.5"));
        QTest::newRow("blank name") << list(entry(R"("   ")", "89", "36"));
        QTest::newRow("empty name") << list(entry(R"("")", "89", "36"));
        // A width of 10 is below the range, so the valid first entry is not returned on its own.
        QTest::newRow("bad entry after a good one") << list(good + QStringLiteral(",") + entry(R"("B")", "10", "36"));
        QTest::newRow("width as text") << list(entry(R"("A")", R"("89")", "36"));
        QTest::newRow("height null") << list(entry(R"("A")", "89", "null"));
        QTest::newRow("name a number") << list(entry("7", "89", "36"));
        QTest::newRow("layout an array") << list(entry(R"("A")", "89", "36", "[]"));
        QTest::newRow("layout missing") << list(QStringLiteral(R"({"name":"A","width":89,"height":36})"));
        QTest::newRow("element not an object") << list(good + QStringLiteral(",\"Desk\""));
        // A single object where the array belongs also fails.
        QTest::newRow("object, not an array") << good;
    }
    void anyBadEntryFailsTheWholeLoad()
    {
        QFETCH(QString, stored);
        Fixture f;
        f.kv->values.insert(kKey, stored);
        // Nothing is written after a failed load: the stored text is unchanged and the only
        // recorded call is the one read.
        const FormatError error = expectFailure<FormatError>(f.store.load());
        QCOMPARE(error.message(), QStringLiteral("Invalid label template"));
        QCOMPARE(f.kv->values.value(kKey), stored);
        QCOMPARE(f.kv->calls, QStringList { "read voucher_label_templates_v1" });
    }

    // The parser's own messages quote the text they stopped at; the store's give a position only.
    void textThatIsNotJsonFailsWithoutQuotingIt_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("secret");
        // Each row names a fragment that must not appear in the message. A width of 4711e400 is
        // beyond a double's range, so it counts as text that is not JSON.
        QTest::newRow("cut short") << QStringLiteral("[{\"name\":\"Staff only 4711") << "4711";
        QTest::newRow("empty text") << QString() << "";
        QTest::newRow("number beyond a double") << list(entry(R"("A")", "4711e400", "36")) << "4711";
        // Deep enough to overflow the stack of a recursive reader.
        QTest::newRow("nested 100000 deep") << QString(100000, u'[') << "";
    }
    void textThatIsNotJsonFailsWithoutQuotingIt()
    {
        QFETCH(QString, stored);
        QFETCH(QString, secret);
        Fixture f;
        f.kv->values.insert(kKey, stored);
        const FormatError error = expectFailure<FormatError>(f.store.load());
        // The message names the key; whatever follows may give a position but not the text itself.
        QVERIFY(error.message().startsWith(QStringLiteral("Invalid JSON in \"voucher_label_templates_v1\"")));
        if (!secret.isEmpty())
            QVERIFY2(!error.message().contains(secret), qPrintable(error.message()));
    }

    void templatesRoundTripInOrder()
    {
        Fixture f;
        // The name and heading include non-ASCII characters, and the layout differs from the
        // default in several fields, so the round trip covers more than defaults.
        LabelTemplate second = named(QStringLiteral("Zebra 57 \u00D7 32"), 57, 32);
        second.layout = second.layout.copyWith({ .heading = QStringLiteral("Gäste-WLAN"),
            .qrPosition = "right",
            .qrScale = 0.8,
            .centerText = true,
            .showName = false });
        const QList<LabelTemplate> saved { named(QStringLiteral("Desk"), 89, 36), second };
        f.save(saved);
        QCOMPARE(f.load(), saved);
    }

    // Nothing is cached: a value written by someone else is what the next load gives.
    void everyLoadReadsTheStoreAgain()
    {
        Fixture f;
        // The save is followed by a direct change to the fake's value, and the load must return
        // that newer value.
        f.save({ named(QStringLiteral("Old"), 89, 36) });
        f.kv->values.insert(kKey, list(entry(R"("New")", "70", "37")));
        QCOMPARE(f.load(), QList<LabelTemplate> { named(QStringLiteral("New"), 70, 37) });
    }

    void storeFailuresReachTheCaller_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("write") << "write";
        QTest::newRow("read") << "read";
    }
    void storeFailuresReachTheCaller()
    {
        QFETCH(QString, kind);
        Fixture f;
        f.kv->values.insert(kKey, QStringLiteral("[]"));
        f.kv->failNext(kind, QStringLiteral("store unavailable"));
        // A queued write failure fails save, and a queued read failure fails load. Either way the
        // message passes through unchanged and the stored "[]" stays as it was.
        const StateError error = kind == u"write"
            ? expectFailure<StateError>(f.store.save({ named(QStringLiteral("Desk"), 89, 36) }))
            : expectFailure<StateError>(f.store.load());
        QCOMPARE(error.message(), QStringLiteral("store unavailable"));
        QCOMPARE(f.kv->values.value(kKey), QStringLiteral("[]"));
    }
};

QTEST_GUILESS_MAIN(LabelTemplateStoreTest)
#include "tst_label_template_store.moc"
