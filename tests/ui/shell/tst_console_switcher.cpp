/*
 * Checks the console switcher chip and the switcher dialog it opens. Helpers collect visible tiles
 * in on-screen order, start the switcher as a pollable task, and count the DialogPage objects
 * still alive. Tests drive state through the fixture's app controller and tap widgets by key. They
 * then check each tile's actions, that a choice is applied only after every dialog page is gone,
 * that an ongoing connect disables choices until it ends, and that share dialogs stack over the
 * switcher without ending its run.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/shell_profiles.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/screens/profiles/controller_tile.h"
#include "ui/screens/profiles/profile_tile.h"
#include "ui/shell/console_switcher.h"
#include "ui/shell/console_switcher_chip.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scaffold_dialog.h"

#include <QPointer>
#include <QTest>

#include <algorithm>

using namespace testsupport;

namespace {

// findChildren returns widgets in object-tree order, not screen order, so this keeps the visible
// ones and sorts them by the y of their top-left corner mapped into root: a tile at y 120 comes
// before one at y 300. std::sort is not stable, so widgets on the same row have no fixed order.
template <class T> QList<T*> shownInOrder(QWidget* root)
{
    QList<T*> shown;
    for (T* widget : root->findChildren<T*>()) {
        if (widget->isVisible())
            shown.append(widget);
    }
    std::sort(shown.begin(), shown.end(),
        [root](T* a, T* b) { return a->mapTo(root, QPoint()).y() < b->mapTo(root, QPoint()).y(); });
    return shown;
}

// startVoid wraps the switcher's task so tests can poll its done flag; share defaults to an empty
// action.
std::shared_ptr<Pending<bool>> openSwitcher(UiFixture& f, ProfileShareAction share = {})
{
    return startVoid(showConsoleSwitcher(f.frame()->content(), std::move(share)));
}

// Returns the first visible tile with this profile id, or null; callers dereference the result, so
// the tile must be on screen.
ProfileTile* profileTile(UiFixture& f, const QString& id)
{
    for (ProfileTile* tile : shownInOrder<ProfileTile>(f.window())) {
        if (tile->profile().id == id)
            return tile;
    }
    return nullptr;
}

// Counts every DialogPage still alive under the window, hidden or not; 0 means all dialog pages
// have been destroyed.
int pagesAlive(UiFixture& f)
{
    return int(f.window()->findChildren<DialogPage*>().size());
}

} // namespace

class ConsoleSwitcherTest : public QObject {
    Q_OBJECT
private slots:
    // With p2 first, its single controller leaves the chip showing just the profile name "Bar".
    // With p1 first, two controllers make it show profile and controller. With no selected
    // profile, it shows the byline and has no switcher button.
    void theChipNamesTheProfileAndTheActiveControllerWhenThereAreSeveral_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("text");
        QTest::newRow("one controller") << "p2"
                                        << "Bar";
        QTest::newRow("two controllers") << "p1"
                                         << "Front desk \u00b7 Lobby";
        QTest::newRow("no selected profile") << ""
                                             << "byline";
    }
    void theChipNamesTheProfileAndTheActiveControllerWhenThereAreSeveral()
    {
        QFETCH(QString, first);
        QFETCH(QString, text);
        UiFixture f;
        QList<Profile> profiles = threeProfiles();
        // connectFirst connects the first profile in the list, so the swap makes p2 the one
        // connected.
        if (first == "p2")
            std::swap(profiles[0], profiles[1]);
        if (!first.isEmpty())
            QVERIFY(connectFirst(f, profiles));
        auto* chip = new ConsoleSwitcherChip(f.context());
        f.frame()->setContent(chip);
        QVERIFY(f.show(QSize(600, 400)));
        QCOMPARE(chip->text(), text == "byline" ? f.context().l10n().headerByline() : text);
        QCOMPARE(bool(byKey(chip, "console-switcher")), !first.isEmpty());
        if (!first.isEmpty()) {
            // A direct controller connection shows the router icon; the proxy test below expects
            // the shield.
            QCOMPARE(chip->iconName(), QString("router"));
            QVERIFY(tapKey(chip, "console-switcher"));
            QVERIFY(waitForKey(f.window(), "switcher-add-profile"));
        }
    }

    void theChipShowsTheShieldThroughAVoucherProxy()
    {
        UiFixture f;
        QVERIFY(f.connectProxy(proxyConfigurationJson({ "a" }, allVoucherScopes)));
        QVERIFY(f.state().proxyInfo);
        auto* chip = new ConsoleSwitcherChip(f.context());
        f.frame()->setContent(chip);
        QVERIFY(f.show(QSize(600, 400)));
        QVERIFY(f.state().selectedProfile());
        QCOMPARE(chip->iconName(), QString("shield"));
    }

    // Profiles p1 to p3 are listed in order, only p1 is selected, and tiles offer a tap but no
    // remove, rename or share. The selected profile's controllers follow: the active c1 has no
    // tap, c2 does. They sit between the first and second profile tiles, indented 16 px.
    void theSwitcherListsProfilesTheSelectedOnesControllersAndTheActions()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        QVERIFY(f.show(QSize(600, 900)));
        auto running = openSwitcher(f);
        QVERIFY(waitForKey(f.window(), "switcher-add-profile"));

        QList<ProfileTile*> tiles = shownInOrder<ProfileTile>(f.window());
        QCOMPARE(tiles.size(), 3);
        QStringList ids;
        for (ProfileTile* tile : tiles) {
            ids << tile->profile().id;
            QCOMPARE(tile->isSelected(), tile->profile().id == "p1");
            QVERIFY(tile->actions().tap);
            QVERIFY(!tile->actions().remove && !tile->actions().rename && !tile->actions().share);
        }
        QCOMPARE(ids, QStringList({ "p1", "p2", "p3" }));

        QList<ControllerTile*> controllers = shownInOrder<ControllerTile>(f.window());
        QCOMPARE(controllers.size(), 2);
        QCOMPARE(controllers[0]->controller().id, QString("c1"));
        QVERIFY(controllers[0]->isActive());
        QVERIFY(!controllers[0]->actions().tap);
        QCOMPARE(controllers[1]->controller().id, QString("c2"));
        QVERIFY(controllers[1]->actions().tap);
        QVERIFY(!controllers[1]->actions().remove);
        // Under the selected profile's tile, indented, above the next profile.
        const int firstTile = tiles[0]->mapTo(f.window(), QPoint()).y();
        const int secondTile = tiles[1]->mapTo(f.window(), QPoint()).y();
        for (ControllerTile* tile : controllers) {
            const QPoint at = tile->mapTo(f.window(), QPoint());
            QVERIFY(at.y() > firstTile && at.y() < secondTile);
            // The 16 px indent is measured from the first profile tile's left edge.
            QCOMPARE(at.x(), tiles[0]->mapTo(f.window(), QPoint()).x() + 16);
        }

        QList<int> rows;
        for (const QString& key :
            QStringList { "switcher-add-controller", "switcher-add-profile", "switcher-import-controller" }) {
            QWidget* button = byKey(f.window(), key);
            QVERIFY2(button, qPrintable(key));
            QCOMPARE(button->height(), 56);
            QVERIFY(button->isEnabled());
            rows << button->mapTo(f.window(), QPoint()).y();
        }
        // The add-controller row belongs to the selected profile's group, above the second
        // profile. Add-profile follows the last profile tile, and import comes last.
        QVERIFY(rows[0] < secondTile);
        QVERIFY(tiles[2]->mapTo(f.window(), QPoint()).y() < rows[1]);
        QVERIFY(rows[1] < rows[2]);
        // Saves a screenshot of the open switcher under this name.
        grabTo(f.window(), "shell_switcher");
    }

    void eachChoiceRunsAfterTheSwitcherIsGone_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("another profile") << "profile-p2";
        QTest::newRow("the selected profile again") << "profile-p1";
        // Controller tiles are keyed with the same profile- prefix, which the check below relies
        // on to treat this row as a connect.
        QTest::newRow("another controller") << "profile-c2";
        QTest::newRow("add a controller") << "switcher-add-controller";
        QTest::newRow("add a profile") << "switcher-add-profile";
    }
    void eachChoiceRunsAfterTheSwitcherIsGone()
    {
        QFETCH(QString, key);
        UiFixture f;
        QVERIFY(connectFirst(f));
        QVERIFY(f.show(QSize(600, 900)));
        f.app().openSettings();
        // The epoch is taken before the tap so a later, larger value proves a new connection was
        // made.
        const qint64 epoch = f.state().connectionEpoch;
        auto running = openSwitcher(f);
        QVERIFY(waitForKey(f.window(), key));

        // Every state published from the tap on, with whether a dialog page still existed.
        QList<QPair<AppState, int>> seen;
        // The window is the context object, so the connection is dropped when the window is
        // destroyed. Each published state is stored together with the live page count at that
        // moment.
        QObject::connect(&f.app(), &AppController::stateChanged, f.window(), [&] {
            seen.append({ f.state(), pagesAlive(f) });
        });
        QVERIFY(tapKey(f.window(), key));
        QVERIFY(spinUntil([&] { return running->done; }));
        QVERIFY(spinUntil([&] { return !f.state().connecting; }));
        QVERIFY(!seen.isEmpty());
        // Every state from the tap on was published with zero dialog pages, so the choice ran only
        // after the switcher was torn down.
        for (const auto& [state, pages] : seen)
            QCOMPARE(pages, 0);

        if (key.startsWith("profile-")) {
            QVERIFY(f.state().connectionEpoch > epoch);
            // p2 connects its controller c3. Choosing p1 again reconnects to c1, and the epoch
            // still grows. The c2 tile switches to c2.
            const QString expected = key == "profile-p2" ? "c3" : key == "profile-p1" ? "c1" : "c2";
            QCOMPARE(f.state().activeController()->id, expected);
        } else if (key == "switcher-add-controller") {
            // The settings close first, then the add-controller screen opens.
            QVERIFY(!seen.first().first.settingsOpen);
            QCOMPARE(seen.first().first.screen, AppScreen::home);
            QCOMPARE(f.state().screen, AppScreen::addController);
        } else {
            // Adding a profile opens the add-controller screen with setup marked as a new profile.
            QCOMPARE(f.state().screen, AppScreen::addController);
            QVERIFY(f.state().setup && f.state().setup->isNewProfile);
        }
    }

    // Holding the host and path keeps the connect for profile p2 pending, so connecting stays true
    // until release. Meanwhile no tile can be tapped and add-controller is disabled, while
    // add-profile and import stay enabled.
    void whileConnectingOnlyAddingAndImportingAProfileWork()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        QVERIFY(f.show(QSize(600, 900)));
        f.core.controller.hold("cellar.example", "/sites");
        auto connecting = startVoid(f.app().connectProfile(f.state().profiles[1]));
        QVERIFY(spinUntil([&] { return f.state().connecting; }));

        auto running = openSwitcher(f);
        QVERIFY(waitForKey(f.window(), "switcher-add-profile"));
        for (ProfileTile* tile : shownInOrder<ProfileTile>(f.window()))
            QVERIFY(!tile->actions().tap);
        for (ControllerTile* tile : shownInOrder<ControllerTile>(f.window()))
            QVERIFY(!tile->actions().tap);
        QVERIFY(!byKey(f.window(), "switcher-add-controller")->isEnabled());
        QVERIFY(byKey(f.window(), "switcher-add-profile")->isEnabled());
        QVERIFY(byKey(f.window(), "switcher-import-controller")->isEnabled());
        QVERIFY(tapKey(f.window(), "switcher-import-controller"));
        // The import's paste dialog replaces the switcher; closing it ends the switcher's run.
        QVERIFY(waitForKey(f.window(), "paste-profile-field"));
        // One page alive means the paste dialog replaced the switcher instead of stacking over it.
        QCOMPARE(pagesAlive(f), 1);
        QVERIFY(tapKey(f.window(), "editor-close"));
        QVERIFY(spinUntil([&] { return running->done; }));
        QCOMPARE(pagesAlive(f), 0);

        // The switcher follows the state: the connect ends while it is open.
        running = openSwitcher(f);
        QVERIFY(waitForKey(f.window(), "switcher-add-profile"));
        f.core.controller.release("cellar.example", "/sites");
        QVERIFY(spinUntil([&] { return connecting->done; }));
        // When the connect ends, add-controller enables again, p2 becomes selected with its one
        // controller, and p1 turns tappable.
        QVERIFY(spinUntil([&] { return byKey(f.window(), "switcher-add-controller")->isEnabled(); }));
        QVERIFY(profileTile(f, "p2")->isSelected());
        QVERIFY(profileTile(f, "p1")->actions().tap);
        QCOMPARE(shownInOrder<ControllerTile>(f.window()).size(), 1);
        // A rename made while the switcher is open shows up in its tile without reopening it.
        runTask(f.app().renameProfile("p3", "Terrace"));
        QVERIFY(spinUntil([&] { return profileTile(f, "p3") && profileTile(f, "p3")->profile().name == "Terrace"; }));
        // Popping the top route closes the switcher and completes its task.
        f.context().navigator().popRoute();
        QVERIFY(spinUntil([&] { return running->done; }));
    }

    void sharingOpensOverTheSwitcherWhichStaysOpen()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        QVERIFY(f.show(QSize(600, 900)));
        QStringList shared;
        // The share action records the profile id, then opens a scaffold dialog whose page carries
        // a test key.
        ProfileShareAction share = [&shared](QWidget* context, Profile profile) -> QCoro::Task<void> {
            shared << profile.id;
            DialogBuilder<bool> builder = [](const DialogHandle<bool>&) -> QWidget* {
                auto* page = new QWidget;
                page->setObjectName("test-share-page");
                return page;
            };
            // The inner coroutine lambda has no captures and takes context and builder by value.
            // Parameters are moved into the coroutine frame, while captures of a temporary lambda
            // would dangle once it is destroyed after this call.
            return [](QWidget* context, DialogBuilder<bool> builder) -> QCoro::Task<void> {
                co_await showScaffoldDialog<bool>(context, std::move(builder));
            }(context, std::move(builder));
        };
        auto running = openSwitcher(f, share);
        QVERIFY(waitForKey(f.window(), "switcher-add-profile"));
        // QPointer makes it visible if the switcher page were destroyed while the share page is
        // open.
        QPointer<DialogPage> switcher = f.context().navigator().top();
        for (ProfileTile* tile : shownInOrder<ProfileTile>(f.window()))
            QVERIFY(tile->actions().share);

        profileTile(f, "p3")->actions().share();
        QVERIFY(waitForKey(f.window(), "test-share-page"));
        QCOMPARE(shared, QStringList { "p3" });
        // The share page sits on top while the switcher page stays alive beneath it. Popping the
        // share page brings the switcher back on top, and the switcher's run is still not done.
        QVERIFY(f.context().navigator().top() != switcher);
        QVERIFY(switcher);
        f.context().navigator().popRoute();
        QVERIFY(spinUntil([&] { return !byKey(f.window(), "test-share-page"); }));
        QVERIFY(switcher && f.context().navigator().top() == switcher);
        QVERIFY(!running->done);
        QVERIFY(byKey(f.window(), "switcher-add-profile"));
    }

    void theShellsShareActionOpensTheProfilesShareSheet()
    {
        UiFixture f;
        QVERIFY(connectFirst(f));
        QVERIFY(f.show(QSize(600, 900)));
        // The shell's own share action opens the profile share sheet, which shows the copy button
        // and the profile name "Bar" for p2.
        auto running = openSwitcher(f, profileShareSheetAction());
        QVERIFY(waitForKey(f.window(), "switcher-add-profile"));
        QPointer<DialogPage> switcher = f.context().navigator().top();
        profileTile(f, "p2")->actions().share();
        QVERIFY(waitForKey(f.window(), "profile-share-copy"));
        QVERIFY(byText(f.window(), "Bar"));
        f.context().navigator().popRoute();
        QVERIFY(spinUntil([&] { return !byKey(f.window(), "profile-share-copy"); }));
        QVERIFY(switcher && f.context().navigator().top() == switcher);
        QVERIFY(!running->done);
    }
};

QTEST_MAIN(ConsoleSwitcherTest)
#include "tst_console_switcher.moc"
