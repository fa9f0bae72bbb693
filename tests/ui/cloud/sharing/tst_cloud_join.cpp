/*
 * Drives the cloud join dialog end to end against the fake cloud service from CloudUiRig. Joining
 * gets an invitation code granted by another device, clears the set-up's requests, then opens the
 * dialog with the server and code text given. Its helpers read the fields, buttons, shown
 * messages, claim count and stored profiles. The tests check that the first press sends nothing
 * for a review or an invalid input, and that a matching service joins at once. They also check
 * that the dialog locks while a claim runs, that a failure keeps the fields for a retry, that a
 * join completes after its window is gone, and that no log message contains the code.
 */
#include "app_info.h"
#include "cloud/cloud_invite.h"
#include "state/app_controller.h"
#include "support/spin_until.h"
#include "support/ui/cloud_ui_rig.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "ui/cloud/cloud_buttons.h"
#include "ui/cloud/sharing/cloud_dialog.h"
#include "ui/cloud/sharing/cloud_join_dialog.h"
#include "ui/root/home_screen.h"
#include "ui/root/screen_factory.h"
#include "ui/screens/landing/connect_landing_screen.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_progress_bar.h"
#include "ui/widgets/navigator.h"

#include <QLineEdit>
#include <QTest>

using namespace testsupport;

namespace {

// The route key of the claim request, used to count, hold and fail claims on the fake service.
const QString claimRoute = QStringLiteral("POST /v1/shares/{loc}/claim");
// The built-in service origin, which the server field starts with and shows as its placeholder.
const QString defaultOrigin = QString::fromUtf8(app_info::kCloudServiceOrigin);

struct Joining {
    Joining()
    {
        // OtherDevice owns a cloud on the fake service and grants the code this device joins with;
        // the stored profile is later found as "cloud-" + cloudId.
        OtherDevice other(rig.service);
        code = other.grant();
        cloudId = other.owned.cloud->id;
        // What the set-up did is no concern of the tests.
        rig.service.server().clearRequests();
    }

    // The dialog over the window, the fields as given.
    bool open(const QString& server, const QString& text)
    {
        // The window is shown only the first time, so open also works on a fixture that is already
        // visible.
        if (!f.window()->isVisible() && !f.show(QSize(900, 820)))
            return false;
        // Failures return false instead of asserting, so callers wrap open in QVERIFY.
        pending = startVoid(showCloudJoinDialog(f.frame()->content()));
        if (!waitForKey(f.window(), "cloud-join-code"))
            return false;
        field("cloud-join-server")->setText(server);
        field("cloud-join-code")->setText(text);
        return true;
    }
    QLineEdit* field(const char* key) const { return qobject_cast<QLineEdit*>(byKey(f.window(), key)); }
    KitButton* confirm() const { return qobject_cast<KitButton*>(byKey(f.window(), "cloud-join-confirm")); }
    // The actions row is reached as the confirm button's parent widget.
    CloudDialogActions* actions() const { return qobject_cast<CloudDialogActions*>(confirm()->parentWidget()); }
    QString shownText(const char* key) const
    {
        auto* label = qobject_cast<KitLabel*>(byKey(f.window(), key));
        return label ? label->text() : QString();
    }
    bool dialogShown() const { return byKey(f.window(), "cloud-join-code") != nullptr; }
    // The invitation link for the fake's url and the granted code.
    QString link() const { return CloudInvite { rig.service.url(), code }.encode(); }
    int claims() const { return rig.service.count(claimRoute); }
    bool stored(const QString& id)
    {
        const QList<Profile> profiles = f.core.storedProfiles();
        return std::any_of(profiles.cbegin(), profiles.cend(), [&](const Profile& p) { return p.id == id; });
    }
    // A join counts as finished once the profile "cloud-" + cloudId is stored and the app is on
    // the home screen.
    bool joinedAndHome() { return stored("cloud-" + cloudId) && f.state().screen == AppScreen::home; }

    CloudUiRig rig;
    UiFixture& f = rig.f;
    QString code;
    QString cloudId;
    std::shared_ptr<Pending<bool>> pending;
};

// Every message that passes while a test looks.
QStringList messages;
// Installed as the message handler only inside noMessageHoldsTheCode, which clears messages first.
void keep(QtMsgType, const QMessageLogContext&, const QString& message)
{
    messages.append(message);
}

} // namespace

class CloudJoinTest : public QObject {
    Q_OBJECT
private slots:
    void theFirstPressSendsNothingForAReviewOrAnInvalidInput_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("review");
        // "url", "link" and "code" stand for the fake's origin, its invitation link and the code.
        const QString secret = "QEXBK5YCCzbRBKjXAL2TLr";
        // Rows with review true expect the dialog to copy the server and code out of the link and
        // wait for a second press: the link's service differs from the field's, or the field is
        // empty.
        QTest::newRow("a link for another service than the default") << defaultOrigin << "link" << true;
        QTest::newRow("a link with an empty field") << ""
                                                    << "link" << true;
        // The valid form has 8 characters before the stop, so 7 or 9 must be rejected locally with
        // the invalid-invite message.
        QTest::newRow("7 characters before the stop") << "url"
                                                      << "AAECAwQ." + secret << false;
        QTest::newRow("9 characters before the stop") << "url"
                                                      << "AAECAwQFB." + secret << false;
        QTest::newRow("a secret that is not canonical") << "url"
                                                        << "AAECAwQF." + secret.left(20) + "AB" << false;
        QTest::newRow("a link whose host has a port") << "url"
                                                      << "port link" << false;
        QTest::newRow("a bare code for an address that is no service") << "http://example.com"
                                                                       << "code" << false;
    }
    void theFirstPressSendsNothingForAReviewOrAnInvalidInput()
    {
        QFETCH(QString, server);
        QFETCH(QString, text);
        QFETCH(bool, review);
        Joining j;
        const QString url = j.rig.service.url();
        if (server == "url")
            server = url;
        if (text == "link")
            text = j.link();
        else if (text == "code")
            text = j.code;
        else if (text == "port link")
            text = j.link().replace("kivora://cloud?", "kivora://cloud:4443?");
        QVERIFY(j.open(server, text));
        QVERIFY(tapKey(j.f.window(), "cloud-join-confirm"));
        // One pass of events lets any request start before the test checks that the fake received
        // none.
        QCoreApplication::processEvents();
        QVERIFY(j.rig.service.server().requests().isEmpty());
        const AppLocalizations l10n = j.f.context().l10n();
        if (review) {
            // The review label names the service from the link, and the fields now hold the fake's
            // url and the bare code.
            QCOMPARE(j.shownText("cloud-join-review"), l10n.cloudReviewService() + "\n" + url);
            QVERIFY(!byKey(j.f.window(), "cloud-join-failed"));
            QCOMPARE(j.field("cloud-join-server")->text(), url);
            QCOMPARE(j.field("cloud-join-code")->text(), j.code);
            // The line names what the next press contacts.
            j.field("cloud-join-server")->setText(url + "/");
            QCOMPARE(j.shownText("cloud-join-review"), l10n.cloudReviewService() + "\n" + url + "/");
            j.field("cloud-join-server")->setText(url);
            grabTo(j.f.window(), QStringLiteral("cloud-join"));
            // With the url restored, the second press joins and sends exactly one claim.
            QVERIFY(tapKey(j.f.window(), "cloud-join-confirm"));
            QVERIFY(spinUntil([&] { return j.joinedAndHome(); }));
            QCOMPARE(j.claims(), 1);
            QVERIFY(spinUntil([&] { return j.pending->done; }));
        } else {
            QCOMPARE(j.shownText("cloud-join-failed"), l10n.cloudInvalidInvite());
            QVERIFY(!byKey(j.f.window(), "cloud-join-review"));
            QCOMPARE(j.field("cloud-join-code")->text(), text);
            QVERIFY(j.dialogShown());
        }
    }

    void aMatchingServiceJoinsAtTheFirstPress_data()
    {
        QTest::addColumn<bool>("asLink");
        QTest::newRow("a bare code with the fake's address") << false;
        // A trailing slash in the field still matches the link's service, so no review step comes
        // first.
        QTest::newRow("a link for the field's service written with a slash") << true;
    }
    void aMatchingServiceJoinsAtTheFirstPress()
    {
        QFETCH(bool, asLink);
        Joining j;
        const QString url = j.rig.service.url();
        QVERIFY(j.open(asLink ? url + "/" : url, asLink ? j.link() : j.code));
        QVERIFY(tapKey(j.f.window(), "cloud-join-confirm"));
        QVERIFY(spinUntil([&] { return j.joinedAndHome(); }));
        QCOMPARE(j.claims(), 1);
        QVERIFY(spinUntil([&] { return j.pending->done; }));
        const std::optional<Profile> joined = j.f.state().selectedProfile();
        // The joined profile is a cloud profile that this device does not own, and its server is
        // the fake's url.
        QVERIFY(joined && joined->cloud && !joined->cloud->owner);
        QCOMPARE(joined->cloud->server, url);
    }

    void theDialogStartsWithTheDefaultServiceAndTheCodeFocused()
    {
        Joining j;
        QVERIFY(j.f.show(QSize(900, 820)));
        j.pending = startVoid(showCloudJoinDialog(j.f.frame()->content()));
        QVERIFY(waitForKey(j.f.window(), "cloud-join-code"));
        QCOMPARE(j.field("cloud-join-server")->text(), defaultOrigin);
        QCOMPARE(j.field("cloud-join-server")->placeholderText(), defaultOrigin);
        QVERIFY(spinUntil([&] { return j.field("cloud-join-code")->hasFocus(); }));
        // No progress bar is shown before the first press.
        QVERIFY(!byKey(j.f.window(), "cloud-join-progress"));
        QCOMPARE(j.actions()->secondary()->caption(), j.f.context().l10n().commonCancel());
        QVERIFY(tap(j.actions()->secondary()));
        QVERIFY(spinUntil([&] { return j.pending->done; }));
    }

    void nothingClosesOrRepeatsTheJoinWhileItRuns()
    {
        Joining j;
        // Holding the claim keeps the join running, so the test can try to close or repeat it.
        j.rig.service.hold(claimRoute);
        QVERIFY(j.open(j.rig.service.url(), j.code));
        QVERIFY(tapKey(j.f.window(), "cloud-join-confirm"));
        QVERIFY(spinUntil([&] { return j.rig.service.heldCount(claimRoute) == 1; }));
        QVERIFY(!j.field("cloud-join-server")->isEnabled());
        QVERIFY(!j.field("cloud-join-code")->isEnabled());
        QVERIFY(!j.confirm()->isEnabled());
        QVERIFY(!j.actions()->secondary()->isEnabled());
        QVERIFY(byKey(j.f.window(), "cloud-join-progress"));

        // Clicks the page at (5, 5), presses Escape, pops the navigator route and presses Return
        // in the code field; none of these closes the dialog or sends a second claim.
        auto* page = DialogPage::of(j.confirm());
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(page, Qt::Key_Escape);
        j.f.context().navigator().popRoute();
        QTest::keyClick(j.field("cloud-join-code"), Qt::Key_Return);
        // A short wait gives any deferred close or request the chance to happen before the checks.
        QTest::qWait(50);
        QVERIFY(j.dialogShown());
        QVERIFY(!j.pending->done);
        QCOMPARE(j.claims(), 1);

        // Once released, the held claim completes, and the count stays at one claim.
        j.rig.service.release(claimRoute);
        QVERIFY(spinUntil([&] { return j.joinedAndHome(); }));
        QCOMPARE(j.claims(), 1);
    }

    void theDialogIsGoneBeforeTheConnectionIsMade()
    {
        Joining j;
        // Holding the controller's "/sites" request for "c1" keeps the connection pending, and the
        // dialog must finish before it while the profile is already stored.
        j.f.core.controller.hold("c1", "/sites");
        QVERIFY(j.open(j.rig.service.url(), j.code));
        QTest::keyClick(j.field("cloud-join-code"), Qt::Key_Return);
        QVERIFY(spinUntil([&] { return j.pending->done; }));
        QVERIFY(j.f.state().connecting);
        QVERIFY(j.stored("cloud-" + j.cloudId));
        j.f.core.controller.release("c1", "/sites");
        QVERIFY(spinUntil([&] { return j.f.state().screen == AppScreen::home; }));
    }

    void theOwningDeviceKeepsItsProfile()
    {
        Joining j;
        // This device already owns the cloud and grants a code for "Desk". Joining with that code
        // must fail with the owner-exists message and leave every stored profile and its owner
        // flag as it was.
        const Profile own = j.rig.ownHere();
        const QString code = runTask(j.rig.vault->grantAccess(own.cloud, "Desk", false, std::nullopt));
        const QList<Profile> before = j.f.core.storedProfiles();
        QVERIFY(j.open(j.rig.service.url(), code));
        QVERIFY(tapKey(j.f.window(), "cloud-join-confirm"));
        QVERIFY(spinUntil([&] { return byKey(j.f.window(), "cloud-join-failed") != nullptr; }));
        QCOMPARE(j.shownText("cloud-join-failed"), j.f.context().l10n().cloudOwnerExists());
        const QList<Profile> after = j.f.core.storedProfiles();
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < after.size(); ++i) {
            QCOMPARE(after[i].id, before[i].id);
            QCOMPARE(bool(after[i].cloud && after[i].cloud->owner), bool(before[i].cloud && before[i].cloud->owner));
        }
        // After the failure, confirm is enabled again for another try.
        QVERIFY(j.confirm()->isEnabled());
    }

    void aFailedClaimKeepsTheFieldsForARetry()
    {
        Joining j;
        // Every claim answers 500 until clearFaults is called.
        j.rig.service.fail(claimRoute, FakeCloudService::status(500));
        QVERIFY(j.open(j.rig.service.url(), j.code));
        QVERIFY(tapKey(j.f.window(), "cloud-join-confirm"));
        QVERIFY(spinUntil([&] { return byKey(j.f.window(), "cloud-join-failed") != nullptr; }));
        QCOMPARE(j.shownText("cloud-join-failed"), j.f.context().l10n().cloudFailure());
        QCOMPARE(j.field("cloud-join-code")->text(), j.code);
        QCOMPARE(j.field("cloud-join-server")->text(), j.rig.service.url());
        QVERIFY(j.field("cloud-join-code")->isEnabled() && j.confirm()->isEnabled());
        QVERIFY(!j.stored("cloud-" + j.cloudId));

        j.rig.service.clearFaults();
        QVERIFY(tapKey(j.f.window(), "cloud-join-confirm"));
        QVERIFY(spinUntil([&] { return j.joinedAndHome(); }));
    }

    void aJoinOutlivesItsWindow()
    {
        Joining j;
        j.rig.service.hold(claimRoute);
        QVERIFY(j.open(j.rig.service.url(), j.code));
        QVERIFY(tapKey(j.f.window(), "cloud-join-confirm"));
        QVERIFY(spinUntil([&] { return j.rig.service.heldCount(claimRoute) == 1; }));
        // Deleting the frame mid-claim still finishes pending. After the release, the profile is
        // stored and the app reaches home.
        delete j.f.frame();
        QVERIFY(spinUntil([&] { return j.pending->done; }));
        j.rig.service.release(claimRoute);
        QVERIFY(spinUntil([&] { return j.stored("cloud-" + j.cloudId); }));
        QVERIFY(spinUntil([&] { return j.f.state().screen == AppScreen::home; }));
    }

    void noMessageHoldsTheCode()
    {
        Joining j;
        messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keep);
        // The second press joins without clearFaults, so only the first claim fails.
        j.rig.service.fail(claimRoute, FakeCloudService::status(500), 1);
        QVERIFY(j.open(j.rig.service.url(), j.link()));
        QVERIFY(tapKey(j.f.window(), "cloud-join-confirm"));
        QVERIFY(spinUntil([&] { return byKey(j.f.window(), "cloud-join-failed") != nullptr; }));
        QVERIFY(tapKey(j.f.window(), "cloud-join-confirm"));
        QVERIFY(spinUntil([&] { return j.joinedAndHome(); }));
        qInstallMessageHandler(previous);
        // Checks the code's first 8 characters and everything after index 8 separately, so neither
        // part may appear in any message logged across the failure and the retry.
        for (const QString& message : std::as_const(messages)) {
            QVERIFY2(
                !message.contains(j.code.mid(9)) && !message.contains(j.code.left(8)), qPrintable(message.left(40)));
        }
    }

    void theJoinButtonsOpenTheDialog_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the landing's empty state") << "empty";
        QTest::newRow("the landing's list") << "list";
        QTest::newRow("the set-up page") << "setup";
    }
    void theJoinButtonsOpenTheDialog()
    {
        QFETCH(QString, where);
        Joining j;
        // A stored cloud profile makes the landing show its list instead of the empty state.
        if (where == "list")
            j.f.storeProfiles({ cloudCafe() });
        if (where == "setup")
            j.f.frame()->setContent(new HomeScreen(j.f.context(), ScreenFactory::standard()));
        else
            j.f.frame()->setContent(new ConnectLandingScreen(j.f.context()));
        QVERIFY(j.f.show(QSize(900, 900)));
        // On the set-up page, the cloud option has to be chosen before the join button appears.
        if (where == "setup") {
            j.f.startSetup();
            QVERIFY(waitForKey(j.f.window(), "setup-use-cloud"));
            QVERIFY(tapKey(j.f.window(), "setup-use-cloud"));
        }
        QWidget* button = waitForKey(j.f.window(), "cloud-join");
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        QVERIFY(tap(button));
        QVERIFY(waitForKey(j.f.window(), "cloud-join-code"));
        j.field("cloud-join-server")->setText(j.rig.service.url());
        j.field("cloud-join-code")->setText(j.code);
        QVERIFY(tapKey(j.f.window(), "cloud-join-confirm"));
        QVERIFY(spinUntil([&] { return j.joinedAndHome(); }));
        // After the join, the dialog closes as well.
        QVERIFY(spinUntil([&] { return !j.dialogShown(); }));
    }
};

QTEST_MAIN(CloudJoinTest)
#include "tst_cloud_join.moc"
