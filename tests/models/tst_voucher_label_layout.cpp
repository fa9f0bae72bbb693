/*
 * Tests fix how a printed voucher label layout is read from and written to JSON, and the page
 * geometry for single labels and label sheets. Reading is lenient: input that is not an object,
 * unknown keys and values of the wrong type fall back to the default layout. Reals are clamped to
 * a range, texts are cut to 100 UTF-16 units, and the QR position must be one of the known words.
 * Writing emits every key, and a written layout reads back unchanged. copyWith builds variants in
 * memory without these reading rules.
 */
#include "models/voucher_label_layout.h"
#include "models/voucher_label_size.h"
#include "models/voucher_sheet_format.h"

#include <QTest>

namespace {

VoucherLabelLayout read(const char* text)
{
    return VoucherLabelLayout::fromJson(Json::parse(text));
}

// Any name other than fontScale or qrScale reads marginMm, so table rows must use one of the three
// names.
double field(const VoucherLabelLayout& layout, const QString& name)
{
    if (name == u"fontScale")
        return layout.fontScale;
    if (name == u"qrScale")
        return layout.qrScale;
    return layout.marginMm;
}

// Every field differs from its default, so a round trip that kept only defaults would fail; the
// heading and footer hold non-ASCII text.
VoucherLabelLayout sample()
{
    VoucherLabelLayout layout;
    layout.heading = QStringLiteral("Gäste-WLAN \U0001F4F6");
    layout.footer = QStringLiteral("Reception \u00B7 ext. 12");
    layout.qrPosition = QStringLiteral("top");
    layout.fontScale = 1.3;
    layout.qrScale = 0.8;
    layout.marginMm = 4.5;
    layout.centerText = true;
    layout.showWifi = false;
    layout.showName = false;
    layout.showDuration = false;
    layout.showQr = false;
    return layout;
}

} // namespace

class VoucherLabelLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void missingValuesReadAsTheDefaultLayout_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("not an object") << QByteArray("[1,2]");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("unknown keys only") << QByteArray(R"({"fontSize":12,"qr":"right"})");
    }
    void missingValuesReadAsTheDefaultLayout()
    {
        QFETCH(QByteArray, text);
        // A default-constructed layout is the reference, so its initial values are the fallback.
        QCOMPARE(read(text.constData()), VoucherLabelLayout {});
    }

    // Every key is written, defaults included, in this order, and the reals keep their fraction.
    void defaultLayoutWritesAllElevenKeysInOrder()
    {
        QCOMPARE(json::dump(VoucherLabelLayout {}.toJson()),
            QStringLiteral(R"({"heading":"","footer":"","qrPosition":"left","fontScale":1.0,"qrScale":1.0,)"
                           R"("marginMm":2.5,"centerText":false,"showWifi":true,"showName":true,)"
                           R"("showDuration":true,"showQr":true})"));
    }

    void layoutSurvivesWriteAndRead()
    {
        const VoucherLabelLayout layout = sample();
        const QString written = json::dump(layout.toJson());
        const VoucherLabelLayout again = VoucherLabelLayout::fromJson(Json::parse(written.toStdString()));
        QCOMPARE(again, layout);
        // Writing a second time gives identical text, so key order and number formatting stay
        // stable across a round trip.
        QCOMPARE(json::dump(again.toJson()), written);
    }

    void realsAreClampedToTheirRange_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("expected");
        // The ranges are fontScale 0.7 to 1.5, qrScale 0.6 to 1.2 and marginMm 1 to 5, and the
        // bounds themselves are kept.
        QTest::newRow("font scale above") << QByteArray(R"({"fontScale":3})") << "fontScale" << 1.5;
        QTest::newRow("font scale below") << QByteArray(R"({"fontScale":0.2})") << "fontScale" << 0.7;
        QTest::newRow("font scale inside") << QByteArray(R"({"fontScale":1.15})") << "fontScale" << 1.15;
        QTest::newRow("qr scale above") << QByteArray(R"({"qrScale":2})") << "qrScale" << 1.2;
        QTest::newRow("qr scale below") << QByteArray(R"({"qrScale":-1})") << "qrScale" << 0.6;
        QTest::newRow("qr scale bound") << QByteArray(R"({"qrScale":0.6})") << "qrScale" << 0.6;
        QTest::newRow("margin below") << QByteArray(R"({"marginMm":0})") << "marginMm" << 1.0;
        QTest::newRow("margin above") << QByteArray(R"({"marginMm":12})") << "marginMm" << 5.0;
        QTest::newRow("margin inside") << QByteArray(R"({"marginMm":3.75})") << "marginMm" << 3.75;
        // Strings, null and booleans are not numbers, so they give the defaults 1.0, 1.0 and 2.5
        // rather than a parse of the text.
        QTest::newRow("number as text") << QByteArray(R"({"fontScale":"1.2"})") << "fontScale" << 1.0;
        QTest::newRow("margin as text") << QByteArray(R"({"marginMm":"3"})") << "marginMm" << 2.5;
        QTest::newRow("null") << QByteArray(R"({"qrScale":null})") << "qrScale" << 1.0;
        QTest::newRow("flag") << QByteArray(R"({"marginMm":true})") << "marginMm" << 2.5;
    }
    void realsAreClampedToTheirRange()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QFETCH(double, expected);
        QCOMPARE(field(read(text.constData()), name), expected);
    }

    // Text never holds these (the parser refuses 1e400), but a layout object built in memory may.
    void nonFiniteRealsFallBack()
    {
        // Each non-finite value in all three reals must give the whole default layout, so such
        // values fall back to the default instead of being clamped to a bound.
        for (const double value : { qInf(), -qInf(), qQNaN() }) {
            const Json object { { "fontScale", value }, { "qrScale", value }, { "marginMm", value } };
            QCOMPARE(VoucherLabelLayout::fromJson(object), VoucherLabelLayout {});
        }
    }

    void textsAreStringsOfAtMostOneHundredUnits_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        const QString letters = QString(150, QLatin1Char('x'));
        // 150 letters keep only the first 100.
        QTest::newRow("150 letters") << letters << letters.left(100);
        QTest::newRow("exactly 100") << letters.left(100) << letters.left(100);
        // 50 emoji are 100 UTF-16 units but 50 code points and 200 UTF-8 bytes.
        const QString emoji = QStringLiteral("\U0001F600").repeated(51);
        // 51 emoji are 102 units, and left(100) keeps 50 whole emoji.
        QTest::newRow("counted in UTF-16 units") << emoji << emoji.left(100);
    }
    void textsAreStringsOfAtMostOneHundredUnits()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        const Json object { { "heading", stored.toStdString() }, { "footer", stored.toStdString() } };
        const VoucherLabelLayout layout = VoucherLabelLayout::fromJson(object);
        QCOMPARE(layout.heading, expected);
        QCOMPARE(layout.footer, expected);
    }

    void textOfAnotherTypeReadsAsEmpty()
    {
        // A number or an array where text is expected gives an empty string.
        const VoucherLabelLayout layout = read(R"({"heading":42,"footer":["Thanks"]})");
        QCOMPARE(layout.heading, QString());
        QCOMPARE(layout.footer, QString());
    }

    void qrPositionMustMatchExactly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        // Only the exact lowercase words are kept; other case, padding, unknown words and numbers
        // all fall back to "left".
        QTest::newRow("right") << QByteArray(R"({"qrPosition":"right"})") << "right";
        QTest::newRow("top") << QByteArray(R"({"qrPosition":"top"})") << "top";
        QTest::newRow("other case") << QByteArray(R"({"qrPosition":"Top"})") << "left";
        QTest::newRow("unknown") << QByteArray(R"({"qrPosition":"bottom"})") << "left";
        QTest::newRow("padded") << QByteArray(R"({"qrPosition":" right"})") << "left";
        QTest::newRow("number") << QByteArray(R"({"qrPosition":2})") << "left";
    }
    void qrPositionMustMatchExactly()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QCOMPARE(read(text.constData()).qrPosition, expected);
    }

    // Only the opposite JSON boolean moves a flag off its default.
    void flagsChangeOnlyForAJsonBoolean_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("showQr");
        QTest::addColumn<bool>("centerText");
        QTest::newRow("booleans") << QByteArray(R"({"showQr":false,"centerText":true})") << false << true;
        // 0 and 1 are numbers, not JSON booleans, so both flags keep their defaults (showQr true,
        // centerText false).
        QTest::newRow("zero and one") << QByteArray(R"({"showQr":0,"centerText":1})") << true << false;
        QTest::newRow("as text") << QByteArray(R"({"showQr":"false","centerText":"true"})") << true << false;
        QTest::newRow("null") << QByteArray(R"({"showQr":null,"centerText":null})") << true << false;
    }
    void flagsChangeOnlyForAJsonBoolean()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, showQr);
        QFETCH(bool, centerText);
        const VoucherLabelLayout layout = read(text.constData());
        QCOMPARE(layout.showQr, showQr);
        QCOMPARE(layout.centerText, centerText);
    }

    void copyWithReplacesOnlyTheNamedFields()
    {
        const VoucherLabelLayout base = sample();
        // Designated initializers name the fields to replace: fields left out of the braces keep
        // the base value, and an explicit empty QString still replaces.
        const VoucherLabelLayout copy = base.copyWith({ .heading = QString(), .fontScale = 3.0, .showQr = true });
        VoucherLabelLayout expected = base;
        expected.heading.clear();
        expected.fontScale = 3.0; // no range applied in memory
        expected.showQr = true;
        QCOMPARE(copy, expected);
        // An empty argument changes nothing.
        QCOMPARE(base.copyWith({}), base);
    }

    void labelPageIsTheLabelSizeInPointsWithoutMargins()
    {
        // At 72 points per 25.4 mm, 89 / 25.4 × 72 ≈ 252.283 and 36 / 25.4 × 72 ≈ 102.047 points;
        // these are doubles, so they are compared within 1e-9.
        const PdfPageFormat page = VoucherLabelSize { 89, 36 }.pageFormat();
        QVERIFY(qAbs(page.sizePt.width() - 252.28346456692913) < 1e-9);
        QVERIFY(qAbs(page.sizePt.height() - 102.04724409448819) < 1e-9);
        QCOMPARE(page.marginsPt, QMarginsF(0, 0, 0, 0));
    }

    void threeSheetFormatsInOfferedOrder()
    {
        // The 3474 and 3475 entries differ only in their fifth value; the list is in the order
        // offered, and its first entry is the default.
        const QList<VoucherSheetFormat> expected {
            { QStringLiteral("Avery Zweckform 3474"), 3, 8, 70, 37, 0 },
            { QStringLiteral("Avery Zweckform 3475"), 3, 8, 70, 36, 0 },
            { QStringLiteral("Avery Zweckform L7163"), 2, 7, 99.1, 38.1, 2.5 },
        };
        QCOMPARE(VoucherSheetFormat::all(), expected);
        QCOMPARE(VoucherSheetFormat::defaultFormat().name, QStringLiteral("Avery Zweckform 3474"));
    }
};

QTEST_GUILESS_MAIN(VoucherLabelLayoutTest)
#include "tst_voucher_label_layout.moc"
