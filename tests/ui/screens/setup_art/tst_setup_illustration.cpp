/*
 * Checks that SetupIllustration, given a scene and a height, fills the width of its layout,
 * reports its scene and object key, places a 3:2 picture rectangle centred in its box, and paints
 * only inside that rectangle. Each data row pairs a scene with a box size and the expected key.
 * The test first loads the scene's SVG resource to confirm its 240×160 view box, then lays the
 * widget out in a host, checks the geometry and renders it into a transparent image to measure
 * what was painted. A separate test checks that every scene takes no focus, has no accessible name
 * and lets mouse events through.
 */
#include "support/ui/screenshots.h"
#include "ui/screens/setup_art/setup_illustration.h"

#include <QImage>
#include <QSvgRenderer>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Every set-up picture is drawn on a 3:2 canvas.
constexpr qreal kAspect = 240.0 / 160.0;

// The bounding box of the pixels the picture painted (the box itself is transparent).
QRect paintedBounds(const QImage& image)
{
    // A default QRect is null, and uniting it with a pixel gives that pixel, so the first painted
    // pixel starts the box. With no painted pixel the box stays empty, which the test rejects.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any non-zero alpha counts, so faint antialiased edges widen the box too.
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

// Lets SetupScene sit in a QTest data column and come back out through QFETCH.
Q_DECLARE_METATYPE(SetupScene)

class SetupIllustrationTest : public QObject {
    Q_OBJECT
private slots:
    void eachSceneDrawsItsPictureCentredInTheBox_data()
    {
        QTest::addColumn<SetupScene>("scene");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QString>("key");
        // A wide box: the height decides the picture's size; a narrow one: the width does.
        QTest::newRow("voucher, wide") << SetupScene::voucher << QSize(480, 188) << "setup-art-voucher";
        // 76 × 1.5 = 114 is far below 480, so the picture is 114×76, centred at x = 240, with its
        // left edge at 183.
        QTest::newRow("controller, wide") << SetupScene::controller << QSize(480, 76) << "setup-art-controller";
        // 188 × 1.5 = 282 is more than 120, so the width decides: a 120×80 picture whose top edge
        // is at (188 − 80) / 2 = 54.
        QTest::newRow("proxy, narrow") << SetupScene::proxy << QSize(120, 188) << "setup-art-proxy";
        QTest::newRow("sharing, wide") << SetupScene::sharing << QSize(600, 150) << "setup-art-sharing";
        QTest::newRow("profile, compact") << SetupScene::profile << QSize(400, 96) << "setup-art-profile";
        QTest::newRow("profile, narrow") << SetupScene::profile << QSize(90, 144) << "setup-art-profile";
    }
    void eachSceneDrawsItsPictureCentredInTheBox()
    {
        QFETCH(SetupScene, scene);
        QFETCH(QSize, box);
        QFETCH(QString, key);

        // The resource name is built from the scene name, and its 240×160 view box is what kAspect
        // assumes.
        QSvgRenderer svg(QStringLiteral(":/illustrations/setup-%1.svg").arg(setupSceneName(scene)));
        QVERIFY(svg.isValid());
        QCOMPARE(svg.viewBoxF().size(), QSizeF(240, 160));

        // Full width of whatever holds it, at the height it was given.
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        // Only the height is fixed here; the width comes from the layout.
        auto* art = new SetupIllustration(scene, box.height());
        layout->addWidget(art);
        // The stretch takes the host's extra 40 pixels, so the widget keeps exactly the height it
        // was given and the size comparison below holds.
        layout->addStretch();
        host.resize(box.width(), box.height() + 40);
        host.show();
        // Geometry is read only after the window is exposed and its layout has run.
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        QCOMPARE(art->objectName(), key);
        QCOMPARE(art->scene(), scene);
        QCOMPARE(art->size(), box);

        const QRectF drawn = art->artRect();
        QVERIFY(qAbs(drawn.width() / drawn.height() - kAspect) < 1e-6);
        // The picture is as wide as the smaller of the box width and what the box height allows at
        // 3:2.
        QVERIFY(qFuzzyCompare(drawn.width(), qMin<qreal>(box.width(), box.height() * kAspect)));
        QVERIFY(qAbs(drawn.center().x() - box.width() / 2.0) < 1e-6);
        QVERIFY(qAbs(drawn.center().y() - box.height() / 2.0) < 1e-6);

        // What is painted lies inside that rectangle and reaches across most of it.
        QImage image(box, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Without DrawWindowBackground no background is filled, so only the picture's own strokes
        // become non-transparent.
        art->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRect painted = paintedBounds(image);
        QVERIFY(!painted.isEmpty());
        // One pixel of slack on each side allows for antialiasing and for a fractional rectangle
        // rounding outward to whole pixels.
        QVERIFY2(drawn.adjusted(-1, -1, 1, 1).contains(QRectF(painted)), "painted outside the picture's rectangle");
        // Requiring 70% in both directions catches a picture drawn too small or crammed into one
        // corner.
        QVERIFY(painted.width() > drawn.width() * 0.7);
        QVERIFY(painted.height() > drawn.height() * 0.7);
        // The box size is part of the name, so the two profile rows save separate screenshots.
        testsupport::saveScreenshot(
            image, QStringLiteral("setup_art_%1_%2x%3").arg(setupSceneName(scene)).arg(box.width()).arg(box.height()));
    }

    void theArtIsDecorationOnly()
    {
        // The checks run for every scene in kSetupScenes, at an arbitrary height.
        for (SetupScene scene : kSetupScenes) {
            SetupIllustration art(scene, 120);
            QCOMPARE(art.focusPolicy(), Qt::NoFocus);
            QVERIFY(art.accessibleName().isEmpty());
            QVERIFY(art.testAttribute(Qt::WA_TransparentForMouseEvents));
        }
    }
};

QTEST_MAIN(SetupIllustrationTest)
#include "tst_setup_illustration.moc"
