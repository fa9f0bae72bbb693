/*
 * Tests the A4 voucher sheet, first through the plan from a4SheetPages and then through the PDF
 * from buildVoucherPdf. The plan tests pass card texts from cards() and a HaruPdfDocument for
 * measuring, and check card rectangles, content origins and QR squares in points. The document
 * tests read pages, metadata, extracted text, font lists and decoded QR symbols through PdfTools,
 * and skip when its tools are missing. everyCardDecodesTheJoinData uses the plan's card rectangles
 * as crop boxes on the built page.
 */
#include "pdf_fixtures.h"
#include "print_kit/haru_pdf_document.h"
#include "support/pdf_tools.h"
#include "support/run_task.h"
#include "support/ui/screenshots.h"
#include "ui/voucher_pdf/a4_sheet_layout.h"
#include "ui/voucher_pdf/voucher_pdf.h"
#include "ui/widgets/app_fonts.h"

#include <QApplication>
#include <QImage>
#include <QTest>

using namespace voucher_pdf;
using namespace pdf_fixtures;
using testsupport::PdfTools;
using testsupport::runTask;

namespace {

// Card i gets the code "12345-" plus i padded to five digits, so card 3 reads "12345-00003"; with
// named false the name is nullopt.
QList<CardTexts> cards(int count, bool named = true)
{
    QList<CardTexts> list;
    for (int i = 0; i < count; ++i)
        list.append({ named ? std::optional<QString>(QStringLiteral("Lobby")) : std::nullopt,
            QStringLiteral("12345-%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Valid for 1 day") });
    return list;
}

// The first line of the text that holds `needle`, or -1.
int lineOf(const QString& text, const QString& needle)
{
    // Lines are split on '\n' only, and the index returned is zero-based.
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(needle))
            return i;
    }
    return -1;
}

} // namespace

class VoucherPdfTest : public QObject {
    Q_OBJECT
private slots:
    // Greek texts embed the bundled fonts, which this program has no app library beside.
    void initTestCase() { app_fonts::useBundledFontDir(QStringLiteral(TESSEVO_APP_FONT_DIR)); }

    void cardsFlowFromTheLeftMargin()
    {
        HaruPdfDocument measure(QDateTime::currentDateTime());
        const QList<A4PagePlan> pages = a4SheetPages(QStringLiteral("Tessevo"), QString(), cards(4), true, measure);
        QCOMPARE(pages.size(), 1);
        const QList<CardPlan>& placed = pages.first().cards;
        QCOMPARE(placed.size(), 4);
        // Cards start at the 28 pt margin and step by 166 pt, the 150 pt width plus 16 pt, so
        // three fit in a row and the fourth wraps to a row 236 pt (220 + 16) lower.
        QCOMPARE(placed[0].card.left(), 28.0);
        QCOMPARE(placed[1].card.left(), 28.0 + 166);
        QCOMPARE(placed[2].card.left(), 28.0 + 332);
        QCOMPARE(placed[3].card.left(), 28.0);
        QCOMPARE(placed[3].card.top(), placed[0].card.top() + 236);
        QCOMPARE(placed[0].card.size(), QSizeF(150, 220));
        // Title (24) and the gap (16) below the top margin.
        QCOMPARE(placed[0].card.top(), 28.0 + 24 + 16);
    }

    void contentStandsAtTheTopOnlyWithAQrCode()
    {
        HaruPdfDocument measure(QDateTime::currentDateTime());
        const CardPlan withQr = a4SheetPages(QStringLiteral("Tessevo"), QString(), cards(1), true, measure)[0].cards[0];
        // With a QR code the content starts 12 pt below the card top, and the 96 pt square is
        // centred horizontally on the card.
        QCOMPARE(withQr.contentOrigin.y(), withQr.card.top() + 12);
        QCOMPARE(withQr.qr->size(), QSizeF(96, 96));
        QCOMPARE(withQr.qr->center().x(), withQr.card.center().x());
        const CardPlan without
            = a4SheetPages(QStringLiteral("Tessevo"), QString(), cards(1), false, measure)[0].cards[0];
        QVERIFY(!without.qr);
        // Without a code the content is centred vertically within the card less 12 pt at the top
        // and the bottom.
        const double above = without.contentOrigin.y() - (without.card.top() + 12);
        const double below = (without.card.bottom() - 12) - (without.contentOrigin.y() + without.content.height);
        QVERIFY(above > 0);
        QVERIFY(std::abs(above - below) < 0.001);
    }

    void pagesOfNine_data()
    {
        QTest::addColumn<int>("vouchers");
        QTest::addColumn<int>("pages");
        QTest::newRow("none: the title page") << 0 << 1;
        // Nine cards fit on a page, so 9 vouchers give one page, 10 give two and 19 give three,
        // and no vouchers still give one page.
        QTest::newRow("nine") << 9 << 1;
        QTest::newRow("ten") << 10 << 2;
        QTest::newRow("nineteen") << 19 << 3;
    }
    void pagesOfNine()
    {
        if (!PdfTools::available())
            QSKIP("poppler-utils or zbar-tools are not installed");
        QFETCH(int, vouchers);
        QFETCH(int, pages);
        const PdfTools pdf(runTask(buildVoucherPdf(english(), pdf_fixtures::vouchers(vouchers), std::nullopt, kJoin)));
        QCOMPARE(pdf.pages(), pages);
        QCOMPARE(pdf.info(QStringLiteral("Title")), QStringLiteral("Tessevo"));
        QVERIFY(pdf.info(QStringLiteral("CreationDate")).has_value());
        QCOMPARE(pdf.info(QStringLiteral("Page size")), QStringLiteral("595.276 x 841.89 pts (A4)"));
    }

    void pageText()
    {
        if (!PdfTools::available())
            QSKIP("poppler-utils or zbar-tools are not installed");
        // The second voucher's name "Voucher" is expected not to appear, and the third has a blank
        // name and no time limit, so only two "Valid for" lines are printed: 1440 minutes reads "1
        // day" and 60 reads "1 hour".
        QList<Voucher> list { voucher(QStringLiteral("1000000001"), QStringLiteral("Room 4"), 1440),
            voucher(QStringLiteral("1000000002"), QStringLiteral("Voucher"), 60),
            voucher(QStringLiteral("1000000003"), QStringLiteral("   "), std::nullopt) };
        const PdfTools pdf(runTask(buildVoucherPdf(english(), list, QStringLiteral("Guest House"), kJoin)));
        const QString text = pdf.text();
        QVERIFY(lineOf(text, QStringLiteral("Tessevo")) >= 0);
        // The "Network: Guest House" line must come after the title.
        QVERIFY(lineOf(text, QStringLiteral("Network: Guest House")) > lineOf(text, QStringLiteral("Tessevo")));
        // Cards alike stand in one row: their codes on one line, in order.
        const QString alike = PdfTools(runTask(buildVoucherPdf(english(), vouchers(3), std::nullopt, kJoin))).text();
        // The codes 1000000001 to 1000000003 print as "10000-00001" and onward, and all three must
        // sit on the same extracted line, left to right.
        const QString row = alike.split(u'\n').value(lineOf(alike, QStringLiteral("10000-00001")));
        QVERIFY(row.indexOf(QStringLiteral("10000-00001")) < row.indexOf(QStringLiteral("10000-00002")));
        QVERIFY(row.indexOf(QStringLiteral("10000-00002")) < row.indexOf(QStringLiteral("10000-00003")));
        QVERIFY(text.contains(QStringLiteral("Room 4")));
        QVERIFY(!text.contains(QStringLiteral("Voucher")));
        QVERIFY(text.contains(QStringLiteral("Valid for 1 day")));
        QVERIFY(text.contains(QStringLiteral("Valid for 1 hour")));
        QCOMPARE(text.count(QStringLiteral("Valid for")), 2);

        const PdfTools unnamed(runTask(buildVoucherPdf(english(), list, QString(), kJoin)));
        // An empty network name leaves out the "Network:" line.
        QVERIFY(!unnamed.text().contains(QStringLiteral("Network:")));
    }

    void fontRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("network");
        QTest::addColumn<bool>("embedded");
        // Rows expect Helvetica, not embedded, while name and network stay within Latin-1; a
        // Greek, Cyrillic or emoji name or network embeds NotoSans, and a Greek code alone does
        // not.
        QTest::newRow("Latin-1 letters") << "Café Straße"
                                         << "1000000001"
                                         << "Lobby" << false;
        QTest::newRow("Greek name") << "Δωμάτιο"
                                    << "1000000001"
                                    << "Lobby" << true;
        QTest::newRow("Cyrillic name") << "Комната"
                                       << "1000000001"
                                       << "Lobby" << true;
        QTest::newRow("Greek network") << "Lobby"
                                       << "1000000001"
                                       << "Ξενία" << true;
        QTest::newRow("codes are not examined") << "Lobby"
                                                << "ΑΒΓΔ"
                                                << "Lobby" << false;
        QTest::newRow("an emoji past the BMP") << "Pool 🏊"
                                               << "1000000001"
                                               << "Lobby" << true;
    }
    void fontRule()
    {
        if (!PdfTools::available())
            QSKIP("poppler-utils or zbar-tools are not installed");
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, network);
        QFETCH(bool, embedded);
        const PdfTools pdf(runTask(buildVoucherPdf(english(), { voucher(code, name, 60) }, network, kJoin)));
        QStringList fonts = pdf.fonts();
        fonts.sort();
        if (embedded) {
            // Embedding gives exactly two fonts, both NotoSans and flagged "yes".
            QCOMPARE(fonts.size(), 2);
            for (const QString& font : fonts)
                QVERIFY2(font.startsWith(QLatin1String("NotoSans")) && font.endsWith(QLatin1String(" yes")),
                    qPrintable(font));
            // The name holding the emoji is not looked for in the extracted text.
            if (!name.contains(QStringLiteral("🏊")))
                QVERIFY(pdf.text().contains(name));
        } else {
            // Otherwise the document uses only the standard Helvetica pair, not embedded.
            QCOMPARE(fonts, (QStringList { QStringLiteral("Helvetica no"), QStringLiteral("Helvetica-Bold no") }));
            QVERIFY(pdf.text().contains(name));
        }
    }

    void everyCardDecodesTheJoinData()
    {
        if (!PdfTools::available())
            QSKIP("poppler-utils or zbar-tools are not installed");
        const QByteArray bytes = runTask(buildVoucherPdf(english(), vouchers(9), QStringLiteral("Guest House"), kJoin));
        const PdfTools pdf(bytes);
        HaruPdfDocument measure(QDateTime::currentDateTime());
        // The plan is built with the same title and network line as the document, so its card
        // rectangles can serve as crop boxes on the drawn page.
        const A4PagePlan page = a4SheetPages(
            QStringLiteral("Tessevo"), QStringLiteral("Network: Guest House"), cards(9), true, measure)[0];
        for (const CardPlan& card : page.cards)
            QCOMPARE(pdf.decodeQr(1, card.card), QStringList { kJoin });
        const PdfTools plain(runTask(buildVoucherPdf(english(), vouchers(1), std::nullopt, std::nullopt)));
        // A document without join data decodes nothing in the first card.
        QCOMPARE(plain.decodeQr(1, page.cards[0].card), QStringList());
        QImage shown;
        shown.loadFromData(pdf.png(1), "PNG");
        testsupport::saveScreenshot(shown, QStringLiteral("a4-sheet"));
    }
};

QTEST_MAIN(VoucherPdfTest)
#include "tst_voucher_pdf.moc"
