/*
 * Qt Test cases for HomeScreen, the switch that picks the visible page from the app state and
 * announces errors, failed saves and certificate warnings. SwitchFixture mounts a HomeScreen built
 * from TestScreens into the fixture frame, and it exposes the current page, whether anything sits
 * above the root page and the current toast. The cases drive the app controller through connects,
 * set-ups and profile connections against a FakeController whose replies and certificates are
 * scripted per host. They then check which test page shows, whether an alert or toast appears, and
 * whether the state flags are cleared once announced. Announcements come on a later frame, so the
 * checks use spinUntil or a short qWait rather than looking at once.
 */
#include "models/cloud_profile_binding.h"
#include "state/app_controller.h"
#include "support/spin_until.h"
#include "support/ui/test_screens.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/root/home_screen.h"
#include "ui/widgets/fingerprint_view.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/toaster.h"

#include <QPointer>
#include <QTest>

using namespace testsupport;
using Reply = FakeController::Reply;

namespace {

// A /sites reply with one site, used wherever a connect must succeed.
const QByteArray oneSite = R"({"data":[{"id":"s1","name":"Main"}]})";

// Host "c1" is the host the fake controller answers on; `pin` becomes the stored certificate
// fingerprint that the tests set against the one the controller presents.
SavedController pinnedController(const QString& pin)
{
    SavedController saved;
    saved.id = "https://c1/proxy/network/integration/v1";
    saved.name = "Office";
    saved.host = "c1";
    saved.apiKey = "key-1";
    saved.certFingerprint = pin;
    return saved;
}

// A profile shared with this device by its owner, holding the controller c1.
Profile memberProfile(const SavedController& controller)
{
    auto binding = std::make_shared<CloudProfileBinding>();
    // owner false marks the profile as shared with this device; connecting it puts the state into
    // shared cloud mode, which the tests below check.
    binding->owner = false;
    return Profile::create("Shared").withController(controller).copyWith({ .cloud = binding });
}

// The screen switch over test pages, as the frame's content.
struct SwitchFixture {
    UiFixture f;
    TestScreens screens;
    // A QPointer, so page() gives nullptr rather than a dangling pointer once the screen is gone.
    QPointer<HomeScreen> screen;

    void mount()
    {
        // Each mount builds a fresh HomeScreen; whatever is already in the state at this moment
        // counts as present at mount and is not announced.
        screen = new HomeScreen(f.context(), screens.factory());
        f.frame()->setContent(screen);
    }
    QWidget* page() const { return screen ? screen->page() : nullptr; }
    // The alert or dialog on top, if any.
    bool dialogOpen() const { return f.context().navigator().canPop(); }
    KitToast* toast() const { return f.context().toaster().current(); }
};

} // namespace

class ScreenSwitchTest : public QObject {
    Q_OBJECT
private slots:
    void loadsTheSettingsAfterItsFirstFrame()
    {
        SwitchFixture s;
        s.mount();
        // Mounting alone, before the window is shown, must not initialise the menu bar.
        QCoreApplication::processEvents();
        QVERIFY(s.f.core.menuBar->inits.isEmpty());
        QVERIFY(s.f.show());
        QVERIFY(spinUntil([&] { return s.f.core.menuBar->inits.size() == 1; }));
        // The extra 20 ms confirms that showing the window triggers one init and no second one.
        QTest::qWait(20);
        QCOMPARE(s.f.core.menuBar->inits.size(), 1);
    }

    void followsTheScreenAndTheSetUpObject()
    {
        SwitchFixture s;
        s.mount();
        QVERIFY(s.f.show());
        // With nothing connected the switch shows the connect page.
        QCOMPARE(s.page()->objectName(), QStringLiteral("test-connect"));

        QVERIFY(s.f.connectPlain());
        QCOMPARE(s.page()->objectName(), QStringLiteral("test-home"));
        s.f.app().disconnect();
        QCOMPARE(s.page()->objectName(), QStringLiteral("test-connect"));

        s.f.startSetup();
        QPointer<QWidget> first = s.page();
        QCOMPARE(first->objectName(), QStringLiteral("test-add-controller"));
        // `built` counts the pages TestScreens has made; it must stay the same across the tab and
        // error changes below.
        const int built = s.screens.built;
        // Other changes keep the page; only a new set-up object gives a fresh one.
        s.f.app().selectTab(HomeTab::wifi);
        s.f.app().clearError();
        QCOMPARE(s.page(), first.data());
        QCOMPARE(s.screens.built, built);
        s.f.startSetup();
        // The new set-up object replaced the page, so the QPointer to the old one has gone null.
        QVERIFY(!first);
        QCOMPARE(s.page()->objectName(), QStringLiteral("test-add-controller"));
        QCOMPARE(s.screens.built, built + 1);
    }

    void aNewErrorOpensTheAlertAfterTheNextFrame()
    {
        SwitchFixture s;
        s.mount();
        QVERIFY(s.f.show());
        s.f.core.controller.on("c1", "/sites", Reply::unreachable());
        runTask(s.f.app().connect("c1", "key-1", false, "Office"));
        QVERIFY(s.f.state().error);
        const QString text = s.f.state().error->localized(s.f.context().l10n());
        // Right after the failed connect no alert is open yet; it opens on a later frame, and
        // opening it clears the error from the state.
        QVERIFY(!s.dialogOpen());
        QVERIFY(spinUntil([&] { return s.dialogOpen(); }));
        QVERIFY(byText(s.f.window(), text));
        QVERIFY(!s.f.state().error);
    }

    void inSharedCloudModeTheAlertExplainsTheSharedConnection()
    {
        SwitchFixture s;
        const Profile member = memberProfile(pinnedController("aaaa"));
        s.f.storeProfiles({ member });
        s.f.loadProfiles();
        s.mount();
        QVERIFY(s.f.show());
        // The owner's configuration cannot be fetched.
        runTask(s.f.app().connectProfile(member));
        QVERIFY(s.f.state().error);
        QVERIFY(s.f.state().sharedCloudMode());
        QVERIFY(spinUntil([&] { return s.dialogOpen(); }));
        // In shared cloud mode the alert shows the shared-connection text from l10n, not the
        // error's own message.
        QVERIFY(byText(s.f.window(), s.f.context().l10n().cloudSharedConnectionFailure()));
        QVERIFY(!s.f.state().error);
    }

    void anErrorDuringASetUpIsLeftToItsPage()
    {
        SwitchFixture s;
        s.mount();
        QVERIFY(s.f.show());
        s.f.startSetup();
        s.f.core.controller.on("c1", "/sites", Reply::unreachable());
        runTask(s.f.app().finishSetup("key-1", "Office", "c1", "Front desk", false));
        QVERIFY(s.f.state().setup);
        QVERIFY(s.f.state().error);
        // 30 ms is time for the next frame; the alert still must not open, and the error stays for
        // the set-up page to show.
        QTest::qWait(30);
        QVERIFY(!s.dialogOpen());
        QVERIFY(s.f.state().error);
    }

    void valuesPresentAtMountAnnounceNothing()
    {
        SwitchFixture s;
        QVERIFY(s.f.show());
        // This failed connect sets an error before any screen is mounted.
        s.f.core.controller.on("c1", "/sites", Reply::unreachable());
        runTask(s.f.app().connect("c1", "key-1", false, "Office"));
        s.f.core.controller.on("c1", "/sites", Reply::json(200, oneSite));
        // The next connect succeeds, but its profile write fails, which sets saveFailed.
        s.f.core.profileValues->failNext("write", "disk full");
        runTask(s.f.app().connect("c1", "key-1", false, "Office"));
        QVERIFY(s.f.state().saveFailed);
        // A later connect may keep or clear the error; make sure one is there at mount.
        if (!s.f.state().error) {
            s.f.core.controller.on("c2", "/sites", Reply::unreachable());
            runTask(s.f.app().connect("c2", "key-2", false, "Annex"));
        }
        QVERIFY(s.f.state().error);
        QVERIFY(s.f.state().saveFailed);

        s.mount();
        QTest::qWait(30);
        // The error and the failed save were both there before mount, so neither an alert nor a
        // toast appears.
        QVERIFY(!s.dialogOpen());
        QVERIFY(!s.toast());
        QVERIFY(s.f.state().error);
        // The unannounced failure is cleared, so the next one is announced.
        QVERIFY(!s.f.state().saveFailed);
        s.f.core.profileValues->failNext("write", "disk full");
        s.f.core.controller.on("c1", "/sites", Reply::json(200, oneSite));
        runTask(s.f.app().connect("c1", "key-1", false, "Office"));
        QVERIFY(s.f.state().saveFailed);
        QVERIFY(spinUntil([&] { return s.toast() != nullptr; }));
    }

    void everyFailedSaveShowsTheToast()
    {
        SwitchFixture s;
        s.mount();
        QVERIFY(s.f.show());
        s.f.core.controller.on("c1", "/sites", Reply::json(200, oneSite));
        // Two rounds: each failed save sets saveFailed, shows the toast and clears the flag;
        // dismissing the toast lets the second round show a new one.
        for (int round = 0; round < 2; ++round) {
            s.f.core.profileValues->failNext("write", "disk full");
            runTask(s.f.app().connect("c1", "key-1", false, "Office"));
            QVERIFY(s.f.state().saveFailed);
            QVERIFY(spinUntil([&] { return s.toast() != nullptr; }));
            KitToast* toast = s.toast();
            QCOMPARE(toast->objectName(), QStringLiteral("save-failed-toast"));
            QCOMPARE(toast->toast().variant, ToastVariant::destructive);
            QCOMPARE(toast->title()->text(), s.f.context().l10n().saveFailedTitle());
            QCOMPARE(toast->body()->text(), s.f.context().l10n().saveFailedBody());
            QVERIFY(byKey(s.f.window(), "save-failed-toast"));
            QVERIFY(!s.f.state().saveFailed);
            s.f.context().toaster().dismiss();
        }
    }

    void theCertificateDialogAsksAndTheAnswerCounts_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("trusted");
        // Only the trust button re-pins the controller; cancel and the close button both keep the
        // old fingerprint.
        QTest::newRow("trust") << "cert-warning-trust" << true;
        QTest::newRow("cancel") << "cert-warning-cancel" << false;
        QTest::newRow("close") << "editor-close" << false;
    }
    void theCertificateDialogAsksAndTheAnswerCounts()
    {
        QFETCH(QString, control);
        QFETCH(bool, trusted);
        SwitchFixture s;
        const Profile profile = Profile::create("Office").withController(pinnedController("aaaa"));
        s.f.storeProfiles({ profile });
        s.f.loadProfiles();
        s.mount();
        QVERIFY(s.f.show());
        s.f.core.controller.on("c1", "/sites", Reply::json(200, oneSite));
        // The controller presents "bbbb" while the stored profile pins "aaaa", so connecting
        // raises a certificate warning.
        s.f.core.controller.presentCertificate("c1", "bbbb");
        runTask(s.f.app().connectProfile(profile));
        QVERIFY(s.f.state().certificateWarning);

        QVERIFY(spinUntil([&] { return s.dialogOpen(); }));
        QVERIFY(byText(s.f.window(), s.f.context().l10n().certWarningBody("c1")));
        // Two fingerprint views in the dialog: the stored pin first, then the one presented.
        const QList<FingerprintView*> prints = s.f.frame()->pageLayer()->findChildren<FingerprintView*>();
        QCOMPARE(prints.size(), 2);
        QCOMPARE(prints[0]->value()->text(), QStringLiteral("aaaa"));
        QCOMPARE(prints[1]->value()->text(), QStringLiteral("bbbb"));

        QVERIFY(tapKey(s.f.window(), control));
        QVERIFY(spinUntil([&] { return !s.dialogOpen() && !s.f.state().certificateWarning; }));
        // Reads the pin of the first stored profile's first controller, or an empty string if it
        // has none.
        const QString pin = s.f.core.storedProfiles().first().controllers.first().certFingerprint.value_or(QString());
        if (trusted) {
            // After trust the pin is "bbbb", the app reconnects by requesting /sites and reaches
            // the home screen.
            QVERIFY(spinUntil([&] { return s.f.state().screen == AppScreen::home; }));
            QCOMPARE(pin, QStringLiteral("bbbb"));
            QVERIFY(s.f.core.controller.requests.contains("GET c1 /sites"));
        } else {
            QCOMPARE(pin, QStringLiteral("aaaa"));
            QCOMPARE(s.f.state().screen, AppScreen::connect);
        }
    }

    void aTrustTheControllerRefusesLeavesNoWarning()
    {
        SwitchFixture s;
        s.mount();
        QVERIFY(s.f.show());
        // Connected without a saved profile: no stored controller has the host to re-pin.
        s.f.core.controller.presentCertificate("c1", "bbbb");
        runTask(s.f.app().connectController(pinnedController("aaaa")));
        QVERIFY(s.f.state().certificateWarning);
        QVERIFY(spinUntil([&] { return s.dialogOpen(); }));
        QVERIFY(tapKey(s.f.window(), "cert-warning-trust"));
        // Trust ends by clearing the warning even though nothing could be re-pinned; the wait
        // after it confirms the dialog does not come back.
        QVERIFY(spinUntil([&] { return !s.f.state().certificateWarning; }));
        QTest::qWait(30);
        QVERIFY(!s.dialogOpen());
        QVERIFY(!s.f.state().certificateWarning);
    }

    void inSharedCloudModeAChangedCertificateDisconnects()
    {
        SwitchFixture s;
        const Profile member = memberProfile(pinnedController("aaaa"));
        s.f.storeProfiles({ member });
        s.f.loadProfiles();
        // The vault's remote copy is this same member profile.
        s.f.core.vault->remote = member;
        s.mount();
        QVERIFY(s.f.show());
        s.f.core.controller.on("c1", "/sites", Reply::json(200, oneSite));
        s.f.core.controller.presentCertificate("c1", "bbbb");
        runTask(s.f.app().connectProfile(member));
        QVERIFY(s.f.state().certificateWarning);

        QVERIFY(spinUntil([&] { return s.dialogOpen(); }));
        // In shared cloud mode the warning is cleared without offering trust: the app goes back to
        // connect, no fingerprints show, and the alert explains the shared connection.
        QVERIFY(!s.f.state().certificateWarning);
        QCOMPARE(s.f.state().screen, AppScreen::connect);
        QVERIFY(s.f.frame()->pageLayer()->findChildren<FingerprintView*>().isEmpty());
        QVERIFY(byText(s.f.window(), s.f.context().l10n().cloudSharedConnectionFailure()));
    }

    void aSwitchRemovedBeforeTheNextFrameShowsNothing()
    {
        SwitchFixture s;
        s.mount();
        QVERIFY(s.f.show());
        s.f.core.controller.on("c1", "/sites", Reply::json(200, oneSite));
        s.f.core.profileValues->failNext("write", "disk full");
        // This connect leaves a failed save to announce, and the next one leaves an error.
        runTask(s.f.app().connect("c1", "key-1", false, "Office"));
        s.f.core.controller.on("c2", "/sites", Reply::unreachable());
        runTask(s.f.app().connect("c2", "key-2", false, "Annex"));
        QVERIFY(s.f.state().error);
        // Replacing the frame content before the next frame takes the switch away, so neither
        // announcement shows and the error stays in the state.
        s.f.frame()->setContent(new QWidget);
        QTest::qWait(30);
        QVERIFY(!s.dialogOpen());
        QVERIFY(!s.toast());
        QVERIFY(s.f.state().error);
    }
};

QTEST_MAIN(ScreenSwitchTest)
#include "tst_screen_switch.moc"
