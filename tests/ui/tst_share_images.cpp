/*
 * Qt Test cases for the PNG share cards of vouchers and WiFi networks, built with English
 * localizations and decoded back to QImage for checks. Pixel probes check the size, the background
 * gradient, the white card with rounded corners, and where dark ink falls with and without a QR
 * code. The QR content is read back with zbar when it is installed, and the text fitting is
 * checked through the card_text helpers. Saving goes through the fixture's fake save dialog. One
 * UiFixture lives for the whole class, because it registers the fonts the cards draw with.
 */
#include "l10n/locale_lookup.h"
#include "support/run_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_fixture.h"
#include "support/ui/zbar_decode.h"
#include "ui/share/share_actions.h"
#include "ui/share_images/card_text.h"
#include "ui/share_images/share_cards.h"
#include "ui/widgets/app_fonts.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

AppLocalizations english()
{
    return lookupAppLocalizations(AppLocale(QStringLiteral("en")));
}

Voucher voucher(const QString& code, std::optional<QString> name = std::nullopt)
{
    Voucher v;
    v.id = QStringLiteral("v1");
    v.code = code;
    v.name = std::move(name);
    // 1440 minutes gives every voucher built here a time limit.
    v.timeLimitMinutes = 1440;
    return v;
}

WifiNetwork network(const QString& name, std::optional<QString> password)
{
    WifiNetwork n;
    n.id = name;
    n.name = name;
    n.password = std::move(password);
    return n;
}

QImage decoded(const QByteArray& png)
{
    return QImage::fromData(png, "PNG");
}

bool near(QRgb pixel, QColor expected, int tolerance = 2)
{
    // Compares red, green and blue, each within the tolerance, 2 by default; alpha is not checked.
    return qAbs(qRed(pixel) - expected.red()) <= tolerance && qAbs(qGreen(pixel) - expected.green()) <= tolerance
        && qAbs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// Pixels of the dark ink (#0F172A, also antialiased) inside the rectangle.
bool isInk(QRgb pixel)
{
    return qRed(pixel) < 90 && qGreen(pixel) < 90 && qBlue(pixel) < 110;
}
// QRect's bottom() and right() are inclusive, so the loops count every pixel of the area, edges
// included.
int inkIn(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isInk(image.pixel(x, y));
    return count;
}
// Scans one-pixel rows from the top and returns the first row with any ink, or -1 if there is
// none.
int firstInkRow(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        if (inkIn(image, QRect(area.left(), y, area.width(), 1)) > 0)
            return y;
    return -1;
}

} // namespace

class ShareImagesTest : public QObject {
    Q_OBJECT
private:
    // The fixture registers the bundled fonts the cards draw with.
    UiFixture* m_fixture = nullptr;

private slots:
    void initTestCase() { m_fixture = new UiFixture; }
    void cleanupTestCase() { delete m_fixture; }

    void bothCardsArePngsOfTheCardsSize()
    {
        for (const QByteArray& png : { buildVoucherImage(english(), voucher("4711081500", "Lobby")),
                 buildWifiImage(english(), network("Guest", "pw12345")) }) {
            // Every PNG file starts with this eight-byte signature.
            QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
            QCOMPARE(decoded(png).size(), QSize(800, 1000));
        }
    }

    void theBackgroundGradientAndTheWhiteCard()
    {
        const QImage card = decoded(buildVoucherImage(english(), voucher("4711081500")));
        // The top and bottom rows of the middle column hold the two ends of the gradient; x 10
        // lies outside the card.
        QVERIFY(near(card.pixel(400, 0), QColor("#3B82F6")));
        QVERIFY(near(card.pixel(400, 999), QColor("#1E3A8A")));
        QVERIFY(card.pixel(10, 500) != qRgb(255, 255, 255));
        // White inside the card, to its straight edges.
        for (const QPoint p :
            { QPoint(91, 500), QPoint(708, 500), QPoint(400, 151), QPoint(400, 848), QPoint(100, 190) })
            QCOMPARE(card.pixel(p), qRgb(255, 255, 255));
        // The corners are rounded with a radius of 36: the corner point itself is the gradient,
        // a point 36 px in along both edges is white.
        QVERIFY(card.pixel(92, 152) != qRgb(255, 255, 255));
        QVERIFY(card.pixel(707, 847) != qRgb(255, 255, 255));
        QCOMPARE(card.pixel(90 + 36, 150 + 2), qRgb(255, 255, 255));
        QCOMPARE(card.pixel(90 + 2, 150 + 36), qRgb(255, 255, 255));
    }

    void aScannerReadsTheVoucherCodeWithoutItsDash()
    {
        const std::optional<QStringList> texts
            = decodeQrCodes(decoded(buildVoucherImage(english(), voucher("4711081500", "Lobby"))));
        // decodeQrCodes gives nullopt when zbarimg is missing, and the test is skipped rather than
        // failed.
        if (!texts)
            QSKIP("zbarimg is not installed");
        // The share text shows the code as 12345-67890, but the QR code must hold the plain ten
        // digits.
        QCOMPARE(*texts, QStringList { "4711081500" });
    }

    void aScannerReadsTheJoinTextOfTheWifiCard()
    {
        // The name and password hold ; " : and \, which the join text has to escape; comparing
        // with joinQrData checks that escaping survives a scan.
        const WifiNetwork guest = network("Guest; \"5G\"", "pa:ss\\word");
        const std::optional<QStringList> texts = decodeQrCodes(decoded(buildWifiImage(english(), guest)));
        if (!texts)
            QSKIP("zbarimg is not installed");
        QCOMPARE(*texts, QStringList { *guest.joinQrData() });
    }

    void withoutAQrTextThereIsNoCode()
    {
        // An empty code: nothing dark where the code would be.
        const QImage noCode = decoded(buildVoucherImage(english(), voucher(QString())));
        // The 360 px square at (220, 224) is where the voucher's code would stand.
        QCOMPARE(inkIn(noCode, QRect(220, 224, 360, 360)), 0);
        // A blank network name gives no join data: no code, and the password moves up to y 264.
        const QImage noJoin = decoded(buildWifiImage(english(), network("  ", "pw12345")));
        QCOMPARE(inkIn(noJoin, QRect(220, 330, 360, 300)), 0);
        const int top = firstInkRow(noJoin, QRect(130, 240, 540, 100));
        // Ink starts a little below y 264 because of the space above the glyphs, hence the range
        // 264 to 280.
        QVERIFY2(top >= 264 && top <= 280, qPrintable(QString::number(top)));
        // With join data the code is there and the password stands below it, at y 704.
        const QImage joined = decoded(buildWifiImage(english(), network("Guest", "pw12345")));
        // More than 10000 ink pixels in the square means a code is drawn there.
        QVERIFY(inkIn(joined, QRect(220, 264, 360, 360)) > 10000);
        const int below = firstInkRow(joined, QRect(130, 690, 540, 60));
        QVERIFY2(below >= 704 && below <= 720, qPrintable(QString::number(below)));
    }

    void aLongPasswordShrinksToItsMaximumHeight()
    {
        // 34 and 110 are the starting size and the height limit that the checks below use.
        const CardTextStyle style { QColor("#0F172A"), QFont::ExtraBold, 34, 2, 110 };
        const auto heightAt = [&](const QString& text, int size) {
            // Measures the wrapped height at width 540 in the font the card would pick for this
            // text at that size.
            return card_text::heightOf(text, card_text::fontFor(text, style, size), 540);
        };
        const QString shortOne = "pw12345";
        // A short password fits at the starting size, so nothing shrinks.
        QCOMPARE(card_text::fittedPixelSize(shortOne, 540, style), 34);

        const QString longOne = QString("correct horse battery staple ").repeated(6);
        const int size = card_text::fittedPixelSize(longOne, 540, style);
        QVERIFY(size < 34 && size > card_text::kMinPixelSize);
        QVERIFY(heightAt(longOne, size) <= 110);
        QVERIFY(heightAt(longOne, size + 1) > 110); // one step at a time: the largest that fits

        // A password has no spaces: it wraps inside the word, and so shrinks too.
        const QString oneWord = QString("Xy7").repeated(20);
        const int wordSize = card_text::fittedPixelSize(oneWord, 540, style);
        QVERIFY(wordSize < 34);
        QVERIFY(heightAt(oneWord, wordSize) <= 110);

        const QString huge = QString("x").repeated(2000);
        // Fitting stops at kMinPixelSize even though the text is still taller than 110 there.
        QCOMPARE(card_text::fittedPixelSize(huge, 540, style), card_text::kMinPixelSize);
        QVERIFY(heightAt(huge, card_text::kMinPixelSize) > 110); // drawn at 10 px even so
    }

    void greekTextIsSetInNotoSans()
    {
        // Greek letters, even a single Ω in Latin text, select Noto Sans; Cyrillic and Latin keep
        // the application font.
        QCOMPARE(card_text::familyFor("Ξενοδοχείο"), QString(app_fonts::kNotoSansFamily));
        QCOMPARE(card_text::familyFor("Wifi Ω"), QString(app_fonts::kNotoSansFamily));
        QCOMPARE(card_text::familyFor("Гостиница"), QGuiApplication::font().family());
        QCOMPARE(card_text::familyFor("Lobby"), QGuiApplication::font().family());
    }

    void savingACardSuggestsItsNameAndWritesThePng()
    {
        UiFixture& f = *m_fixture;
        QTemporaryDir dir;
        // The fixture is shared across tests, so old names are cleared; the answers are used in
        // order, v.png for the voucher, then w.png for the card.
        f.saveDialog->suggestedNames.clear();
        f.saveDialog->answers
            = { FakeSaveDialog::path(dir.filePath("v.png")), FakeSaveDialog::path(dir.filePath("w.png")) };
        const Voucher v = voucher("4711081500");
        const WifiNetwork w = network("Guest WiFi 5G!", "pw12345");
        runTask(shareVoucherImage(f.frame()->content(), v));
        runTask(shareWifiImage(f.frame()->content(), w));
        // The voucher code goes into the name unchanged; the WiFi name is lower-cased, spaces
        // become dashes and the "!" is dropped.
        QCOMPARE(f.saveDialog->suggestedNames, (QStringList { "voucher-4711081500.png", "wifi-guest-wifi-5g.png" }));
        QFile saved(dir.filePath("v.png"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The saved bytes must equal a fresh build, so a card for the same input is built the same
        // way each time.
        QCOMPARE(saved.readAll(), buildVoucherImage(english(), v));
        QFile savedWifi(dir.filePath("w.png"));
        QVERIFY(savedWifi.open(QIODevice::ReadOnly));
        QCOMPARE(savedWifi.readAll(), buildWifiImage(english(), w));
    }

    void screenshotsOfBothCards()
    {
        Voucher named = voucher("4711081500", "Lobby bar");
        WifiNetwork greek
            = network("Ξενοδοχείο Guest", "correct-horse-battery-staple-and-more-words-in-one-long-password");
        for (const auto& [name, png] :
            { std::pair { QString("share-card-voucher"), buildVoucherImage(english(), named) },
                std::pair { QString("share-card-wifi"), buildWifiImage(english(), greek) } }) {
            // Each card is shown at its full 800x1000 size in a label and grabbed to a file.
            QLabel label;
            label.setPixmap(QPixmap::fromImage(decoded(png)));
            label.resize(800, 1000);
            QVERIFY(QFile::exists(grabTo(&label, name)));
        }
    }

    void aPasswordTooLongForAnyQrCodeFailsTheCard()
    {
        // 3000 characters are too many for any QR code, so the build throws ShareCardError.
        QVERIFY_THROWS_EXCEPTION(
            ShareCardError, buildWifiImage(english(), network("Guest", QString("p").repeated(3000))));
    }
};

QTEST_MAIN(ShareImagesTest)
#include "tst_share_images.moc"
