/*
 * Checks the desktop shell that AppScaffold shows at wide sizes. It covers the profile rail and
 * its initials, the sidebar's tabs, controllers and sections, the header title and content width
 * in each state, and the compact sizes. The desktop helper places a scaffold with a keyed test
 * body and asserts the desktop shell is present. Other helpers find buttons, sidebar sections and
 * the header title, and tests drive state through the fixture's app controller before comparing
 * these widgets.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/shell_profiles.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/shell/app_scaffold.h"
#include "ui/shell/desktop_rail.h"
#include "ui/shell/desktop_sidebar.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_spinner.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text_block.h"
#include "ui/widgets/toolkit_texts.h"

#include <QTest>

using namespace testsupport;

namespace {

// The desktop shell as the scaffold shows it, around a test body.
void desktop(UiFixture& f, QSize size = QSize(1400, 900))
{
    // No nav factory is passed, so the scaffold gets no bottom bar.
    f.frame()->setContent(new AppScaffold(f.context(), [] {
        auto* body = new QWidget;
        body->setObjectName("test-content");
        return body;
    }));
    // QVERIFY inside this void helper returns only from the helper on failure; the failure is
    // still recorded, but the calling test goes on.
    QVERIFY(f.show(size));
    QVERIFY(byKey(f.window(), "desktop-shell"));
}

KitButton* button(UiFixture& f, const QString& key)
{
    // qobject_cast yields null when the key is missing or the widget is not a KitButton.
    return qobject_cast<KitButton*>(byKey(f.window(), key));
}

// The sidebar's unkeyed section with this label.
SidebarSection* section(UiFixture& f, const QString& label)
{
    // Only visible sections count, and the first with a matching caption wins.
    for (SidebarSection* section : f.window()->findChildren<SidebarSection*>()) {
        if (section->isVisible() && section->caption() == label)
            return section;
    }
    return nullptr;
}

QString headerTitle(UiFixture& f)
{
    // Reads the first ElidingLabel under the header; the header must exist.
    return byKey(f.window(), "workspace-header")->findChild<ElidingLabel*>()->text();
}

} // namespace

class DesktopShellTest : public QObject {
    Q_OBJECT
private slots:
    // Expected initials: the name is trimmed and upper-cased, and an empty or blank name gives
    // "?". A combining accent stays with its base letter, and a zero-width-joiner emoji sequence
    // is kept whole. ß upper-cases to the two letters SS.
    void theRailShowsEachProfilesInitial_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("spaces and lower case") << "  lobby "
                                               << "L";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("blank") << " \t "
                               << "?";
        QTest::newRow("combining accent") << "e\u0301cole"
                                          << "E\u0301";
        QTest::newRow("emoji sequence") << "\U0001F469\u200D\U0001F4BB desk"
                                        << "\U0001F469\u200D\U0001F4BB";
        QTest::newRow("sharp s") << "\u00dfauna"
                                 << "SS";
    }
    void theRailShowsEachProfilesInitial()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        // Checks the pure function first, then the rendered rail button built from the same name.
        QCOMPARE(railInitial(name), initial);

        UiFixture f;
        QList<Profile> profiles = threeProfiles();
        profiles[1].name = name;
        // Profiles are stored and loaded with no connection made, yet p1 is expected checked and
        // p2 not.
        f.storeProfiles(profiles);
        f.loadProfiles();
        desktop(f);
        KitButton* rail = button(f, "desktop-profile-p2");
        QCOMPARE(rail->caption(), initial);
        QCOMPARE(rail->toolTip(), name);
        QVERIFY(rail->isCheckable());
        QVERIFY(!rail->isChecked());
        QVERIFY(button(f, "desktop-profile-p1")->isChecked());
    }

    void aRailTapClosesTheSettingsAndConnectsTheProfile()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        desktop(f);
        f.app().openSettings();
        // The state count before the tap locates the first state the tap publishes.
        const qsizetype before = f.core.states.size();
        QVERIFY(tapKey(f.window(), "desktop-profile-p2"));
        QVERIFY(spinUntil([&] { return f.state().activeController() && f.state().activeController()->id == "c3"; }));
        const AppState first = f.core.states.at(before);
        // The first state after the tap has the settings closed, no connect started and p1 still
        // selected, so the settings close before the connect begins; the run then ends on p2's
        // controller c3.
        QVERIFY(!first.settingsOpen);
        QVERIFY(!first.connecting);
        QCOMPARE(first.selectedProfileId, std::optional<QString>("p1"));
        QVERIFY(button(f, "desktop-profile-p2")->isChecked());
        QVERIFY(!button(f, "desktop-profile-p1")->isChecked());
    }

    void whileConnectingTheProfileAndControllerEntriesAreDisabled()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        desktop(f);
        QVERIFY(!byKey(f.window(), "workspace-header")->findChild<KitSpinner*>()->isVisible());
        // Holding the host and path keeps the connect for p2 pending, so connecting stays true
        // until release.
        f.core.controller.hold("cellar.example", "/sites");
        auto connecting = startVoid(f.app().connectProfile(f.state().profiles[1]));
        QVERIFY(spinUntil([&] { return f.state().connecting; }));

        QStringList disabled { "desktop-profile-p1", "desktop-profile-p2", "desktop-profile-p3",
            "desktop-add-profile" };
        // Every controller button on screen is added to the list of keys expected to be disabled.
        for (const QString& key : keysOnScreen(f.window())) {
            if (key.startsWith("desktop-controller-"))
                disabled << key;
        }
        // More than the four fixed keys proves at least one controller button was found.
        QVERIFY(disabled.size() > 4);
        for (const QString& key : disabled)
            QVERIFY2(!button(f, key)->isEnabled(), qPrintable(key));
        // The settings button and the add-controller section stay enabled during a connect, and
        // the header spinner shows.
        QVERIFY(button(f, "settings-button")->isEnabled());
        QVERIFY(section(f, f.context().l10n().connectAddController())->isEnabled());
        QVERIFY(byKey(f.window(), "workspace-header")->findChild<KitSpinner*>()->isVisible());
        f.core.controller.release("cellar.example", "/sites");
        QVERIFY(spinUntil([&] { return connecting->done; }));
        QVERIFY(button(f, "desktop-add-profile")->isEnabled());
    }

    void theSidebarFollowsTheScreenTheProfileAndTheSettings()
    {
        UiFixture f;
        desktop(f);
        const AppLocalizations l10n = f.context().l10n();
        auto* header = byKey(f.window(), "workspace-sidebar-header");
        QCOMPARE(header->findChild<KitLabel*>()->text(), l10n.headerAppName());
        // On the landing screen the sidebar header shows the app name and the switch button, with
        // no tabs and no footer.
        QVERIFY(!byKey(f.window(), "tab-create")); // not on the landing screen
        QVERIFY(!byKey(f.window(), "workspace-sidebar-footer"));
        QVERIFY(byKey(header, "profile-switch-button"));

        QVERIFY(connectFirst(f));
        QCOMPARE(header->findChild<KitLabel*>()->text(), QString("Front desk"));
        QStringList tabs;
        for (const QString& key : keysOnScreen(byKey(f.window(), "workspace-section-sidebar"))) {
            if (key.startsWith("tab-"))
                tabs << key;
        }
        // Once connected, the header shows the profile name, and the tabs appear in this order
        // with create checked.
        QCOMPARE(tabs, QStringList({ "tab-create", "tab-vouchers", "tab-wifi", "tab-controllers" }));
        QVERIFY(button(f, "tab-create")->isChecked());
        QVERIFY(button(f, "desktop-controller-c1")->isChecked());
        QVERIFY(!button(f, "desktop-controller-c2")->isChecked());
        auto* footer = qobject_cast<QLabel*>(byKey(f.window(), "workspace-sidebar-footer"));
        // The footer shows the active controller's name and host on two lines.
        QCOMPARE(footer->text(), QString("Lobby\nlobby.example"));

        f.app().openSettings();
        // Opening the settings unchecks the tabs, and tapping a tab closes the settings.
        QVERIFY(!button(f, "tab-create")->isChecked());
        QVERIFY(tapKey(f.window(), "tab-vouchers"));
        QVERIFY(!f.state().settingsOpen);
        QCOMPARE(f.state().tab, HomeTab::vouchers);
        QVERIFY(button(f, "tab-vouchers")->isChecked());

        QVERIFY(tapKey(f.window(), "desktop-controller-c2"));
        // Tapping c2 switches the controller but keeps p1 selected, and the footer follows.
        QVERIFY(spinUntil([&] { return !f.state().connecting && f.state().activeController()->id == "c2"; }));
        QCOMPARE(f.state().selectedProfileId, std::optional<QString>("p1"));
        QVERIFY(button(f, "desktop-controller-c2")->isChecked());
        QCOMPARE(qobject_cast<QLabel*>(byKey(f.window(), "workspace-sidebar-footer"))->text(),
            QString("Garden\ngarden.example"));
        grabTo(f.window(), "shell_desktop_1400x900");

        QVERIFY(tap(section(f, l10n.controllersSwitch())));
        QVERIFY(waitForKey(f.window(), "switcher-add-profile"));
        f.context().navigator().popRoute();
        QVERIFY(spinUntil([&] { return !byKey(f.window(), "switcher-add-profile"); }));

        f.app().openSettings();
        // The add-controller section closes the settings, opens its screen and becomes the checked
        // section.
        QVERIFY(tap(section(f, l10n.connectAddController())));
        QVERIFY(!f.state().settingsOpen);
        QCOMPARE(f.state().screen, AppScreen::addController);
        QVERIFY(section(f, l10n.connectAddController())->isChecked());
        QVERIFY(!section(f, l10n.controllersSwitch())->isChecked());
    }

    // Content is capped at 640 px, except on the vouchers tab at 1080. The window is 1800 wide so
    // 1080 fits.
    void theHeaderTitleAndTheContentWidthFollowTheState_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("contentWidth");
        QTest::newRow("landing") << "landing"
                                 << "controllersSwitch" << 640;
        QTest::newRow("create tab") << "create"
                                    << "tabCreate" << 640;
        QTest::newRow("vouchers tab") << "vouchers"
                                      << "tabVouchers" << 1080;
        QTest::newRow("settings over the vouchers tab") << "settings"
                                                        << "headerSettings" << 640;
        QTest::newRow("adding a controller") << "addController"
                                             << "connectAddController" << 640;
    }
    void theHeaderTitleAndTheContentWidthFollowTheState()
    {
        QFETCH(QString, situation);
        QFETCH(QString, title);
        QFETCH(int, contentWidth);
        UiFixture f;
        if (situation != "landing")
            QVERIFY(connectFirst(f));
        desktop(f, QSize(1800, 1000));
        if (situation == "vouchers" || situation == "settings")
            f.app().selectTab(HomeTab::vouchers);
        if (situation == "settings")
            f.app().openSettings();
        if (situation == "addController")
            f.app().showAddController();
        const AppLocalizations l10n = f.context().l10n();
        const QHash<QString, QString> texts { { "controllersSwitch", l10n.controllersSwitch() },
            { "tabCreate", l10n.tabCreate() }, { "tabVouchers", l10n.tabVouchers() },
            { "headerSettings", l10n.headerSettings() }, { "connectAddController", l10n.connectAddController() } };
        QCOMPARE(headerTitle(f), texts.value(title));
        QWidget* back = byKey(f.window(), "settings-back");
        QCOMPARE(bool(back), situation == "settings");
        if (back)
            QCOMPARE(back->toolTip(), f.context().toolkitTexts().close());
        QWidget* content = byKey(f.window(), situation == "settings" ? "settings-view" : "screen-body");
        QVERIFY(content);
        QCOMPARE(content->maximumWidth(), contentWidth);
        // At the top centre of the content area.
        QWidget* area = byKey(f.window(), "workspace-content-padding");
        // Centre of the content in area coordinates: its left x plus half its width. In a 1400 px
        // area, 640 px content at x 380 gives 380 + 320 = 700, exactly 1400 / 2.
        const auto centre = [&] { return content->mapTo(area, QPoint()).x() + contentWidth / 2; };
        // Retries until the width and position settle, allowing 1 px for an odd leftover when
        // centring.
        QVERIFY(spinUntil([&] { return content->width() == contentWidth && qAbs(centre() - area->width() / 2) <= 1; }));
    }

    // At 1199x800 the compact sizes apply: rail 60, sidebar 196, and a header shorter than 56.
    void theCompactSizesAreSmaller()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        desktop(f, QSize(1199, 800));
        QCOMPARE(byKey(f.window(), "workspace-profile-rail")->width(), 60);
        QCOMPARE(byKey(f.window(), "workspace-section-sidebar")->width(), 196);
        QVERIFY(byKey(f.window(), "workspace-header")->height() < 56);
        grabTo(f.window(), "shell_compact_1199x800");
    }
};

// QTEST_MAIN generates main; the moc include is needed because a Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(DesktopShellTest)
#include "tst_desktop_shell.moc"
