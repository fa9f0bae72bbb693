/*
 * Tests voucher label and sheet PDFs in two layers. labelContent is called directly with a
 * HaruPdfDocument used for measuring text, and its LabelPlan is checked for QR side, text block
 * width, scale and placement in points, inside a box made from the label size minus its margin.
 * sheetCells is checked against millimetre offsets of named sheet formats. The built documents are
 * then read back through PdfTools for page count, metadata, text, fonts and decoded QR symbols,
 * and those checks skip when poppler-utils or zbar-tools are missing.
 */
#include "pdf_fixtures.h"
#include "print_kit/haru_pdf_document.h"
#include "support/pdf_tools.h"
#include "support/run_task.h"
#include "support/ui/screenshots.h"
#include "ui/voucher_pdf/label_layout.h"
#include "ui/voucher_pdf/voucher_pdf.h"
#include "ui/widgets/app_fonts.h"

#include <QApplication>
#include <QTest>

using namespace voucher_pdf;
using namespace pdf_fixtures;
using testsupport::PdfTools;
using testsupport::runTask;

namespace {

// Returns the first format from VoucherSheetFormat::all() whose name ends with the suffix, or a
// default-constructed format when none matches, so a mistyped suffix reaches the tests as that
// default.
VoucherSheetFormat sheetNamed(const QString& suffix)
{
    for (const VoucherSheetFormat& format : VoucherSheetFormat::all()) {
        if (format.name.endsWith(suffix))
            return format;
    }
    return {};
}

LabelTexts sampleTexts()
{
    // One fixed set of label texts with the first and last members left default-constructed; every
    // geometry test measures these same strings.
    return LabelTexts { {}, QStringLiteral("Guest House"), QStringLiteral("Lobby"), QStringLiteral("12345-67890"),
        QStringLiteral("Valid for 1 day"), {} };
}

QRectF innerBox(const VoucherLabelSize& size, double marginMm)
{
    // Converts millimetres to points and trims the margin from all four sides; for 89×36 mm with
    // 2.5 mm the box is 7.087 pt in from each edge and 238.110 × 87.874 pt. A margin wider than
    // half the label gives a negative width or height.
    const double m = marginMm * kPointsPerMillimetre;
    return QRectF(m, m, size.widthMm * kPointsPerMillimetre - 2 * m, size.heightMm * kPointsPerMillimetre - 2 * m);
}

bool near(double a, double b)
{
    // Plan values are compared with a 0.001 pt tolerance because they come from millimetre
    // conversions that are not exact in binary floating point.
    return std::abs(a - b) < 0.001;
}

} // namespace

class LabelPdfTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Greek texts embed the bundled fonts, which this program has no app library beside.
        app_fonts::useBundledFontDir(QStringLiteral(TESSEVO_APP_FONT_DIR));
        // Only warns here; each document test checks PdfTools::available() itself and skips.
        if (!PdfTools::available())
            qWarning("poppler-utils or zbar-tools missing: the document checks skip");
    }

    void labelGeometry_data()
    {
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("heightMm");
        QTest::addColumn<double>("marginMm");
        QTest::addColumn<QString>("position");
        QTest::addColumn<double>("qrScale");
        QTest::addColumn<bool>("withQrData");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("qrSide");
        QTest::addColumn<double>("blockWidth");
        // Rows give the expected QR side and block width in points. At 89×36 mm with 2.5 mm
        // margins the inner box is 238.110 pt wide, so "top" and the row without join data give
        // the whole width to the text block, while "left" and "right" share it with the code.
        QTest::newRow("89x36 left") << 89.0 << 36.0 << 2.5 << "left" << 1.0 << true << false << 79.087 << 151.024;
        QTest::newRow("89x36 right") << 89.0 << 36.0 << 2.5 << "right" << 1.0 << true << false << 79.087 << 151.024;
        QTest::newRow("89x36 top") << 89.0 << 36.0 << 2.5 << "top" << 1.0 << true << false << 39.543 << 238.110;
        QTest::newRow("54x25 top is compact")
            << 54.0 << 25.0 << 2.5 << "top" << 1.0 << true << true << 25.512 << 138.898;
        QTest::newRow("69.9 mm wide is compact")
            << 69.9 << 40.0 << 2.5 << "top" << 1.0 << true << true << 44.646 << 183.969;
        // Just under 70 mm wide or 30 mm high, the label is expected to switch to the compact
        // plan.
        QTest::newRow("29.9 mm high is compact")
            << 89.0 << 29.9 << 2.5 << "left" << 1.0 << true << true << 63.524 << 166.586;
        // The expected side of 108 pt is 90 times the 1.2 scale.
        QTest::newRow("150x100 capped at 90 x scale")
            << 150.0 << 100.0 << 1.0 << "left" << 1.2 << true << false << 108.0 << 303.528;
        QTest::newRow("no join data: no QR, full width")
            << 89.0 << 36.0 << 2.5 << "left" << 1.0 << false << false << 0.0 << 238.110;
        // A page the print dialog may report that is smaller than its margins.
        QTest::newRow("page inside its margins") << 4.0 << 4.0 << 2.5 << "left" << 1.0 << true << true << 0.0 << 0.0;
    }
    void labelGeometry()
    {
        QFETCH(double, widthMm);
        QFETCH(double, heightMm);
        QFETCH(double, marginMm);
        QFETCH(QString, position);
        QFETCH(double, qrScale);
        QFETCH(bool, withQrData);
        QFETCH(bool, compact);
        QFETCH(double, qrSide);
        QFETCH(double, blockWidth);
        HaruPdfDocument measure(QDateTime::currentDateTime());
        // Rows differ only in QR position, QR scale and margin; every other layout setting is the
        // default.
        const VoucherLabelLayout layout
            = VoucherLabelLayout().copyWith({ .qrPosition = position, .qrScale = qrScale, .marginMm = marginMm });
        const VoucherLabelSize size { widthMm, heightMm };
        const LabelPlan plan = labelContent(
            sampleTexts(), layout, size, withQrData, innerBox(size, marginMm), LabelFit::ExactBox, measure);
        QCOMPARE(plan.compact, compact);
        // When the plan has no QR rectangle its side counts as 0, which is what rows without a
        // code expect.
        QVERIFY2(near(plan.qr ? plan.qr->width() : 0.0, qrSide),
            qPrintable(QString::number(plan.qr ? plan.qr->width() : 0)));
        QVERIFY2(near(plan.block.width, blockWidth), qPrintable(QString::number(plan.block.width, 'f', 3)));
        // Whatever the label size, the text block is drawn at a scale between 0 and 1, so it may
        // shrink but never grows.
        QVERIFY(plan.scale >= 0 && plan.scale <= 1);
        if (plan.qr) {
            QVERIFY(plan.qr->width() >= 0 && plan.qr->height() >= 0);
            // The side is checked against the block origin: "right" needs the code to start after
            // the block's left x, "left" needs it to end before that x, and "top" needs it to end
            // above the block's top y.
            if (position == QLatin1String("right"))
                QVERIFY(plan.qr->left() > plan.blockOrigin.x());
            else if (position == QLatin1String("left"))
                QVERIFY(plan.qr->right() < plan.blockOrigin.x());
            else
                QVERIFY(plan.qr->bottom() < plan.blockOrigin.y());
        }
    }

    void longTextsShrinkTheBlockButNotTheQr()
    {
        HaruPdfDocument measure(QDateTime::currentDateTime());
        const VoucherLabelSize size { 54, 25 };
        const VoucherLabelLayout plain;
        const VoucherLabelLayout crowded
            = plain.copyWith({ .heading = QStringLiteral("Welcome to the Guest House, enjoy the terrace"),
                .footer = QStringLiteral("Ask at the front desk for help with the connection, day or night") });
        const LabelPlan before
            = labelContent(sampleTexts(), plain, size, true, innerBox(size, 2.5), LabelFit::ExactBox, measure);
        LabelTexts texts = sampleTexts();
        texts.heading = crowded.heading;
        texts.footer = crowded.footer;
        const LabelPlan after
            = labelContent(texts, crowded, size, true, innerBox(size, 2.5), LabelFit::ExactBox, measure);
        // The long heading and footer push the block below full scale on the 54×25 mm label; the
        // second check also passes when the plain texts were already at scale 1.
        QVERIFY(after.scale < 1);
        QVERIFY(after.scale < before.scale || before.scale == 1);
        // The QR width must stay the same, so the crowding is absorbed by the text alone.
        QCOMPARE(after.qr->width(), before.qr->width());
    }

    void individualLabelsStandAtTheTop()
    {
        HaruPdfDocument measure(QDateTime::currentDateTime());
        const VoucherLabelSize size { 89, 36 };
        const QRectF inner = innerBox(size, 2.5);
        const VoucherLabelLayout noQr = VoucherLabelLayout().copyWith({ .showQr = false });
        // TopLeft with the QR hidden puts the block's top exactly at the inner box's top.
        const LabelPlan alone = labelContent(sampleTexts(), noQr, size, true, inner, LabelFit::TopLeft, measure);
        QCOMPARE(alone.blockOrigin.y(), inner.top());
        // On a sheet the same block stands in the middle of the cell.
        const LabelPlan cell = labelContent(sampleTexts(), noQr, size, true, inner, LabelFit::ExactBox, measure);
        QVERIFY(cell.blockOrigin.y() > inner.top());
        const VoucherLabelLayout top = VoucherLabelLayout().copyWith({ .qrPosition = QStringLiteral("top") });
        const LabelPlan onTop = labelContent(sampleTexts(), top, size, true, inner, LabelFit::TopLeft, measure);
        QCOMPARE(onTop.qr->top(), inner.top());
        // The text block is centred in all the height left below the code.
        const double below = onTop.qr->bottom() + 4;
        // The block's drawn height is its measured height times the plan's scale.
        const double shown = onTop.block.height * onTop.scale;
        QVERIFY(near(onTop.blockOrigin.y() - below, inner.bottom() - (onTop.blockOrigin.y() + shown)));
    }

    void sheetCells_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QList<double>>("columnsMm");
        QTest::addColumn<double>("firstRowMm");
        QTest::addColumn<double>("rowStepMm");
        QTest::addColumn<int>("count");
        // Rows give the column left edges, the first row's top and the row pitch in millimetres;
        // 3474 and 3475 have 3 columns of 8 rows, L7163 2 columns of 7 rows.
        QTest::newRow("3474") << "3474" << QList<double> { 0, 70, 140 } << 0.5 << 37.0 << 24;
        QTest::newRow("3475") << "3475" << QList<double> { 0, 70, 140 } << 4.5 << 36.0 << 24;
        QTest::newRow("L7163") << "L7163" << QList<double> { 4.65, 106.25 } << 15.15 << 38.1 << 14;
    }
    void sheetCells()
    {
        QFETCH(QString, sheet);
        QFETCH(QList<double>, columnsMm);
        QFETCH(double, firstRowMm);
        QFETCH(double, rowStepMm);
        QFETCH(int, count);
        const QList<QRectF> cells = voucher_pdf::sheetCells(sheetNamed(sheet));
        QCOMPARE(cells.size(), count);
        for (int i = 0; i < cells.size(); ++i) {
            // Cells are expected in row order: for L7163, cell 5 is column 1, row 2, at 106.25 mm
            // from the left and 15.15 + 2 × 38.1 = 91.35 mm from the top.
            const int column = i % int(columnsMm.size());
            const int row = i / int(columnsMm.size());
            QVERIFY(near(cells[i].left(), columnsMm[column] * kPointsPerMillimetre));
            QVERIFY(near(cells[i].top(), (firstRowMm + row * rowStepMm) * kPointsPerMillimetre));
        }
    }

    void sheetDocument()
    {
        if (!PdfTools::available())
            QSKIP("poppler-utils or zbar-tools are not installed");
        const VoucherSheetFormat sheet = sheetNamed(QStringLiteral("3474"));
        // 25 vouchers on a 24-cell sheet spill onto a second page.
        const QByteArray bytes = runTask(buildVoucherSheetPdf(
            english(), vouchers(25), VoucherLabelLayout(), sheet, QStringLiteral("Guest House"), kJoin));
        const PdfTools pdf(bytes);
        QCOMPARE(pdf.pages(), 2);
        QCOMPARE(pdf.info(QStringLiteral("Title")), QStringLiteral("Tessevo"));
        QVERIFY(pdf.info(QStringLiteral("CreationDate")).has_value());
        QCOMPARE(pdf.info(QStringLiteral("Page size")), QStringLiteral("595.276 x 841.89 pts (A4)"));
        // The second page holds the 25th voucher alone, in its top-left cell.
        const QString second = pdf.text(2);
        // Codes print as five digits, a hyphen and five digits, so voucher 25 reads "10000-00025".
        QVERIFY(second.contains(QStringLiteral("10000-00025")));
        QVERIFY(!second.contains(QStringLiteral("10000-00024")));
        const QRectF firstCell = voucher_pdf::sheetCells(sheet).first();
        // Cell rectangles from sheetCells are in page points and serve as the crop for decodeQr;
        // the first cell holds the join data and the second, empty cell decodes nothing.
        QCOMPARE(pdf.decodeQr(2, firstCell), QStringList { kJoin });
        QCOMPARE(pdf.decodeQr(2, voucher_pdf::sheetCells(sheet).at(1)), QStringList());
        QImage page;
        page.loadFromData(pdf.png(1), "PNG");
        testsupport::saveScreenshot(page, QStringLiteral("sheet-3474"));
    }

    void everyCellOfATestSheetDecodes()
    {
        if (!PdfTools::available())
            QSKIP("poppler-utils or zbar-tools are not installed");
        const VoucherSheetFormat sheet = sheetNamed(QStringLiteral("L7163"));
        const QString join = QStringLiteral("WIFI:T:nopass;S:TEST;;");
        const QByteArray bytes = runTask(
            buildVoucherSheetPdf(english(), vouchers(14), VoucherLabelLayout(), sheet, QStringLiteral("TEST"), join));
        const PdfTools pdf(bytes);
        QCOMPARE(pdf.pages(), 1);
        // All 14 cells of the single L7163 page must decode to the open-network join string.
        for (const QRectF& cell : voucher_pdf::sheetCells(sheet))
            QCOMPARE(pdf.decodeQr(1, cell), QStringList { join });
        // Without join data no symbol is printed.
        const PdfTools plain(runTask(buildVoucherSheetPdf(
            english(), vouchers(14), VoucherLabelLayout(), sheet, QStringLiteral("TEST"), QString())));
        QCOMPARE(plain.decodeQr(1, voucher_pdf::sheetCells(sheet).first()), QStringList());
    }

    void individualLabels()
    {
        if (!PdfTools::available())
            QSKIP("poppler-utils or zbar-tools are not installed");
        const VoucherLabelSize size { 89, 36 };
        const QByteArray bytes = runTask(buildVoucherLabelPdf(
            english(), vouchers(3), VoucherLabelLayout(), size, QStringLiteral("Guest House"), kJoin));
        const PdfTools pdf(bytes);
        QCOMPARE(pdf.pages(), 3);
        // 89 × 36 mm converts to 252.283 × 102.047 pt, and each of the three vouchers gets its own
        // page.
        QCOMPARE(pdf.info(QStringLiteral("Page size")), QStringLiteral("252.283 x 102.047 pts"));
        // The crop covers the whole label page.
        QCOMPARE(pdf.decodeQr(1, QRectF(0, 0, 252.283, 102.047), 300), QStringList { kJoin });
        const QString text = pdf.text(3);
        QVERIFY(text.contains(QStringLiteral("10000-00003")));
        QVERIFY(text.contains(QStringLiteral("Guest House")));
        QVERIFY(text.contains(QStringLiteral("Valid for 1 day")));
        QImage page;
        page.loadFromData(pdf.png(1, 200), "PNG");
        testsupport::saveScreenshot(page, QStringLiteral("label-89x36"));
    }

    void labelFonts_data()
    {
        QTest::addColumn<QString>("wifiName");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("voucherName");
        QTest::addColumn<bool>("embedded");
        // Fonts are expected to be embedded only when the WiFi name, heading or voucher name has
        // text beyond Latin-1; "Café Straße" stays within Latin-1 and does not embed.
        QTest::newRow("Latin-1 only") << "Café Straße"
                                      << ""
                                      << "Lobby" << false;
        QTest::newRow("Greek WiFi name") << "Ξενοδοχείο"
                                         << ""
                                         << "Lobby" << true;
        QTest::newRow("Cyrillic heading") << "Guest"
                                          << "Добро пожаловать"
                                          << "Lobby" << true;
        QTest::newRow("Greek voucher name") << "Guest"
                                            << ""
                                            << "Δωμάτιο 4" << true;
        QTest::newRow("a hidden name does not count") << "Guest"
                                                      << ""
                                                      << "Voucher" << false;
    }
    void labelFonts()
    {
        if (!PdfTools::available())
            QSKIP("poppler-utils or zbar-tools are not installed");
        QFETCH(QString, wifiName);
        QFETCH(QString, heading);
        QFETCH(QString, voucherName);
        QFETCH(bool, embedded);
        const VoucherLabelLayout layout = VoucherLabelLayout().copyWith({ .heading = heading });
        const PdfTools pdf(
            runTask(buildVoucherLabelPdf(english(), { voucher(QStringLiteral("1234567890"), voucherName) }, layout,
                VoucherLabelSize { 89, 36 }, wifiName, kJoin)));
        // In the rows that embed, every line from fonts() has to name a NotoSans face and end with
        // the "yes" flag.
        QCOMPARE(pdf.anyFontEmbedded(), embedded);
        if (embedded) {
            for (const QString& font : pdf.fonts())
                QVERIFY2(font.startsWith(QLatin1String("NotoSans")) && font.endsWith(QLatin1String(" yes")),
                    qPrintable(font));
            QVERIFY(pdf.text().contains(wifiName));
        } else {
            QVERIFY(pdf.text().contains(wifiName));
        }
    }

    void emptyListsOfLabels()
    {
        if (!PdfTools::available())
            QSKIP("poppler-utils or zbar-tools are not installed");
        // A sheet with no vouchers still produces one page.
        const PdfTools sheet(runTask(buildVoucherSheetPdf(
            english(), {}, VoucherLabelLayout(), VoucherSheetFormat::defaultFormat(), QStringLiteral("Guest"), kJoin)));
        QCOMPARE(sheet.pages(), 1);
        // Individual labels of no vouchers are a document without pages, which no caller builds.
        const QByteArray none = runTask(buildVoucherLabelPdf(
            english(), {}, VoucherLabelLayout(), VoucherLabelSize { 89, 36 }, QStringLiteral("Guest"), kJoin));
        // Only the "%PDF-" header is checked for this document without pages.
        QVERIFY(none.startsWith("%PDF-"));
    }

    void tooLongForAQrCodeFailsTheBuild()
    {
        // 4000 characters of join data are more than a QR symbol can encode, so building the label
        // is expected to throw.
        const QString huge(4000, u'x');
        QVERIFY_THROWS_EXCEPTION(std::exception,
            runTask(buildVoucherLabelPdf(english(), vouchers(1), VoucherLabelLayout(), VoucherLabelSize { 89, 36 },
                QStringLiteral("Guest"), QStringLiteral("WIFI:S:") + huge + QStringLiteral(";;"))));
    }
};

QTEST_MAIN(LabelPdfTest)
#include "tst_label_pdf.moc"
