/*
 * Tests the connect landing screen: when it loads stored profiles, its empty state and compact
 * sizing, the order and actions of profile tiles, deletion with a confirmation for owner cloud
 * copies, the locked state while connecting, the add-controller button of the selected profile,
 * and shared cloud mode. Helpers mount the landing screen as the frame's content, count profile
 * reads in the fake value store's call log and collect the visible tiles sorted by their place on
 * screen. WithProfiles stores a set of profiles, prepares answers for them, mounts the screen and
 * waits for the first tiles before a test goes on.
 */
#include "models/cloud_profile_binding.h"
#include "state/connection_setup.h"
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/ui/screenshots.h"
#include "support/ui/shell_profiles.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/cloud/cloud_buttons.h"
#include "ui/screens/landing/connect_landing_screen.h"
#include "ui/screens/landing/landing_empty_state.h"
#include "ui/screens/profiles/profile_tile.h"
#include "ui/widgets/button_label.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/navigator.h"

#include <QTest>

#include <algorithm>

using namespace testsupport;

namespace {

// The landing screen alone, as the frame's content.
ConnectLandingScreen* mountLanding(UiFixture& f)
{
    auto* landing = new ConnectLandingScreen(f.context());
    f.frame()->setContent(landing);
    return landing;
}

// Counts logged calls of the fake value store that start with "read ", so a test can tell whether
// a load happened between two points.
int profileReads(UiFixture& f)
{
    return int(std::count_if(f.core.profileValues->calls.cbegin(), f.core.profileValues->calls.cend(),
        [](const QString& call) { return call.startsWith(QStringLiteral("read ")); }));
}

// The tiles shown, top to bottom.
QList<ProfileTile*> tiles(UiFixture& f)
{
    // Hidden tiles are skipped, and sorting by the y of each tile's origin mapped into the window
    // gives top-to-bottom order on screen, whatever order findChildren returns.
    QList<ProfileTile*> shown;
    for (ProfileTile* tile : f.window()->findChildren<ProfileTile*>()) {
        if (tile->isVisible())
            shown.append(tile);
    }
    std::sort(shown.begin(), shown.end(), [&](ProfileTile* a, ProfileTile* b) {
        return a->mapTo(f.window(), QPoint()).y() < b->mapTo(f.window(), QPoint()).y();
    });
    return shown;
}

// Searches only visible tiles; returns null when no shown tile has that id.
ProfileTile* tile(UiFixture& f, const QString& id)
{
    for (ProfileTile* shown : tiles(f)) {
        if (shown->profile().id == id)
            return shown;
    }
    return nullptr;
}

KitButton* button(UiFixture& f, const QString& key)
{
    // Null if no widget has the key or it is not a KitButton.
    return qobject_cast<KitButton*>(byKey(f.window(), key));
}

QString labelText(KitButton* button)
{
    // Empty when the button or its label part is missing.
    return button && button->buttonLabel() ? button->buttonLabel()->label()->text() : QString();
}

// The three stored profiles, loaded by the landing screen itself; p1 is selected.
struct WithProfiles {
    // answerAll gets the profiles before the landing is mounted, and the store gets them too;
    // ready is false if the window cannot be shown or no tile appears within the spin.
    explicit WithProfiles(QList<Profile> profiles = threeProfiles(), QSize window = QSize(1280, 820))
    {
        answerAll(f, profiles);
        f.storeProfiles(profiles);
        landing = mountLanding(f);
        ready = f.show(window) && spinUntil([&] { return tiles(f).size() > 0; });
    }
    UiFixture f;
    ConnectLandingScreen* landing;
    bool ready;
};

} // namespace

class ConnectLandingTest : public QObject {
    Q_OBJECT
private slots:
    void theProfilesAreLoadedOnceAfterTheFirstFrame()
    {
        // Mounting alone, even after events are processed, reads nothing; the first read comes
        // only once the window is shown.
        UiFixture f;
        f.storeProfiles(threeProfiles());
        const int before = profileReads(f);
        ConnectLandingScreen* landing = mountLanding(f);
        QCoreApplication::processEvents();
        QCOMPARE(profileReads(f), before);
        // Nothing has been loaded into the state before showing.
        QVERIFY(f.state().profiles.isEmpty());

        QVERIFY(f.show());
        QVERIFY(spinUntil([&] { return f.state().profiles.size() == 3; }));
        const int afterLoad = profileReads(f);
        QVERIFY(afterLoad > before);

        // Shown again, resized and changed: no second load.
        landing->hide();
        landing->show();
        f.window()->resize(QSize(1000, 700));
        f.app().selectTab(HomeTab::vouchers);
        QTest::qWait(30);
        QCOMPARE(profileReads(f), afterLoad);
    }

    // Both the narrow and the wide window at height 820 use the regular sizes and only 1000×700 is
    // compact, so compactness is not decided by width alone.
    void withoutProfilesTheEmptyStateStartsTheFirstSetUp_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("compact");
        QTest::newRow("narrow") << QSize(600, 820) << false;
        QTest::newRow("wide") << QSize(1280, 820) << false;
        QTest::newRow("compact workspace") << QSize(1000, 700) << true;
    }
    void withoutProfilesTheEmptyStateStartsTheFirstSetUp()
    {
        QFETCH(QSize, window);
        QFETCH(bool, compact);
        UiFixture f;
        mountLanding(f);
        QVERIFY(f.show(window));
        QVERIFY(spinUntil([&] { return byKey(f.window(), "connect-empty-state") != nullptr; }));
        auto* empty = qobject_cast<LandingEmptyState*>(byKey(f.window(), "connect-empty-state"));
        QCOMPARE(empty->isCompact(), compact);
        QVERIFY(byText(f.window(), "Your first profile"));
        // Art, join, restore and setup heights shrink together in compact mode: 96, 48, 44 and 48
        // instead of 144, 56, 56 and 56.
        QCOMPARE(byKey(f.window(), "setup-art-profile")->height(), compact ? 96 : 144);
        auto* join = qobject_cast<CloudJoinButton*>(byKey(f.window(), "cloud-join"));
        auto* restore = qobject_cast<CloudRestoreButton*>(byKey(f.window(), "cloud-restore"));
        QVERIFY(join && restore);
        QVERIFY(join->isEnabled() && restore->isEnabled());
        QCOMPARE(join->height(), compact ? 48 : 56);
        QCOMPARE(restore->height(), compact ? 44 : 56);
        KitButton* setup = button(f, "add-controller-button");
        QCOMPARE(setup->kind(), ButtonKind::primary);
        QCOMPARE(setup->height(), compact ? 48 : 56);
        QCOMPARE(labelText(setup), QStringLiteral("Set up profile"));
        QCOMPARE(setup->buttonLabel()->icon()->name(), QStringLiteral("plus"));
        QVERIFY(setup->isEnabled());
        // Without profiles setup goes through the add-controller button, and no add-profile button
        // exists.
        QVERIFY(!byKey(f.window(), "add-profile-button"));
        // Screenshots are taken only for the narrow and the compact rows.
        if (window == QSize(600, 820))
            grabTo(f.window(), "connect_landing_empty");
        if (compact)
            grabTo(f.window(), "connect_landing_empty_compact");

        // Tapping opens the add-controller screen with a setup marked as a new profile.
        QVERIFY(tap(setup));
        QCOMPARE(f.state().screen, AppScreen::addController);
        QVERIFY(f.state().setup && f.state().setup->isNewProfile);
    }

    void theCompactSizesFollowTheWindow()
    {
        // After loading at 1280×820, shrinking to 1000×700 must switch the art to the compact 96
        // height without remounting.
        UiFixture f;
        mountLanding(f);
        QVERIFY(f.show(QSize(1280, 820)));
        QVERIFY(spinUntil([&] { return byKey(f.window(), "setup-art-profile") != nullptr; }));
        QCOMPARE(byKey(f.window(), "setup-art-profile")->height(), 144);
        f.window()->resize(QSize(1000, 700));
        // Looks the art up afresh on each spin and passes only once it exists and is 96 high.
        QVERIFY(spinUntil([&] {
            QWidget* art = byKey(f.window(), "setup-art-profile");
            return art && art->height() == 96;
        }));
    }

    void theTilesComeInStateOrderAndConnectOrDelete()
    {
        WithProfiles w;
        QVERIFY(w.ready);
        UiFixture& f = w.f;
        QVERIFY(byText(f.window(), "Your profiles"));
        QStringList ids;
        for (ProfileTile* shown : tiles(f)) {
            ids << shown->profile().id;
            // Only p1 is selected.
            QCOMPARE(shown->isSelected(), shown->profile().id == QStringLiteral("p1"));
            // Tiles here offer tap and remove but neither share nor rename.
            QVERIFY(shown->actions().tap && shown->actions().remove);
            QVERIFY(!shown->actions().share && !shown->actions().rename);
        }
        QCOMPARE(ids, (QStringList { "p1", "p2", "p3" }));
        QVERIFY(button(f, "cloud-join") && button(f, "cloud-restore"));
        KitButton* addProfile = button(f, "add-profile-button");
        QCOMPARE(addProfile->kind(), ButtonKind::primary);
        QCOMPARE(labelText(addProfile), QStringLiteral("Set up profile"));
        // With profiles the add-profile button uses the folder-plus icon, unlike the plus icon of
        // the empty state.
        QCOMPARE(addProfile->buttonLabel()->icon()->name(), QStringLiteral("folder-plus"));
        // The scroll bars settle with the layout.
        QTest::qWait(50);
        grabTo(f.window(), "connect_landing_profiles");

        // Deleting needs no confirmation and reaches the store.
        tile(f, "p3")->actions().remove();
        QVERIFY(spinUntil([&] { return tiles(f).size() == 2; }));
        // runTask waits for the store's list, so the check reads what was stored rather than what
        // the screen shows.
        const QList<Profile> stored = runTask(f.core.profiles->list());
        QCOMPARE(stored.size(), 2);
        QVERIFY(std::none_of(stored.cbegin(), stored.cend(), [](const Profile& p) { return p.id == "p3"; }));

        // A tap connects that profile's active controller.
        QVERIFY(tapKey(f.window(), "profile-p2"));
        QVERIFY(spinUntil([&] { return f.state().screen == AppScreen::home; }));
        QCOMPARE(f.state().selectedProfileId, std::optional<QString>("p2"));
        // Connecting p2 asks its controller for its sites.
        QVERIFY(f.core.controller.requests.contains("GET cellar.example /sites"));
    }

    // Only the owner key of a cloud copy is worth a question: it exists nowhere else.
    void anOwnerProfileAsksBeforeItIsDeleted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("local") << "local" << false << false;
        QTest::newRow("member") << "member" << false << false;
        QTest::newRow("owner, cancelled") << "owner" << true << false;
        QTest::newRow("owner, confirmed") << "owner" << true << true;
    }
    void anOwnerProfileAsksBeforeItIsDeleted()
    {
        QFETCH(QString, kind);
        QFETCH(bool, asks);
        QFETCH(bool, confirm);
        QList<Profile> profiles = threeProfiles();
        // Local rows get no binding; member and owner rows bind the second profile, p2, to a cloud
        // copy, with owner set only for the owner rows.
        if (kind != "local") {
            auto binding = std::make_shared<CloudProfileBinding>();
            binding->server = "https://cloud.example";
            binding->id = "3f2a6c1e-0000-4000-8000-000000000002";
            binding->key = "k";
            binding->token = "t";
            binding->owner = kind == "owner";
            profiles[1].cloud = binding;
        }
        WithProfiles w(profiles);
        QVERIFY(w.ready);
        UiFixture& f = w.f;
        const AppLocalizations l10n = f.context().l10n();

        tile(f, "p2")->actions().remove();
        if (asks) {
            QVERIFY(waitForKey(f.window(), "profile-delete-owner-confirm"));
            QVERIFY(byText(f.window(), l10n.profileDeleteOwnerTitle()));
            QVERIFY(byText(f.window(), l10n.profileDeleteOwnerBody()));
            QCOMPARE(button(f, "profile-delete-owner-confirm")->caption(), l10n.profileDeleteOwnerConfirm());
            // While the question is open nothing has been deleted yet.
            QCOMPARE(runTask(f.core.profiles->list()).size(), 3);
            QVERIFY(tapKey(f.window(), confirm ? "profile-delete-owner-confirm" : "confirm-cancel"));
        }
        // Local and member profiles go at once; an owner profile goes only when confirmed.
        const bool deleted = !asks || confirm;
        // Waits until nothing is left to pop on the navigator and the tile count matches the
        // outcome.
        QVERIFY(spinUntil([&] { return !f.context().navigator().canPop() && tiles(f).size() == (deleted ? 2 : 3); }));
        QCOMPARE(runTask(f.core.profiles->list()).size(), deleted ? 2 : 3);
        // Deleted, its local cloud keys and data go with it.
        QStringList forgotten;
        for (const Profile& profile : f.core.vault->forgotten)
            forgotten << profile.id;
        // Only a deleted cloud-bound profile has its vault entries forgotten; a local deletion or
        // a cancelled one forgets nothing.
        QCOMPARE(forgotten, deleted && kind != "local" ? QStringList { "p2" } : QStringList {});
    }

    void whileConnectingNothingConnectsOrDeletesAndTheAddButtonsRest()
    {
        WithProfiles w;
        QVERIFY(w.ready);
        UiFixture& f = w.f;
        // Holding p1's sites request keeps the connection pending, so the screen stays in its
        // connecting state.
        f.core.controller.hold("lobby.example", "/sites");
        QVERIFY(tapKey(f.window(), "profile-p1"));
        QVERIFY(spinUntil([&] { return f.state().connecting && byKey(f.window(), "connect-connecting"); }));
        QCOMPARE(
            static_cast<KitLabel*>(byKey(f.window(), "connect-connecting"))->text(), QStringLiteral("Connecting…"));
        // While connecting every tile loses both its tap and its remove action.
        for (ProfileTile* shown : tiles(f))
            QVERIFY(!shown->actions().tap && !shown->actions().remove);
        QVERIFY(!button(f, "add-profile-button")->isEnabled());
        QVERIFY(!button(f, "add-controller-button")->isEnabled());
        // The cloud buttons are offered as usual.
        QVERIFY(qobject_cast<CloudJoinButton*>(byKey(f.window(), "cloud-join"))->isEnabled());
        QVERIFY(qobject_cast<CloudRestoreButton*>(byKey(f.window(), "cloud-restore"))->isEnabled());
        // A second tap goes nowhere.
        QVERIFY(tapKey(f.window(), "profile-p2"));
        QCoreApplication::processEvents();
        // p2's controller was never asked for its sites.
        QVERIFY(!f.core.controller.requests.contains("GET cellar.example /sites"));

        f.core.controller.releaseAll();
        // Once released, the held connection finishes and p1 stays the selected profile.
        QVERIFY(spinUntil([&] { return f.state().screen == AppScreen::home; }));
        QCOMPARE(f.state().selectedProfileId, std::optional<QString>("p1"));
    }

    void theSelectedProfileGetsItsAddControllerButtonUntilItIsDeleted()
    {
        WithProfiles w;
        QVERIFY(w.ready);
        UiFixture& f = w.f;
        KitButton* add = button(f, "add-controller-button");
        QVERIFY(add);
        // With p1 selected, the add-controller button is of outline kind and names the profile.
        QCOMPARE(add->kind(), ButtonKind::outline);
        QCOMPARE(labelText(add), QStringLiteral("Add controller to “Front desk”"));
        QVERIFY(tap(add));
        QCOMPARE(f.state().screen, AppScreen::addController);
        // Tapping it opens setup for the existing p1 rather than for a new profile.
        QVERIFY(f.state().setup && !f.state().setup->isNewProfile);
        QCOMPARE(f.state().setup->profile.id, QStringLiteral("p1"));

        // A fresh fixture, so the deletion runs against the untouched three profiles.
        WithProfiles again;
        QVERIFY(again.ready);
        tile(again.f, "p1")->actions().remove();
        QVERIFY(spinUntil([&] { return tiles(again.f).size() == 2; }));
        // Deleting the selected profile clears the selection, and the add-controller button gives
        // way to the add-profile button.
        QVERIFY(!again.f.state().selectedProfileId);
        QVERIFY(!byKey(again.f.window(), "add-controller-button"));
        QVERIFY(byKey(again.f.window(), "add-profile-button"));
    }

    void aSharedCloudProfileShowsOnlyItselfAndNoCloudOrAddButtons()
    {
        QList<Profile> profiles = threeProfiles();
        auto binding = std::make_shared<CloudProfileBinding>();
        binding->server = "https://cloud.example";
        binding->id = "3f2a6c1e-0000-4000-8000-000000000001";
        binding->owner = false;
        profiles[1].cloud = binding;
        std::swap(profiles[0], profiles[1]); // the member profile is stored first, so selected
        WithProfiles w(profiles);
        QVERIFY(w.ready);
        UiFixture& f = w.f;
        // With a member cloud profile selected, the state is in shared cloud mode.
        QVERIFY(f.state().sharedCloudMode());
        const QList<ProfileTile*> shown = tiles(f);
        // Only the member profile's tile is shown; the other two are hidden.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first()->profile().id, QStringLiteral("p2"));
        QVERIFY(shown.first()->isSelected());
        // QVERIFY2 names the key that should not exist.
        for (const char* key : { "cloud-join", "cloud-restore", "add-profile-button", "add-controller-button" })
            QVERIFY2(!byKey(f.window(), key), key);
    }
};

QTEST_MAIN(ConnectLandingTest)
#include "tst_connect_landing.moc"
