/*
 * Drives the splash screen's animation by hand to exact milliseconds and checks what the user can
 * see and press at each moment. SplashFixture puts a SplashScreen into a UiFixture's frame and
 * steps its animation through a SteppingAnimationDriver, so each time is reached without waiting.
 * The tests pin the timeline: the logo fades and scales in, the screen behind mounts at 1350 ms
 * while an overlay still covers it, and the overlay's exit ends at 1850 ms. Reduced motion, the
 * curve values at the edges of each phase, and screenshots in both themes are covered too.
 */
#include "support/ui/screenshots.h"
#include "support/ui/stepping_animation_driver.h"
#include "support/ui/test_screens.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/root/home_screen.h"
#include "ui/root/splash_screen.h"
#include "ui/widgets/theme_holder.h"

#include <QPointer>
#include <QTest>
#include <QVariantAnimation>

using namespace testsupport;

namespace {

struct SplashFixture {
    explicit SplashFixture(bool reducedMotion = false)
    {
        // Members are built in declaration order before this body runs, so the fixture and the
        // screen factory already exist here.
        splash = new SplashScreen(f.context(), screens.factory(), reducedMotion);
        f.frame()->setContent(splash);
    }

    // Times count from the animation's start and are not added to the last step, so at(1350) after
    // at(1349) moves one millisecond.
    void at(int milliseconds) { driver.advanceTo(splash->animation(), milliseconds); }
    // What a press at the window's centre lands on.
    QWidget* underCentre() const
    {
        QWidget* central = f.window()->centralWidget();
        return central->childAt(central->rect().center());
    }

    SteppingAnimationDriver driver;
    UiFixture f;
    TestScreens screens;
    SplashScreen* splash;
};

} // namespace

class SplashTest : public QObject {
    Q_OBJECT
private slots:
    void theScreenMountsAt1350msAndPressesThenPassThrough()
    {
        SplashFixture s;
        QVERIFY(s.f.show());
        s.at(1349);
        QCOMPARE(s.splash->animation()->currentTime(), 1349);
        QVERIFY(!s.splash->isMounted());
        QVERIFY(!s.splash->screenSwitch());
        // Before the mount the overlay is the widget at the centre, so the click below lands on it
        // and the screen beneath counts no press.
        QCOMPARE(s.underCentre(), s.splash->overlay());
        QTest::mouseClick(s.f.window()->windowHandle(), Qt::LeftButton, {}, s.f.window()->rect().center());
        QCOMPARE(s.screens.presses, 0);

        s.at(1350);
        QVERIFY(s.splash->isMounted());
        QVERIFY(s.splash->overlay() && s.splash->overlay()->isVisible());
        // From 1350 ms the overlay stays visible with its exit still at zero, yet the tap reaches
        // the mounted screen's control.
        QVERIFY(s.splash->exit() == 0.0);
        QVERIFY(tapKey(s.f.window(), "test-connect"));
        QCOMPARE(s.screens.presses, 1);

        s.at(1849);
        QVERIFY(s.splash->overlay());
        QVERIFY(!s.splash->isDone());
        // The exit lasts 500 ms: the overlay is still there at 1849 and gone at 1850.
        s.at(1850);
        QVERIFY(s.splash->isDone());
        QVERIFY(!s.splash->overlay());
        QVERIFY(byKey(s.f.window(), "test-connect"));
    }

    void underReducedMotionTheLogoShowsAtOnceAndTheOverlayGoesAtTheMount()
    {
        SplashFixture s(true);
        QVERIFY(s.f.show());
        // Under reduced motion the logo is fully opaque and at full size from the first frame, and
        // the overlay leaves at the mount instead of after an exit.
        s.at(0);
        QCOMPARE(s.splash->fade(), 1.0);
        QCOMPARE(s.splash->scale(), 1.0);
        s.at(1349);
        QVERIFY(s.splash->overlay());
        s.at(1350);
        QVERIFY(s.splash->isMounted());
        QVERIFY(!s.splash->overlay());
        QVERIFY(tapKey(s.f.window(), "test-connect"));
        QCOMPARE(s.screens.presses, 1);
    }

    void theLogoFollowsItsCurves_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<double>("fadeLow");
        QTest::addColumn<double>("fadeHigh");
        QTest::addColumn<double>("scaleLow");
        QTest::addColumn<double>("scaleHigh");
        QTest::addColumn<double>("exit");
        // Curve values are checked inside low and high bounds rather than for exact points. The
        // pairs 742/743 and 877/878 fall on each side of the moments the logo becomes opaque and
        // reaches full size, and the logo starts at 0.82 of its size.
        QTest::newRow("start") << 0 << 0.0 << 0.0 << 0.82 << 0.82 << 0.0;
        QTest::newRow("fading in") << 300 << 0.3 << 0.99 << 0.9 << 1.1 << 0.0;
        // The overshoot of ease-out-back lies above the settled size.
        QTest::newRow("overshooting") << 600 << 0.9 << 0.9999 << 1.0001 << 1.1 << 0.0;
        QTest::newRow("just before opaque") << 742 << 0.99 << 0.999999 << 1.0 << 1.1 << 0.0;
        QTest::newRow("opaque") << 743 << 1.0 << 1.0 << 1.0 << 1.1 << 0.0;
        QTest::newRow("just before full size") << 877 << 1.0 << 1.0 << 1.00000001 << 1.01 << 0.0;
        QTest::newRow("full size") << 878 << 1.0 << 1.0 << 1.0 << 1.0 << 0.0;
        QTest::newRow("mount") << 1350 << 1.0 << 1.0 << 1.0 << 1.0 << 0.0;
        QTest::newRow("gone") << 1850 << 1.0 << 1.0 << 1.0 << 1.0 << 1.0;
    }
    // The window is never shown here; only the animation's values are read after the step.
    void theLogoFollowsItsCurves()
    {
        QFETCH(int, ms);
        QFETCH(double, fadeLow);
        QFETCH(double, fadeHigh);
        QFETCH(double, scaleLow);
        QFETCH(double, scaleHigh);
        QFETCH(double, exit);
        SplashFixture s;
        s.at(ms);
        QCOMPARE(s.splash->animation()->currentTime(), ms);
        // On failure the actual value is printed with 12 significant digits.
        QVERIFY2(s.splash->fade() >= fadeLow && s.splash->fade() <= fadeHigh,
            qPrintable(QString::number(s.splash->fade(), 'g', 12)));
        QVERIFY2(s.splash->scale() >= scaleLow && s.splash->scale() <= scaleHigh,
            qPrintable(QString::number(s.splash->scale(), 'g', 12)));
        QCOMPARE(s.splash->exit(), exit);
    }

    void screenshots()
    {
        // The theme is set before the window is shown. The three times catch the start, the opaque
        // logo at 800 ms, and the exit after the mount at 1400 ms.
        for (const bool dark : { false, true }) {
            SplashFixture s;
            s.f.context().theme().setTheme(dark ? Theme::dark() : Theme::light());
            QVERIFY(s.f.show(QSize(720, 560)));
            for (const int ms : { 0, 800, 1400 }) {
                s.at(ms);
                // Files are named by theme and time, for example splash-dark-800ms.
                grabAsShown(s.f.window(), QStringLiteral("splash-%1-%2ms").arg(dark ? "dark" : "light").arg(ms));
            }
        }
    }
};

QTEST_MAIN(SplashTest)
#include "tst_splash.moc"
