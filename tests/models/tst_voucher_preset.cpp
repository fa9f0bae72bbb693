/*
 * Tests fix how voucher presets, each a label with minutes, guests and count, are read from JSON
 * and cleaned into a list. They also cover encoding to and decoding from a stored JSON text,
 * conversion to a creation request, and the defaults. Reading a single preset rejects it outright
 * when the label or minutes are unusable, but clamps guests and count. Normalising trims, filters,
 * removes duplicates and caps the list, and decoding combines reading and normalising. Encoding
 * writes presets exactly as given, so only decoding applies the rules.
 */
#include "models/voucher_preset.h"

#include <QTest>

namespace {

// Defaults of 60 minutes, one guest and a count of one keep rows short, since most cases vary only
// the label and minutes.
VoucherPreset preset(const QString& label, qint64 minutes = 60, qint64 guests = 1, qint64 count = 1)
{
    return { label, minutes, guests, count };
}

QStringList labelsOf(const QList<VoucherPreset>& presets)
{
    QStringList labels;
    for (const VoucherPreset& p : presets)
        labels << p.label;
    return labels;
}

} // namespace

class VoucherPresetTest : public QObject {
    Q_OBJECT
private slots:
    void fromJson_data()
    {
        QTest::addColumn<QString>("jsonText");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("label");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<qint64>("guests");
        QTest::addColumn<qint64>("count");

        // The label is trimmed and minutes are accepted as integer text; missing guests and count
        // read as 1.
        QTest::newRow("trimmed label, minutes as text")
            << R"({"label":"  Lobby  ","minutes":"90"})" << true << "Lobby" << qint64(90) << qint64(1) << qint64(1);
        QTest::newRow("all fields") << R"({"label":"Team","minutes":120,"guests":4,"count":10})" << true << "Team"
                                    << qint64(120) << qint64(4) << qint64(10);
        // Guests clamp into 1..9999 and count into 1..100, so 0 becomes 1, 250 becomes 100 and -3
        // becomes 1.
        QTest::newRow("guests 0 and count 250 clamp") << R"({"label":"A","minutes":60,"guests":0,"count":250})" << true
                                                      << "A" << qint64(60) << qint64(1) << qint64(100);
        QTest::newRow("guests 20000 clamps") << R"({"label":"A","minutes":60,"guests":20000,"count":-3})" << true << "A"
                                             << qint64(60) << qint64(9999) << qint64(1);
        // A guests or count value that is not a whole number reads as 1 instead of failing the
        // preset.
        QTest::newRow("non-integers read as 1") << R"({"label":"A","minutes":60,"guests":"x","count":2.5})" << true
                                                << "A" << qint64(60) << qint64(1) << qint64(1);
        QTest::newRow("range ends") << R"({"label":"A","minutes":1000000,"guests":9999,"count":100})" << true << "A"
                                    << qint64(1000000) << qint64(9999) << qint64(100);
        QTest::newRow("minimum minutes") << R"({"label":"A","minutes":1})" << true << "A" << qint64(1) << qint64(1)
                                         << qint64(1);
        // Minutes must be a whole number from 1 to 1000000; outside that range, or when written as
        // 60.0, the whole preset is rejected, unlike guests and count.
        QTest::newRow("minutes 0") << R"({"label":"A","minutes":0})" << false << "" << qint64(0) << qint64(0)
                                   << qint64(0);
        QTest::newRow("minutes 1000001") << R"({"label":"A","minutes":1000001})" << false << "" << qint64(0)
                                         << qint64(0) << qint64(0);
        QTest::newRow("minutes 60.0") << R"({"label":"A","minutes":60.0})" << false << "" << qint64(0) << qint64(0)
                                      << qint64(0);
        QTest::newRow("missing minutes") << R"({"label":"A"})" << false << "" << qint64(0) << qint64(0) << qint64(0);
        // A missing or blank label, or a value that is not an object, also yields no preset.
        QTest::newRow("missing label") << R"({"minutes":60})" << false << "" << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("blank label") << R"({"label":"   ","minutes":60})" << false << "" << qint64(0) << qint64(0)
                                     << qint64(0);
        QTest::newRow("array") << R"([{"label":"A","minutes":60}])" << false << "" << qint64(0) << qint64(0)
                               << qint64(0);
        QTest::newRow("text") << R"("A")" << false << "" << qint64(0) << qint64(0) << qint64(0);
    }
    void fromJson()
    {
        QFETCH(QString, jsonText);
        QFETCH(bool, present);
        const auto read = VoucherPreset::fromJson(*json::parse(jsonText));
        QCOMPARE(read.has_value(), present);
        if (!present)
            return;
        QTEST(read->label, "label");
        QTEST(read->minutes, "minutes");
        QTEST(read->guests, "guests");
        QTEST(read->count, "count");
    }

    void normalize_data()
    {
        QTest::addColumn<QList<VoucherPreset>>("input");
        QTest::addColumn<QStringList>("labels");
        // Duplicates are found after trimming and ignoring case, and the first one wins with its
        // own minutes.
        QTest::newRow("duplicate ignoring case keeps first") << QList<VoucherPreset> { preset("Day pass", 1440),
            preset(" DAY PASS", 60), preset("Week", 10080) } << QStringList { "Day pass", "Week" };
        // Blank labels and minutes of 0 or above 1000000 are dropped, and the surviving labels are
        // trimmed.
        QTest::newRow("blank and out of range skipped") << QList<VoucherPreset> { preset("  "), preset("Zero", 0),
            preset("Huge", 1000001), preset(" Ok ") } << QStringList { "Ok" };
        QList<VoucherPreset> eight;
        for (int i = 1; i <= 8; ++i)
            eight << preset(QStringLiteral("P%1").arg(i));
        // At most six presets are kept.
        QTest::newRow("eight valid keep six") << eight << QStringList { "P1", "P2", "P3", "P4", "P5", "P6" };
        // bad and the duplicate p1 are dropped before counting, so the input bad, P1, p1, P2…P8
        // still keeps P1…P6.
        QList<VoucherPreset> skippedFirst { preset("bad", 0), preset("P1"), preset("p1") };
        skippedFirst << eight.mid(1);
        QTest::newRow("skipped ones do not count")
            << skippedFirst << QStringList { "P1", "P2", "P3", "P4", "P5", "P6" };
    }
    void normalize()
    {
        QFETCH(QList<VoucherPreset>, input);
        QTEST(labelsOf(normalizeVoucherPresets(input)), "labels");
    }

    void normalizeKeepsGuestsAndCount()
    {
        // only the stored form is clamped; normalising passes guests and count on unchecked
        const auto kept = normalizeVoucherPresets({ preset(" Big ", 30, 50000, 0) });
        QCOMPARE(kept, QList<VoucherPreset> { preset("Big", 30, 50000, 0) });
    }

    void encode()
    {
        const QList<VoucherPreset> presets { preset("Café · 2", 90, 2, 3), preset("  raw  ", 0) };
        // Keys come in the order label, minutes, guests, count; labels keep their spaces, and
        // minutes 0 is written.
        QCOMPARE(encodeVoucherPresets(presets),
            QStringLiteral(R"([{"label":"Café · 2","minutes":90,"guests":2,"count":3},)"
                           R"({"label":"  raw  ","minutes":0,"guests":1,"count":1}])"));
        QCOMPARE(encodeVoucherPresets({}), QStringLiteral("[]"));
    }

    void decodeRoundTrip()
    {
        const QList<VoucherPreset> presets = defaultVoucherPresets();
        // The default presets survive an encode followed by a decode exactly.
        QCOMPARE(decodeVoucherPresets(encodeVoucherPresets(presets)), std::optional(presets));
    }

    void decode_data()
    {
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QStringList>("labels"); // empty: absent
        QTest::newRow("absent") << QVariant() << QStringList {};
        QTest::newRow("blank") << QVariant("  \n ") << QStringList {};
        QTest::newRow("empty array") << QVariant("[]") << QStringList {};
        QTest::newRow("object") << QVariant(R"({"label":"A","minutes":60})") << QStringList {};
        QTest::newRow("not json") << QVariant("[{") << QStringList {};
        // An array whose elements all fail gives no result, just like an empty array.
        QTest::newRow("nothing usable") << QVariant(R"([{"label":"A","minutes":0},7,null])") << QStringList {};
        // {"label":"A"} lacks minutes and "x" is not an object, so both are dropped; " B " becomes
        // "B", and "b" is then a duplicate, leaving only B.
        QTest::newRow("bad elements dropped, then normalised")
            << QVariant(R"([{"label":"A"},{"label":" B ","minutes":5},"x",{"label":"b","minutes":9}])")
            << QStringList { "B" };
    }
    void decode()
    {
        QFETCH(QVariant, text);
        QFETCH(QStringList, labels);
        const auto decoded
            = decodeVoucherPresets(text.isValid() ? std::optional<QString>(text.toString()) : std::nullopt);
        QCOMPARE(decoded.has_value(), !labels.isEmpty());
        if (decoded)
            QCOMPARE(labelsOf(*decoded), labels);
    }

    void defaults()
    {
        QCOMPARE(defaultVoucherPresets(),
            (QList<VoucherPreset> { preset("1-hour guest", 60), preset("Day pass", 1440), preset("Week pass", 10080),
                preset(QString::fromUtf8("Conference \xC2\xB7 5"), 1440, 5, 1) }));
        // The supplied labels replace the default ones in order while minutes, guests and count
        // stay, so the fourth preset still allows five guests.
        const auto local = defaultVoucherPresets({ "Stunde", "Tag", "Woche", "Konferenz" });
        QCOMPARE(labelsOf(local), QStringList({ "Stunde", "Tag", "Woche", "Konferenz" }));
        QCOMPARE(local.last().guests, 5);
    }

    void toRequest()
    {
        // label becomes name, minutes becomes timeLimitMinutes and guests becomes
        // authorizedGuestLimit; no optional limits are set, so none are written.
        const CreateVoucherRequest request = preset("Workshop", 240, 5, 3).toRequest();
        QCOMPARE(json::dump(request.toJson()),
            QStringLiteral(R"({"name":"Workshop","count":3,"timeLimitMinutes":240,"authorizedGuestLimit":5})"));
    }

    void valueForms()
    {
        QCOMPARE(preset("Day pass", 1440).toString(), QStringLiteral("VoucherPreset(Day pass, 1440 min)"));
        QCOMPARE(qHash(preset("A", 60, 2, 3)), qHash(preset("A", 60, 2, 3)));
        QVERIFY(!(preset("A", 60, 2, 3) == preset("A", 60, 2, 4)));
        // Equality covers every field, count included, and compares labels case-sensitively,
        // unlike normalising.
        QVERIFY(!(preset("A") == preset("a")));
    }
};

QTEST_GUILESS_MAIN(VoucherPresetTest)
#include "tst_voucher_preset.moc"
