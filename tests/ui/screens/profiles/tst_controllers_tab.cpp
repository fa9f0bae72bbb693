/*
 * Widget tests for the controllers tab, run over a fixture whose app state is set up before the
 * tab is built. Each test connects the fixture to some profiles, then opens the tab with Tab::open
 * as the window's content. It then taps keyed widgets and uses spinUntil to wait for the app
 * state, the stored profiles and the tab's rows to catch up. The Tab helper finds rows by scanning
 * the tab's children for visible tiles, so its lookups return null while a row is hidden or gone,
 * and the tests use that to wait for a row to disappear.
 */
#include "models/cloud_profile_binding.h"
#include "support/spin_until.h"
#include "support/ui/filled_scroll_areas.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/shell_profiles.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"

#include "ui/screens/profiles/connected_card.h"
#include "ui/screens/profiles/controller_tile.h"
#include "ui/screens/profiles/controllers_tab.h"
#include "ui/screens/profiles/profile_tile.h"
#include "ui/screens/profiles/reachability_dot.h"
#include "ui/screens/profiles/tile_parts.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/navigator.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace testsupport;

namespace {

// The tab as the window's content, over the fixture's real controller.
struct Tab {
    // Owns the window, the context, the app state and the core that the tab works over; tab stays
    // null until open builds it.
    UiFixture f;
    ControllersTab* tab = nullptr;

    // Each test connects the fixture before calling this, so the tab is built over a state that
    // already has profiles; the result is f.show's, which callers wrap in QVERIFY.
    bool open(QSize size = QSize(560, 1100))
    {
        tab = new ControllersTab(f.context());
        f.frame()->setContent(tab);
        return f.show(size);
    }
    // Searches the whole window, not only the tab, so keys of confirmation pages and editors
    // pushed over the tab are found as well.
    QWidget* key(const QString& k) const { return byKey(f.window(), k); }
    bool shown(const QString& k) const { return key(k) != nullptr; }

    // Only visible tiles match, because findChildren also returns hidden ones; null when no
    // visible tile has the id.
    ProfileTile* profileTile(const QString& id) const
    {
        for (ProfileTile* tile : tab->findChildren<ProfileTile*>()) {
            if (tile->isVisible() && tile->profile().id == id)
                return tile;
        }
        return nullptr;
    }
    ControllerTile* controllerTile(const QString& id) const
    {
        for (ControllerTile* tile : tab->findChildren<ControllerTile*>()) {
            if (tile->isVisible() && tile->controller().id == id)
                return tile;
        }
        return nullptr;
    }
    // Ids come in findChildren order, which the tests compare against ordered lists such as {"c1",
    // "c2"}.
    QStringList shownControllers() const
    {
        QStringList ids;
        for (ControllerTile* tile : tab->findChildren<ControllerTile*>()) {
            if (tile->isVisible())
                ids << tile->controller().id;
        }
        return ids;
    }
    // The card's labels, top to bottom.
    QStringList cardLines() const
    {
        QStringList lines;
        for (ElidingLabel* label : tab->connectedCard()->findChildren<ElidingLabel*>()) {
            // Not the caption of the disconnect button.
            if (label->isVisible() && !label->parentWidget()->inherits("ButtonLabel"))
                lines << label->text();
        }
        return lines;
    }
};

} // namespace

// Each slot builds its own Tab, so no state is carried from one test to the next.
class ControllersTabTest : public QObject {
    Q_OBJECT
private slots:
    // Only the cards paint over the window's background.
    void nothingBehindTheCardsPaints()
    {
        Tab t;
        QVERIFY(t.f.connectPlain());
        QVERIFY(t.open());
        // An empty list means that no scroll area in the window fills its own background.
        QCOMPARE(filledScrollAreas(t.f.window()), QStringList());
    }

    // Covers the three ways the card can be fed: a plain controller, a voucher proxy, or a
    // connection whose profile has no active controller left.
    void theCardShowsTheConnectionInUse_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::newRow("plain controller") << "plain";
        QTest::newRow("through a voucher proxy") << "proxy";
        QTest::newRow("no active controller") << "none";
    }
    void theCardShowsTheConnectionInUse()
    {
        QFETCH(QString, connection);
        Tab t;
        if (connection == "proxy") {
            QVERIFY(t.f.connectProxy(proxyConfigurationJson({ "a" }, allVoucherScopes)));
        } else {
            QList<Profile> profiles = threeProfiles();
            // The swap puts p2 first, so connectFirst connects p2 with c3 active; deleting c3
            // below then leaves the connection up but p2 without controllers.
            if (connection == "none")
                std::swap(profiles[0], profiles[1]);
            QVERIFY(connectFirst(t.f, profiles));
            // The active controller deleted: the connection stays, the profile has none left.
            if (connection == "none")
                runTask(t.f.app().deleteController("p2", "c3"));
        }
        QVERIFY(t.open());
        const AppState& state = t.f.state();
        const std::optional<SavedController> active = state.selectedProfile()->activeController();
        // Checks that each row really reaches its case: only the "none" row has no active
        // controller.
        QCOMPARE(active.has_value(), connection != "none");
        ConnectedCard* card = t.tab->connectedCard();
        QCOMPARE(card->iconName(), connection == "proxy" ? QString("shield") : QString("router"));
        if (active) {
            QCOMPARE(t.cardLines(), QStringList({ active->name, active->host }));
            QVERIFY(card->dot() && card->dot()->isVisible());
        } else {
            // A non-empty host keeps the comparison below from passing on two empty lines; with no
            // controller both lines fall back to that host.
            QVERIFY(!state.host.isEmpty());
            QCOMPARE(t.cardLines(), QStringList({ state.host, state.host }));
            QVERIFY(!card->dot() || !card->dot()->isVisible());
        }
        QCOMPARE(t.shown("proxy-summary"), connection == "proxy");
        if (connection == "proxy") {
            auto* summary = qobject_cast<QLabel*>(t.key("proxy-summary"));
            QCOMPARE(summary->text(),
                t.f.context().l10n().controllersProxyToken(state.proxyInfo->summary(), state.proxyInfo->token));
            // The proxy summary may wrap, but to no more than two lines.
            QVERIFY(summary->height() <= 2 * summary->fontMetrics().lineSpacing());
            grabTo(t.f.window(), "profiles_tab_proxy");
        }

        QVERIFY(t.key("disconnect-button")->isEnabled());
        QVERIFY(tapKey(t.f.window(), "disconnect-button"));
        // Tapping disconnect brings the app back to the connect screen.
        QCOMPARE(t.f.state().screen, AppScreen::connect);
    }

    void theSelectedProfileCannotBeTappedOrDeletedTheOthersCan()
    {
        Tab t;
        QVERIFY(connectFirst(t.f));
        QVERIFY(t.open());
        ProfileTile* selected = t.profileTile("p1");
        QVERIFY(selected && selected->isChecked());
        // The selected profile offers neither a tap nor a remove action, and its delete button is
        // not shown.
        QVERIFY(!selected->actions().tap && !selected->actions().remove);
        QVERIFY(!t.shown("delete-profile-p1"));
        for (const QString& id : { QString("p1"), QString("p2"), QString("p3") }) {
            ProfileTile* tile = t.profileTile(id);
            QVERIFY(tile->actions().rename);
            QVERIFY(t.shown("rename-profile-" + id));
            // Only a profile with controllers has a code to share.
            QCOMPARE(bool(tile->actions().share), id != "p3");
            QCOMPARE(t.shown("share-profile-" + id), id != "p3");
        }
        QVERIFY(t.profileTile("p2")->actions().tap && t.profileTile("p2")->actions().remove);

        // Taps and deletes reach the controller; the rows follow.
        QVERIFY(tapKey(t.f.window(), "delete-profile-p3"));
        // Waits first for the app state, then checks the core's stored copy, then waits for the
        // row to go.
        QVERIFY(spinUntil([&] { return t.f.state().profiles.size() == 2; }));
        QCOMPARE(t.f.core.storedProfiles().size(), 2);
        QVERIFY(spinUntil([&] { return !t.shown("profile-p3"); }));
        // Tapping p2 connects it; the wait ends only when connecting is over and p2's controller
        // c3 is active.
        QVERIFY(tapKey(t.f.window(), "profile-p2"));
        QVERIFY(spinUntil([&] {
            return t.f.state().activeController() && !t.f.state().connecting
                && t.f.state().activeController()->id == "c3";
        }));
        QVERIFY(spinUntil([&] { return t.profileTile("p2") && t.profileTile("p2")->isChecked(); }));
        QVERIFY(!t.profileTile("p1")->isChecked());
        // The controller list now shows the newly selected profile's only controller.
        QCOMPARE(t.shownControllers(), QStringList { "c3" });
    }

    void anOwnerProfileIsDeletedOnlyOnConfirmation()
    {
        Tab t;
        QList<Profile> profiles = threeProfiles();
        // An owner binding on p2 makes its delete go through a confirmation page.
        auto binding = std::make_shared<CloudProfileBinding>();
        binding->server = "https://cloud.example";
        binding->id = "3f2a6c1e-0000-4000-8000-000000000002";
        binding->key = "k";
        binding->token = "t";
        binding->owner = true;
        profiles[1].cloud = binding;
        QVERIFY(connectFirst(t.f, profiles));
        QVERIFY(t.open());
        const AppLocalizations l10n = t.f.context().l10n();

        QVERIFY(tapKey(t.f.window(), "delete-profile-p2"));
        QVERIFY(waitForKey(t.f.window(), "profile-delete-owner-confirm"));
        QVERIFY(byText(t.f.window(), l10n.profileDeleteOwnerTitle()));
        QVERIFY(tapKey(t.f.window(), "confirm-cancel"));
        // The navigator has nothing left to pop once the page is closed; after cancelling, all
        // three profiles are still stored.
        QVERIFY(spinUntil([&] { return !t.f.context().navigator().canPop(); }));
        QCOMPARE(t.f.core.storedProfiles().size(), 3);
        QVERIFY(t.profileTile("p2"));

        QVERIFY(tapKey(t.f.window(), "delete-profile-p2"));
        QVERIFY(waitForKey(t.f.window(), "profile-delete-owner-confirm"));
        QVERIFY(tapKey(t.f.window(), "profile-delete-owner-confirm"));
        QVERIFY(spinUntil([&] { return t.f.core.storedProfiles().size() == 2 && !t.profileTile("p2"); }));
        // Confirming also hands exactly one profile, p2, to the vault's forgotten list.
        QCOMPARE(t.f.core.vault->forgotten.size(), 1);
        QCOMPARE(t.f.core.vault->forgotten.first().id, QStringLiteral("p2"));

        // A local profile goes at the first click, as before.
        QVERIFY(tapKey(t.f.window(), "delete-profile-p3"));
        QVERIFY(spinUntil([&] { return t.f.core.storedProfiles().size() == 1; }));
        // No confirmation page was pushed for the local profile.
        QVERIFY(!t.f.context().navigator().canPop());
    }

    void theSelectedProfilesControllersAreListedUnderIt()
    {
        Tab t;
        QVERIFY(connectFirst(t.f));
        QVERIFY(t.open());
        QCOMPARE(t.shownControllers(), QStringList({ "c1", "c2" }));
        ControllerTile* active = t.controllerTile("c1");
        QVERIFY(active->isActive() && !active->actions().tap && !active->actions().remove);
        ControllerTile* other = t.controllerTile("c2");
        QVERIFY(!other->isActive() && other->actions().tap && other->actions().remove);
        // Indented under the selected profile, above the next one, and the add button after them.
        const int x = t.profileTile("p1")->mapTo(t.tab, QPoint()).x();
        const int p1 = t.profileTile("p1")->mapTo(t.tab, QPoint()).y();
        const int p2 = t.profileTile("p2")->mapTo(t.tab, QPoint()).y();
        const int add = t.key("add-controller-button")->mapTo(t.tab, QPoint()).y();
        for (ControllerTile* tile : { active, other }) {
            const QPoint at = tile->mapTo(t.tab, QPoint());
            QVERIFY(at.x() > x);
            QVERIFY(at.y() > p1 && at.y() < add);
        }
        QVERIFY(add < p2);
        QVERIFY(!t.shown("delete-controller-c1"));

        // A controller tile's tap target carries the key "profile-<id>", so this taps controller
        // c2.
        QVERIFY(tapKey(t.f.window(), "profile-c2"));
        QVERIFY(spinUntil([&] { return !t.f.state().connecting && t.f.state().activeController()->id == "c2"; }));
        QVERIFY(spinUntil([&] { return t.controllerTile("c2")->isActive(); }));
        // The rows' new buttons are laid out before the next frame.
        QTest::qWait(20);
        QVERIFY(tapKey(t.f.window(), "delete-controller-c1"));
        QVERIFY(spinUntil([&] { return t.shownControllers() == QStringList { "c2" }; }));
        // Only the non-active c1 could be deleted; the stored profile keeps c2 and stays selected.
        QCOMPARE(t.f.core.storedProfiles().first().controllers.size(), 1);
        QCOMPARE(t.f.state().selectedProfileId, std::optional<QString>("p1"));
    }

    void aSelectedProfileWithoutControllersSaysSo()
    {
        Tab t;
        QVERIFY(connectFirst(t.f));
        // Profile index 2 is p3, which has no controllers.
        runTask(t.f.app().connectProfile(t.f.state().profiles.at(2)));
        QVERIFY(t.open());
        QVERIFY(t.profileTile("p3")->isChecked());
        QVERIFY(t.shownControllers().isEmpty());
        const QString empty = t.f.context().l10n().profileEmpty();
        // Once as the tile's subtitle and once under it.
        int lines = 0;
        for (QLabel* label : t.tab->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == empty)
                ++lines;
        }
        QCOMPARE(lines, 2);
        QVERIFY(t.shown("add-controller-button"));
    }

    void theButtonsBelowStartTheirFlows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("add a controller") << "add-controller-button";
        QTest::newRow("set up a profile") << "add-profile-button";
        QTest::newRow("import a profile") << "import-controller-button";
    }
    void theButtonsBelowStartTheirFlows()
    {
        QFETCH(QString, key);
        Tab t;
        QVERIFY(connectFirst(t.f));
        QVERIFY(t.open());
        QVERIFY(tapKey(t.f.window(), key));
        // The import flow opens a paste editor in place instead of changing screen; closing it
        // adds no profile.
        if (key == "import-controller-button") {
            QVERIFY(waitForKey(t.f.window(), "paste-profile-field"));
            QVERIFY(tapKey(t.f.window(), "editor-close"));
            QVERIFY(spinUntil([&] { return !t.shown("paste-profile-field"); }));
            QCOMPARE(t.f.state().profiles.size(), 3);
            return;
        }
        QCOMPARE(t.f.state().screen, AppScreen::addController);
        QVERIFY(t.f.state().setup);
        // Both buttons lead to the same screen, and only the profile button marks the setup as a
        // new profile.
        QCOMPARE(t.f.state().setup->isNewProfile, key == "add-profile-button");
    }

    void whileConnectingNothingIsTappedButDeletesAndButtonsStay()
    {
        Tab t;
        QVERIFY(connectFirst(t.f));
        QVERIFY(t.open());
        QPointer<ProfileTile> kept = t.profileTile("p2");
        // Holding the cellar.example "/sites" requests keeps p2's connection pending until the
        // release below.
        t.f.core.controller.hold("cellar.example", "/sites");
        // Started without waiting, so the test can inspect the tab while connecting is true.
        auto connecting = startVoid(t.f.app().connectProfile(t.f.state().profiles[1]));
        QVERIFY(spinUntil([&] { return t.f.state().connecting; }));

        for (ProfileTile* tile : t.tab->findChildren<ProfileTile*>()) {
            QVERIFY(!tile->actions().tap);
            // Remove stays available on every tile except the selected profile and the active
            // controller.
            QCOMPARE(bool(tile->actions().remove), !tile->isSelected());
        }
        for (ControllerTile* tile : t.tab->findChildren<ControllerTile*>()) {
            QVERIFY(!tile->actions().tap);
            QCOMPARE(bool(tile->actions().remove), !tile->isActive());
        }
        for (const QString& key : QStringList {
                 "disconnect-button", "add-controller-button", "add-profile-button", "import-controller-button" })
            QVERIFY2(t.key(key) && t.key(key)->isEnabled(), qPrintable(key));
        // A tap does nothing now (the controller's dot probed it once already).
        const auto gardenRequests = [&] { return t.f.core.controller.requests.filter("garden.example").size(); };
        QVERIFY(spinUntil([&] { return gardenRequests() == 1; }));
        QVERIFY(tapKey(t.f.window(), "profile-c2"));
        QTest::qWait(50);
        // The tap on c2 sent nothing in 50 ms and did not end the pending connection.
        QCOMPARE(gardenRequests(), 1);
        QVERIFY(t.f.state().connecting);

        t.f.core.controller.release("cellar.example", "/sites");
        QVERIFY(spinUntil([&] { return connecting->done; }));
        // The rows were kept across the state changes, not built anew.
        QVERIFY(kept && kept == t.profileTile("p2"));
        QVERIFY(spinUntil([&] { return kept->isChecked(); }));
    }

    void aProfileAndItsControllerWithEqualIdsShareTheKey()
    {
        Tab t;
        // Profile "x" and its only controller "x" share an id, so both end up under the key
        // "profile-x".
        const QList<Profile> profiles { profileWith("x", "Same", { savedController("x", "Twin", "twin.example") }),
            profileWith("p2", "Bar", { savedController("c3", "Cellar", "cellar.example") }) };
        QVERIFY(connectFirst(t.f, profiles));
        QVERIFY(t.open());
        int named = 0;
        for (QWidget* widget : t.tab->findChildren<QWidget*>()) {
            if (widget->isVisible() && widget->objectName() == "profile-x")
                ++named;
        }
        // Two visible widgets carry that name: the profile tile and the controller's tap target.
        QCOMPARE(named, 2);
        // The window-wide lookup has to resolve to the controller's tap target, not to the profile
        // tile.
        QCOMPARE(t.key("profile-x"), static_cast<QWidget*>(t.controllerTile("x")->tapTarget()));

        // Still after the rows are reordered by a state change (the other profile selected).
        QVERIFY(tapKey(t.f.window(), "profile-p2"));
        QVERIFY(spinUntil([&] { return !t.f.state().connecting && t.f.state().selectedProfileId == "p2"; }));
        // Reconnecting the first profile moves its controller rows back, and the key must still
        // resolve to the controller.
        runTask(t.f.app().connectProfile(t.f.state().profiles.first()));
        QVERIFY(spinUntil([&] { return t.controllerTile("x") != nullptr; }));
        QCOMPARE(t.key("profile-x"), static_cast<QWidget*>(t.controllerTile("x")->tapTarget()));
    }
};

QTEST_MAIN(ControllersTabTest)
#include "tst_controllers_tab.moc"
