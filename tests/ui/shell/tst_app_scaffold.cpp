/*
 * Checks how AppScaffold picks between a desktop shell and a narrow layout around a child built by
 * a factory, with an optional bottom navigation bar. Each test builds the scaffold through
 * Scaffolded, shows the fixture window at a given size, then finds widgets by object key and
 * compares them with expected values. The built counter records every call of the child factory,
 * so a rebuild after a layout switch or after closing the settings shows up as a higher count.
 * Settings are opened and closed through the app controller: the narrow layout cross-fades between
 * bodies, while the desktop swaps them in place.
 */
#include "support/spin_until.h"
#include "support/ui/shell_profiles.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/shell/app_scaffold.h"
#include "ui/shell/body_cross_fade.h"
#include "ui/shell/brand_header.h"
#include "ui/shell/console_switcher_chip.h"
#include "ui/shell/narrow_layout.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/toolkit_texts.h"

#include <QPointer>
#include <QTest>

using namespace testsupport;

namespace {

// A proxy whose managed profile "Front desk" uses the reception interface.
QByteArray receptionConfiguration(const QStringList& scopes = allVoucherScopes)
{
    QByteArray json = proxyConfigurationJson({ "a" }, scopes, QStringLiteral("a"));
    // QByteArray::replace matches the exact byte sequence, so the generated JSON must contain this
    // spelling without spaces for the profile to switch to the reception interface.
    json.replace(R"("interface":"standard")", R"("interface":"reception")");
    return json;
}

// A scaffold over a child that counts how often it was built.
struct Scaffolded {
    // With withNav false the Factory stays default-constructed, so the scaffold gets an empty nav
    // factory and shows no test bar.
    explicit Scaffolded(UiFixture& f, bool withNav = true)
    {
        AppScaffold::Factory nav;
        if (withNav) {
            nav = [] {
                auto* bar = new QWidget;
                bar->setObjectName("test-bottom-nav");
                bar->setFixedHeight(40);
                return bar;
            };
        }
        // The child factory captures this, so the Scaffolded object must stay alive while the
        // scaffold can still call it; each call increments built.
        scaffold = new AppScaffold(
            f.context(),
            [this] {
                ++built;
                auto* child = new KitLabel("child body");
                child->setMinimumHeight(100);
                return child;
            },
            nav);
        f.frame()->setContent(scaffold);
    }
    // Not owned here: the scaffold is handed to the fixture frame as its content.
    AppScaffold* scaffold;
    // Counts child factory calls; tests expect 1 after the first show and one more for each
    // rebuild.
    int built = 0;
};

// Resizing may not take effect at once, so this polls until the window reports the requested size
// and returns spinUntil's result, false if it never arrives.
bool resizeTo(UiFixture& f, QSize size)
{
    f.window()->resize(size);
    return spinUntil([&] { return f.window()->size() == size; });
}

} // namespace

class AppScaffoldTest : public QObject {
    Q_OBJECT
private slots:
    // Below 900 px the narrow column is capped at 460, and at 900 px the desktop shell takes over
    // (its column value goes unused). Reception mode keeps the narrow layout at any width and uses
    // a 640 column, even at 1400 px.
    void theLayoutFollowsTheWidthAndReceptionMode_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("reception");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<int>("column");
        QTest::newRow("899 px") << 899 << false << false << 460;
        QTest::newRow("900 px") << 900 << false << true << 0;
        QTest::newRow("reception at 1400 px") << 1400 << true << false << 640;
        QTest::newRow("reception at 600 px") << 600 << true << false << 640;
    }
    void theLayoutFollowsTheWidthAndReceptionMode()
    {
        QFETCH(int, width);
        QFETCH(bool, reception);
        QFETCH(bool, desktop);
        QFETCH(int, column);
        UiFixture f;
        if (reception)
            QVERIFY(f.connectProxy(receptionConfiguration()));
        // Confirms that reception mode actually came from the configuration before building, so a
        // failed JSON replace fails here rather than as a confusing layout mismatch.
        QVERIFY(f.state().receptionMode() == reception);
        Scaffolded s(f);
        QVERIFY(f.show(QSize(width, 800)));
        QCOMPARE(s.scaffold->isDesktop(), desktop);
        QCOMPARE(bool(byKey(f.window(), "desktop-shell")), desktop);
        QCOMPARE(bool(byKey(f.window(), "narrow-layout")), !desktop);
        // Showing at the first size builds the child exactly once, with no extra build during
        // layout selection.
        QCOMPARE(s.built, 1);
        if (!desktop) {
            // qobject_cast yields null unless layoutWidget is a NarrowLayout, which is why it is
            // only done in the narrow branch.
            auto* narrow = qobject_cast<NarrowLayout*>(s.scaffold->layoutWidget());
            QCOMPARE(narrow->column()->maximumWidth(), column);
            // The column takes the smaller of its cap and the window width: reception at 600 px
            // gives min(640, 600) = 600.
            QCOMPARE(narrow->column()->width(), qMin(column, width));
            // The bottom navigation bar appears only in the narrow layout; the desktop shell
            // leaves it out.
            QVERIFY(byKey(f.window(), "test-bottom-nav"));
        } else {
            QVERIFY(!byKey(f.window(), "test-bottom-nav"));
        }
        QVERIFY(byKey(f.window(), "screen-body"));
    }

    // Compact sizes apply when the width is below 1200 or the height is below 720. 1199x800 and
    // 1400x719 both give rail 60 and sidebar 196, while 1200x720 gives the full 72 and 232.
    void compactSizesFollowTheWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("rail");
        QTest::addColumn<int>("sidebar");
        QTest::newRow("1199 x 800") << QSize(1199, 800) << 60 << 196;
        QTest::newRow("1400 x 719") << QSize(1400, 719) << 60 << 196;
        QTest::newRow("1200 x 720") << QSize(1200, 720) << 72 << 232;
    }
    void compactSizesFollowTheWindow()
    {
        QFETCH(QSize, window);
        QFETCH(int, rail);
        QFETCH(int, sidebar);
        UiFixture f;
        Scaffolded s(f);
        QVERIFY(f.show(window));
        QCOMPARE(byKey(f.window(), "workspace-profile-rail")->width(), rail);
        QCOMPARE(byKey(f.window(), "workspace-section-sidebar")->width(), sidebar);
    }

    // open means the settings are open, reception connects the reception proxy, and home connects
    // the first profile; otherwise the landing screen shows. The subline is the switcher chip on
    // home, the byline on landing and in settings, and the profile name label in reception. Button
    // rows follow the order of the all list below.
    void theNarrowHeaderFollowsSettingsReceptionAndScreen_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("reception");
        QTest::addColumn<bool>("home");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("tooltips");
        const QStringList closedHeader { "profile-switch-button", "settings-button" };
        QTest::newRow("home") << false << false << true << "headerAppName"
                              << "chip" << closedHeader << QStringList { "controllersSwitch", "headerSettings" };
        QTest::newRow("landing") << false << false << false << "headerAppName"
                                 << "byline" << closedHeader << QStringList { "controllersSwitch", "headerSettings" };
        QTest::newRow("settings") << true << false << true << "headerSettings"
                                  << "byline" << QStringList { "settings-back" } << QStringList { "Close" };
        QTest::newRow("reception") << false << true << true << "headerAppName"
                                   << "Front desk" << QStringList { "proxy-disconnect", "settings-button" }
                                   << QStringList { "controllersDisconnect", "headerSettings" };
        QTest::newRow("reception settings") << true << true << true << "headerSettings"
                                            << "byline" << QStringList { "settings-back" } << QStringList { "Close" };
    }
    void theNarrowHeaderFollowsSettingsReceptionAndScreen()
    {
        QFETCH(bool, open);
        QFETCH(bool, reception);
        QFETCH(bool, home);
        QFETCH(QString, title);
        QFETCH(QString, line);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, tooltips);
        UiFixture f;
        // Reception takes precedence over home; with neither, nothing is connected and the landing
        // screen shows.
        if (reception)
            QVERIFY(f.connectProxy(receptionConfiguration()));
        else if (home)
            QVERIFY(connectFirst(f));
        Scaffolded s(f);
        QVERIFY(f.show(QSize(600, 800)));
        if (open)
            f.app().openSettings();

        const AppLocalizations l10n = f.context().l10n();
        // Maps row keys to localized strings. Any other name is returned unchanged, so "Front
        // desk" is compared as a literal.
        const auto text = [&](const QString& name) {
            if (name == "headerAppName")
                return l10n.headerAppName();
            if (name == "headerSettings")
                return l10n.headerSettings();
            if (name == "controllersSwitch")
                return l10n.controllersSwitch();
            if (name == "controllersDisconnect")
                return l10n.controllersDisconnect();
            if (name == "byline")
                return l10n.headerByline();
            if (name == "Close")
                return f.context().toolkitTexts().close();
            return name;
        };
        auto* header = f.window()->findChild<BrandHeader*>();
        QCOMPARE(header->title()->text(), text(title));
        QWidget* below = header->subline();
        if (line == "chip") {
            auto* chip = qobject_cast<ConsoleSwitcherChip*>(below);
            QVERIFY(chip);
            // The chip joins the profile name and the active controller name with a middle dot.
            QCOMPARE(chip->text(), QString("Front desk \u00b7 Lobby"));
        } else {
            QCOMPARE(qobject_cast<QLabel*>(below)->text(), text(line));
        }
        // Walking this fixed list makes shown and shownTips come out in list order, whatever their
        // order on screen, so the data rows must list buttons in this order.
        const QStringList all { "proxy-disconnect", "profile-switch-button", "settings-button", "settings-back" };
        QStringList shown;
        QStringList shownTips;
        for (const QString& key : all) {
            if (QWidget* button = byKey(header, key)) {
                shown << key;
                shownTips << button->toolTip();
            }
        }
        QCOMPARE(shown, buttons);
        QStringList expectedTips;
        for (const QString& tip : tooltips)
            expectedTips << text(tip);
        QCOMPARE(shownTips, expectedTips);
    }

    // Opening the settings on the narrow layout cross-fades for 220 ms. The old body drops out of
    // key lookup at once and is destroyed when the fade widget goes away, and closing the settings
    // builds a fresh child.
    void openingTheSettingsCrossFadesAndClosingBuildsANewChild()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        Scaffolded s(f);
        QVERIFY(f.show(QSize(600, 800)));
        // QPointer clears itself when the widget is deleted, which lets the test observe that the
        // old body is destroyed.
        QPointer<QWidget> child = byKey(f.window(), "screen-body");
        QVERIFY(child);

        f.app().openSettings();
        auto* fade = f.window()->findChild<BodyCrossFade*>();
        QVERIFY(fade);
        QCOMPARE(fade->animation()->duration(), 220);
        QCOMPARE(fade->animation()->state(), QAbstractAnimation::Running);
        QVERIFY(byKey(f.window(), "settings-view"));
        QVERIFY(!byKey(f.window(), "screen-body"));
        QVERIFY(!byKey(f.window(), "test-bottom-nav"));
        // Waits until the cross-fade widget removes itself, which marks the end of the transition.
        QVERIFY(spinUntil([&] { return !f.window()->findChild<BodyCrossFade*>(); }));
        QVERIFY(!child);
        QPointer<QWidget> settings = byKey(f.window(), "settings-view");

        // Opening the settings did not call the factory; closing them must call it again because
        // the old child is gone.
        QCOMPARE(s.built, 1);
        f.app().closeSettings();
        QVERIFY(f.window()->findChild<BodyCrossFade*>());
        QVERIFY(byKey(f.window(), "screen-body"));
        QVERIFY(!byKey(f.window(), "settings-view"));
        QVERIFY(byKey(f.window(), "test-bottom-nav"));
        QCOMPARE(s.built, 2);
        // The settings view is deleted only after the closing fade finishes.
        QVERIFY(spinUntil([&] { return !settings && !f.window()->findChild<BodyCrossFade*>(); }));
    }

    // On the desktop the settings view replaces the content inside the content padding with no
    // cross-fade, yet closing still builds a new child, so built reaches 2.
    void theDesktopShowsTheSettingsInPlaceOfTheContent()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        Scaffolded s(f);
        QVERIFY(f.show(QSize(1400, 900)));
        f.app().openSettings();
        QVERIFY(byKey(byKey(f.window(), "workspace-content-padding"), "settings-view"));
        QVERIFY(!byKey(f.window(), "screen-body"));
        QVERIFY(!f.window()->findChild<BodyCrossFade*>());
        f.app().closeSettings();
        QVERIFY(byKey(byKey(f.window(), "workspace-content-padding"), "screen-body"));
        QCOMPARE(s.built, 2);
    }

    // Crossing 900 px in either direction rebuilds the child each time: 1 after the first show, 2
    // after widening, 3 after narrowing again.
    void aResizeAcross900PixelsSwitchesTheLayout()
    {
        UiFixture f;
        Scaffolded s(f);
        QVERIFY(f.show(QSize(899, 800)));
        QVERIFY(byKey(f.window(), "narrow-layout"));
        QVERIFY(resizeTo(f, QSize(900, 800)));
        QVERIFY(byKey(f.window(), "desktop-shell"));
        QVERIFY(!byKey(f.window(), "narrow-layout"));
        QCOMPARE(s.built, 2);
        QVERIFY(resizeTo(f, QSize(899, 800)));
        QVERIFY(byKey(f.window(), "narrow-layout"));
        QVERIFY(!byKey(f.window(), "desktop-shell"));
        QCOMPARE(s.built, 3);
    }

    void aPressOnTheBackgroundClearsTheFocus()
    {
        UiFixture f;
        Scaffolded s(f);
        QVERIFY(f.show(QSize(600, 800)));
        QWidget* settings = byKey(f.window(), "settings-button");
        settings->setFocus();
        QVERIFY(settings->hasFocus());
        auto* narrow = s.scaffold->layoutWidget();
        // Clicks 5 px in from the bottom-left corner of the narrow layout, a background spot away
        // from any button.
        QTest::mouseClick(narrow, Qt::LeftButton, {}, QPoint(5, narrow->height() - 5));
        QVERIFY(!settings->hasFocus());
    }
};

// QTEST_MAIN generates main; the moc include is needed because a Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(AppScaffoldTest)
#include "tst_app_scaffold.moc"
