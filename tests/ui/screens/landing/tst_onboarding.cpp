/*
 * Tests the onboarding gate of the connect screen: it reads a stored seen flag, shows only its
 * background until the read returns, then shows the onboarding pages on a first start or the
 * connect landing otherwise. The pages are driven through their next and skip buttons, the
 * horizontal scroll bar and the slide and dot animations, and the flag's write, a failing one
 * included, is watched in the fake settings store. Helpers mount the gate as the screen factory
 * builds it, check the stored flag and count its reads. FirstStart waits at 480×820 until the
 * onboarding screen exists.
 */
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/ui/screenshots.h"
#include "support/ui/shell_profiles.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/root/home_screen.h"
#include "ui/screens/landing/onboarding_gate.h"
#include "ui/screens/landing/onboarding_page_body.h"
#include "ui/screens/landing/onboarding_screen.h"
#include "ui/screens/landing/page_dots.h"
#include "ui/screens/landing/snapping_page_view.h"
#include "ui/screens/landing/tinted_box.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/theme_holder.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace testsupport;

namespace {

// Settings key of the flag that onboarding was seen.
const QString kSeenKey = QStringLiteral("onboarding_seen");

// The connect screen as the screen switch builds it, as the frame's content.
OnboardingGate* mountConnectPage(UiFixture& f)
{
    // Null if the factory's connect page is not an OnboardingGate.
    auto* gate = qobject_cast<OnboardingGate*>(ScreenFactory::standard().connect(f.context()));
    f.frame()->setContent(gate);
    return gate;
}

bool storedSeen(UiFixture& f)
{
    // True only when the stored value is exactly the string true.
    return f.core.settingsValues->values.value(kSeenKey) == QStringLiteral("true");
}

int flagReads(UiFixture& f)
{
    // Counts logged reads of this one key.
    return int(f.core.settingsValues->calls.count(QStringLiteral("read ") + kSeenKey));
}

QString nextCaption(UiFixture& f)
{
    // Assumes the next button exists and is a KitButton.
    return static_cast<KitButton*>(byKey(f.window(), "onboarding-next"))->caption();
}

// A gate of a first start, shown with its pages.
struct FirstStart {
    FirstStart()
    {
        gate = mountConnectPage(f);
        // ready is false if the window fails to show or the pages never appear.
        ready = f.show(QSize(480, 820)) && spinUntil([this] { return gate->onboarding() != nullptr; });
    }
    OnboardingScreen* screen() const { return gate->onboarding(); }
    SnappingPageView* pages() const { return screen()->pageView(); }
    // One page is as wide as the viewport, so the tests scroll in multiples of this width.
    int pageWidth() const { return pages()->viewport()->width(); }

    UiFixture f;
    OnboardingGate* gate;
    bool ready;
};

} // namespace

class OnboardingTest : public QObject {
    Q_OBJECT
private slots:
    void whileTheFlagIsReadOnlyTheBackgroundShows()
    {
        UiFixture f;
        // Closing the fake store's gate keeps the flag read pending.
        f.core.settingsValues->gate.close();
        OnboardingGate* gate = mountConnectPage(f);
        QVERIFY(f.show());
        QVERIFY(spinUntil([&] { return flagReads(f) == 1; }));
        // A short wait so an early switch away from the background would show.
        QTest::qWait(20);
        QVERIFY(!gate->seen());
        QCOMPARE(keysOnScreen(gate), QStringList { "onboarding-gate" });

        f.core.settingsValues->gate.open();
        QVERIFY(spinUntil([&] { return gate->onboarding() != nullptr; }));
        // seen holds false, not an empty optional, once the read returns with no stored flag.
        QCOMPARE(gate->seen(), std::optional<bool>(false));
        QVERIFY(byKey(f.window(), "onboarding-screen"));
    }

    // A failed read leads to the landing, like a stored true, not to the pages.
    void theFlagDecidesBetweenThePagesAndTheLanding_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<bool>("pages");
        QTest::newRow("first start") << QString() << false << true;
        QTest::newRow("seen") << "true" << false << false;
        QTest::newRow("the read fails") << QString() << true << false;
    }
    void theFlagDecidesBetweenThePagesAndTheLanding()
    {
        QFETCH(QString, stored);
        QFETCH(bool, readFails);
        QFETCH(bool, pages);
        UiFixture f;
        // An empty stored value means no entry is inserted at all.
        if (!stored.isEmpty())
            f.core.settingsValues->values.insert(kSeenKey, stored);
        if (readFails)
            f.core.settingsValues->failNext("read", "locked");
        OnboardingGate* gate = mountConnectPage(f);
        QVERIFY(f.show());
        QVERIFY(spinUntil([&] { return gate->seen().has_value(); }));
        QCOMPARE(bool(byKey(f.window(), "onboarding-screen")), pages);
        QCOMPARE(bool(byKey(f.window(), "connect-landing")), !pages);
        // Nothing was written on the way.
        QCOMPARE(storedSeen(f), stored == "true");
    }

    void theNextButtonStepsToTheLastPageAndFinishes()
    {
        FirstStart s;
        QVERIFY(s.ready);
        UiFixture& f = s.f;
        QCOMPARE(s.screen()->pageCount(), 4);
        grabTo(f.window(), "onboarding_page_1");
        // Each tap sets the index at once; the scroll value reaches page × width only after the
        // slide animation stops.
        for (int page = 1; page <= 3; ++page) {
            QCOMPARE(nextCaption(f), QStringLiteral("Next"));
            QVERIFY(tapKey(f.window(), "onboarding-next"));
            QCOMPARE(s.screen()->currentIndex(), page);
            QVERIFY(spinUntil([&] { return s.pages()->animation()->state() == QAbstractAnimation::Stopped; }));
            QCOMPARE(s.pages()->horizontalScrollBar()->value(), page * s.pageWidth());
            QCOMPARE(s.screen()->dots()->current(), page);
            grabTo(f.window(), QStringLiteral("onboarding_page_%1").arg(page + 1));
        }
        // On the fourth page the next button turns into the finish button.
        QVERIFY(s.screen()->isLast());
        QCOMPARE(nextCaption(f), QStringLiteral("Get started"));

        QVERIFY(tapKey(f.window(), "onboarding-next"));
        // At once, before the flag is stored.
        QVERIFY(byKey(f.window(), "connect-landing"));
        QVERIFY(!byKey(f.window(), "onboarding-screen"));
        // The flag is stored afterwards, in the background.
        QVERIFY(spinUntil([&] { return storedSeen(f); }));
    }

    void skipFinishesFromTheFirstPageAndTheNextStartGoesToTheLanding()
    {
        FirstStart s;
        QVERIFY(s.ready);
        UiFixture& f = s.f;
        QCOMPARE(static_cast<KitButton*>(byKey(f.window(), "onboarding-skip"))->caption(), QStringLiteral("Skip"));
        QVERIFY(tapKey(f.window(), "onboarding-skip"));
        QVERIFY(byKey(f.window(), "connect-landing"));
        QVERIFY(spinUntil([&] { return storedSeen(f); }));
        grabTo(f.window(), "connect_landing_after_onboarding");

        // A new gate on the same fixture reads the stored true and skips the pages.
        OnboardingGate* again = mountConnectPage(f);
        QVERIFY(spinUntil([&] { return again->seen().has_value(); }));
        QCOMPARE(again->seen(), std::optional<bool>(true));
        QVERIFY(!byKey(f.window(), "onboarding-screen"));
    }

    void aFailedWriteIsIgnoredAndThePagesComeAgain()
    {
        FirstStart s;
        QVERIFY(s.ready);
        UiFixture& f = s.f;
        // The next write fails; ignoreMessage also makes the test fail if the expected warning is
        // not emitted.
        f.core.settingsValues->failNext("write", "disk full");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^storing that onboarding was seen failed"));
        QVERIFY(tapKey(f.window(), "onboarding-skip"));
        QVERIFY(byKey(f.window(), "connect-landing"));
        // Waits for the write attempt itself, since the stored value never changes.
        QVERIFY(spinUntil(
            [&] { return f.core.settingsValues->calls.contains(QStringLiteral("write ") + kSeenKey + "=true"); }));
        QTest::qWait(20);
        // The landing stays after the failed write, and nothing was stored.
        QVERIFY(byKey(f.window(), "connect-landing"));
        QVERIFY(!storedSeen(f));

        // With nothing stored, a new gate shows the pages again.
        OnboardingGate* again = mountConnectPage(f);
        QVERIFY(spinUntil([&] { return again->onboarding() != nullptr; }));
    }

    void theScrollPositionDecidesThePageBothWays()
    {
        FirstStart s;
        QVERIFY(s.ready);
        UiFixture& f = s.f;
        QScrollBar* bar = s.pages()->horizontalScrollBar();
        const int width = s.pageWidth();
        QVERIFY(width > 0);

        // Past the middle of the last page's way in, it is the current one.
        bar->setValue(2 * width + width / 2 + 1);
        QCOMPARE(s.screen()->currentIndex(), 3);
        QCOMPARE(nextCaption(f), QStringLiteral("Get started"));
        PageDots* dots = s.screen()->dots();
        QCOMPARE(dots->current(), 3);
        // Halfway in time, both dots are on their way.
        dots->animation()->setCurrentTime(100);
        QVERIFY(dots->dotWidth(3) > PageDots::kDotWidth && dots->dotWidth(3) < PageDots::kCurrentWidth);
        QVERIFY(dots->dotWidth(0) > PageDots::kDotWidth && dots->dotWidth(0) < PageDots::kCurrentWidth);
        // At the end of the animation the new current dot has the full current width and the
        // primary colour, and the old one is back to the plain dot width.
        dots->animation()->setCurrentTime(PageDots::kDurationMs);
        QCOMPARE(dots->dotWidth(3), qreal(PageDots::kCurrentWidth));
        QCOMPARE(dots->dotWidth(0), qreal(PageDots::kDotWidth));
        QCOMPARE(dots->dotColor(3), ThemeHolder::of(dots).primary);
        QVERIFY(dots->dotColor(0) != ThemeHolder::of(dots).primary);

        // Back short of the middle: the third page again.
        bar->setValue(2 * width + width / 2 - 1);
        QCOMPARE(s.screen()->currentIndex(), 2);
        QCOMPARE(nextCaption(f), QStringLiteral("Next"));
        QCOMPARE(dots->current(), 2);
        // Going back swaps the dots the other way: the third grows to full width and the fourth
        // shrinks.
        dots->animation()->setCurrentTime(PageDots::kDurationMs);
        QCOMPARE(dots->dotWidth(2), qreal(PageDots::kCurrentWidth));
        QCOMPARE(dots->dotWidth(3), qreal(PageDots::kDotWidth));
    }

    void nextSlidesOverThreeHundredMillisecondsEasingOut()
    {
        FirstStart s;
        QVERIFY(s.ready);
        QScrollBar* bar = s.pages()->horizontalScrollBar();
        const int width = s.pageWidth();
        QVERIFY(tapKey(s.f.window(), "onboarding-next"));
        QPropertyAnimation* slide = s.pages()->animation();
        // The slide lasts 300 ms with an OutCubic curve.
        QCOMPARE(slide->duration(), 300);
        QCOMPARE(slide->easingCurve().type(), QEasingCurve::OutCubic);
        slide->setCurrentTime(150);
        // Ease-out cubic is seven eighths of the way at half the time.
        QVERIFY(qAbs(bar->value() - 0.875 * width) <= 1);
        // The index is already 1 in the middle of the slide and stays 1 at its end.
        QCOMPARE(s.screen()->currentIndex(), 1);
        slide->setCurrentTime(300);
        QCOMPARE(bar->value(), width);
        QCOMPARE(s.screen()->currentIndex(), 1);
    }

    void aResizeKeepsTheCurrentPageInView()
    {
        FirstStart s;
        QVERIFY(s.ready);
        s.pages()->horizontalScrollBar()->setValue(2 * s.pageWidth());
        QCOMPARE(s.screen()->currentIndex(), 2);
        // Shrinking the window narrows every page; the scroll value must follow so the third page
        // stays aligned at 2 × the new width.
        s.f.window()->resize(QSize(420, 700));
        QVERIFY(spinUntil([&] { return s.pageWidth() < 420; }));
        QCOMPARE(s.screen()->currentIndex(), 2);
        QCOMPARE(s.pages()->horizontalScrollBar()->value(), 2 * s.pageWidth());
        for (int i = 0; i < s.pages()->count(); ++i)
            QCOMPARE(s.pages()->page(i)->width(), s.pageWidth());
    }

    // At the default show size each page's own vertical scroll range must reach zero; the failure
    // message names the page and how far it scrolls.
    void everyPageFitsTheDefaultWindowWithoutScrolling()
    {
        UiFixture f;
        OnboardingGate* gate = mountConnectPage(f);
        QVERIFY(f.show());
        QVERIFY(spinUntil([&] { return gate->onboarding() != nullptr; }));
        SnappingPageView* pages = gate->onboarding()->pageView();
        for (int i = 0; i < pages->count(); ++i) {
            // Each page is a QScrollArea of its own.
            auto* page = qobject_cast<QScrollArea*>(pages->page(i));
            QVERIFY(page);
            QVERIFY2(spinUntil([&] { return page->verticalScrollBar()->maximum() == 0; }),
                qPrintable(QStringLiteral("page %1 scrolls by %2").arg(i + 1).arg(page->verticalScrollBar()->maximum())));
        }
    }

    void onlyTheThirdPageHasStepsAndTheProxyNote()
    {
        FirstStart s;
        QVERIFY(s.ready);
        // Titles and art keys of the four pages, in order.
        const QStringList titles { "Guest WiFi in seconds", "Why a UniFi controller?", "API key or proxy token",
            "Share, track, revoke" };
        const QStringList scenes { "setup-art-voucher", "setup-art-controller", "setup-art-proxy",
            "setup-art-sharing" };
        for (int i = 0; i < 4; ++i) {
            QWidget* page = s.pages()->page(i);
            QCOMPARE(page->findChild<KitLabel*>("onboarding-title")->text(), titles.at(i));
            QVERIFY(page->findChild<QWidget*>(scenes.at(i)));
            QCOMPARE(page->findChild<QWidget*>(scenes.at(i))->height(), OnboardingPageBody::kArtHeight);
            const QList<StepNumber*> steps = page->findChildren<StepNumber*>();
            QWidget* note = page->findChild<QWidget*>("onboarding-proxy-note");
            // Pages other than the third have neither steps nor a note.
            if (i != 2) {
                QVERIFY(steps.isEmpty());
                QVERIFY(!note);
                continue;
            }
            // The third page has three steps numbered 1 to 3 in order, and its note is a
            // TintedBox.
            QCOMPARE(steps.size(), 3);
            for (int n = 0; n < 3; ++n)
                QCOMPARE(steps.at(n)->number(), n + 1);
            QVERIFY(page->findChild<QWidget*>("onboarding-step-1"));
            QVERIFY(note);
            QVERIFY(qobject_cast<TintedBox*>(note));
        }
    }

    void theVideoLinkOpensTheHowItWorksPage()
    {
        FirstStart s;
        QVERIFY(s.ready);
        QCOMPARE(static_cast<KitButton*>(byKey(s.f.window(), "onboarding-video-link"))->caption(),
            QStringLiteral("Watch it in action"));
        QVERIFY(tapKey(s.f.window(), "onboarding-video-link"));
        QVERIFY(spinUntil([&] { return !s.f.urlLauncher->opened.isEmpty(); }));
        // Exactly one URL was opened.
        QCOMPARE(s.f.urlLauncher->opened, QList<QUrl> { QUrl("https://tessevo.app/how-it-works") });
        // The pages stay.
        QVERIFY(byKey(s.f.window(), "onboarding-screen"));
    }

    void aLanguageChangeRenamesTheOpenPages()
    {
        FirstStart s;
        QVERIFY(s.ready);
        // Moving to the last page first checks that the index survives the language change and the
        // caption becomes the localized start text.
        s.pages()->horizontalScrollBar()->setValue(3 * s.pageWidth());
        s.f.localization.setLocale(AppLocale(QStringLiteral("de")));
        QCOMPARE(s.screen()->currentIndex(), 3);
        QCOMPARE(nextCaption(s.f), s.f.context().l10n().onboardingStart());
        QCOMPARE(s.pages()->page(0)->findChild<KitLabel*>("onboarding-title")->text(),
            s.f.context().l10n().onboarding1Title());
        // Guards against the German titles falling back to English, which would let the checks
        // above pass without a change.
        QVERIFY(s.f.context().l10n().onboarding1Title() != QStringLiteral("Guest WiFi in seconds"));
    }

    void enteringTheConnectScreenAgainReadsTheFlagAgain()
    {
        UiFixture f;
        f.core.settingsValues->values.insert(kSeenKey, "true");
        // A full home screen with the flag already true, so the gate goes straight to the landing.
        auto* screen = new HomeScreen(f.context(), ScreenFactory::standard());
        f.frame()->setContent(screen);
        QVERIFY(f.show());
        QVERIFY(spinUntil([&] { return byKey(f.window(), "connect-landing") != nullptr; }));
        // QPointer turns null once the first gate is deleted.
        QPointer<QWidget> first = screen->page();
        QVERIFY(qobject_cast<OnboardingGate*>(first));
        QCOMPARE(flagReads(f), 1);

        // Connecting replaces the page, and the first gate is deleted.
        QVERIFY(connectFirst(f));
        QVERIFY(spinUntil([&] { return first.isNull(); }));
        f.app().disconnect();
        QVERIFY(spinUntil([&] { return byKey(f.window(), "connect-landing") != nullptr; }));
        QVERIFY(qobject_cast<OnboardingGate*>(screen->page()));
        // Coming back builds a new gate, which reads the flag a second time instead of reusing the
        // first answer.
        QCOMPARE(flagReads(f), 2);
    }
};

QTEST_MAIN(OnboardingTest)
#include "tst_onboarding.moc"
