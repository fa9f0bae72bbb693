/*
 * Checks the QR helpers. encodeQr builds a code for a string or returns none when the data cannot
 * fit, paintQr draws a code's dark modules into a rectangle, and QrView combines both in a widget.
 * The tests compare qrcodegen::QrCode modules with the pixels of painted images and, where zbarimg
 * is available, with what a scanner decodes.
 */
#include "support/ui/zbar_decode.h"
#include "ui/qr/qr_code.h"
#include "ui/qr/qr_view.h"

#include <QPainter>
#include <QTest>

using namespace testsupport;
using qrcodegen::QrCode;

class QrTest : public QObject {
    Q_OBJECT
private slots:
    void tenDigitsStayAtLevelLInVersion1()
    {
        const std::optional<QrCode> code = encodeQr("4711081500");
        QVERIFY(code);
        QCOMPARE(code->getErrorCorrectionLevel(), QrCode::Ecc::LOW);
        // encodeQr keeps the low error correction level. The next line shows the library's
        // encodeText raising it to HIGH for the same ten digits.
        QCOMPARE(code->getVersion(), 1);
        // What the library would have chosen with its boost on.
        QCOMPARE(QrCode::encodeText("4711081500", QrCode::Ecc::LOW).getErrorCorrectionLevel(), QrCode::Ecc::HIGH);
    }

    void dataOverCapacityGivesNone()
    {
        // 2953 single-byte letters fill a version 40 code, the largest, and one more letter gives
        // none.
        const std::optional<QrCode> largest = encodeQr(QString("a").repeated(2953));
        QVERIFY(largest);
        QCOMPARE(largest->getVersion(), 40);
        QVERIFY(!encodeQr(QString("a").repeated(2954)));
        // Counted in UTF-8 bytes: 1477 two-byte letters are 2954 bytes.
        QVERIFY(!encodeQr(QString("é").repeated(1477)));
    }

    void thePainterFillsExactlyTheDarkModules()
    {
        const QrCode code = *encodeQr("WIFI:T:WPA;S:Lobby;P:secret;;");
        const int module = 4;
        // Each module is 4 px, so the pixel at a module's centre, 2 px in, lies clear of its
        // edges. It must be ink exactly where getModule is dark and white everywhere else.
        QImage image(code.getSize() * module, code.getSize() * module, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintQr(painter, QRectF(image.rect()), code, QColor("#0F172A"));
        painter.end();
        for (int y = 0; y < code.getSize(); ++y) {
            for (int x = 0; x < code.getSize(); ++x) {
                const QRgb centre = image.pixel(x * module + module / 2, y * module + module / 2);
                QCOMPARE(centre, code.getModule(x, y) ? QColor("#0F172A").rgb() : qRgb(255, 255, 255));
            }
        }
    }

    void aViewWithTooMuchDataPaintsNothing()
    {
        QrView view;
        view.setWhiteBackground(true);
        view.setColor(Qt::black);
        // 4000 letters exceed the 2953 that fit, so the view holds no code and, with its white
        // background, grabs as all white.
        view.setData(QString("x").repeated(4000));
        QVERIFY(!view.hasCode());
        view.resize(148, 148);
        const QImage shot = view.grab().toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                QCOMPARE(shot.pixel(x, y), qRgb(255, 255, 255));
        // New data that fits brings the code back.
        view.setData("ABCDE12345");
        QVERIFY(view.hasCode());
    }

    void fractionalModulesLeaveNoSeamsAndScan_data()
    {
        QTest::addColumn<int>("size");
        // The row names give the module width of a 21-module code in the test's area: (148 - 24) /
        // 21 ≈ 5.9, (200 - 24) / 21 ≈ 8.4 and (300 - 24) / 21 ≈ 13.1.
        QTest::newRow("5.9 px modules") << 148;
        QTest::newRow("8.4 px modules") << 200;
        QTest::newRow("13.1 px modules") << 300;
    }
    void fractionalModulesLeaveNoSeamsAndScan()
    {
        QFETCH(int, size);
        const QrCode code = *encodeQr("ABCDE12345");
        const QColor ink("#0F172A");
        // Leaves 12 px of white on every side of the code.
        const QRectF area(12, 12, size - 24, size - 24);
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintQr(painter, area, code, ink);
        painter.end();
        // The finder pattern's solid 3 x 3 centre is one colour throughout, also where its rows
        // and columns meet between pixels.
        const qreal module = area.width() / code.getSize();
        // The finder's centre spans modules 2 to 4. toAlignedRect rounds out to whole pixels and
        // the 1 px inset drops the edge pixels that antialiasing may blend. At 148 px the span of
        // 23.8 to 41.5 becomes pixels 23 to 41, then 24 to 40.
        const QRect centre = QRectF(area.x() + 2 * module, area.y() + 2 * module, 3 * module, 3 * module)
                                 .toAlignedRect()
                                 .adjusted(1, 1, -1, -1);
        for (int y = centre.top(); y <= centre.bottom(); ++y)
            for (int x = centre.left(); x <= centre.right(); ++x)
                QCOMPARE(image.pixel(x, y), ink.rgb());
        const std::optional<QStringList> texts = decodeQrCodes(image);
        if (!texts)
            QSKIP("zbarimg is not installed");
        QCOMPARE(*texts, QStringList { "ABCDE12345" });
    }

    void aScannerReadsTheViewAt148Pixels()
    {
        QrView view;
        view.setWhiteBackground(true);
        view.setColor(QColor("#0F172A"));
        view.setMargin(12);
        view.setData("ABCDE12345");
        view.resize(148, 148);
        // Decoding the grabbed view checks the widget's own painting from data to scan. Without
        // zbarimg the test is skipped.
        const std::optional<QStringList> texts = decodeQrCodes(view.grab().toImage());
        if (!texts)
            QSKIP("zbarimg is not installed");
        QCOMPARE(*texts, QStringList { "ABCDE12345" });
    }
};

QTEST_MAIN(QrTest)
#include "tst_qr.moc"
