/*
 * UI tests for the cloud recovery restore dialog against the fake cloud service in CloudUiRig.
 * Each Restoring fixture has another device configure a recovery packet, then clears the request
 * log, so request counts cover only what the dialog sends. open() shows the window, starts the
 * dialog as a pending task and waits for its id field, and the helpers find widgets by their keys.
 * The tests cover the dialog's starting state, the outcome of the first confirm press for various
 * inputs, a held fetch that completes after cancel, and opening the dialog from two screens. While
 * the confirm is pressed, a message handler collects log output so the tests can check that the
 * password never appears in it.
 */
#include "app_info.h"
#include "cloud/cloud_recovery.h"
#include "state/app_controller.h"
#include "support/spin_until.h"
#include "support/ui/cloud_ui_rig.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "ui/cloud/recovery/cloud_recovery_restore_dialog.h"
#include "ui/cloud/sharing/cloud_dialog.h"
#include "ui/root/home_screen.h"
#include "ui/root/screen_factory.h"
#include "ui/screens/landing/connect_landing_screen.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_progress_bar.h"

#include <QLineEdit>
#include <QTest>

using namespace testsupport;

namespace {

// The route the restore fetches the packet through. Tests hold it, release it and count calls to
// it.
const QString fetchRoute = QStringLiteral("GET /v1/profiles/{id}/recovery");
// The built-in service origin, which the server field shows when the dialog opens.
const QString defaultOrigin = QString::fromUtf8(app_info::kCloudServiceOrigin);
const QString password = QStringLiteral("correct horse battery staple");

struct Restoring {
    // The packet is made by another device, so a restore here has to fetch it. Clearing the
    // requests keeps that setup out of rig.requests().
    Restoring()
    {
        OtherDevice other(rig.service);
        runTask(other.vault->configureRecovery(other.owned.cloud, password));
        cloudId = other.owned.cloud->id;
        rig.service.server().clearRequests();
    }

    bool open()
    {
        // The window is shown only on the first call, and open() fails if showing fails.
        if (!f.window()->isVisible() && !f.show(QSize(900, 820)))
            return false;
        // The dialog runs as a task kept in pending. The wait for the id field confirms that the
        // dialog is on screen.
        pending = startVoid(showCloudRecoveryRestoreDialog(f.frame()->content()));
        return waitForKey(f.window(), "cloud-restore-id") != nullptr;
    }
    void fill(const QString& server, const QString& id, const QString& secret) const
    {
        field("cloud-restore-server")->setText(server);
        field("cloud-restore-id")->setText(id);
        field("cloud-restore-password")->setText(secret);
    }
    QLineEdit* field(const char* key) const { return qobject_cast<QLineEdit*>(byKey(f.window(), key)); }
    KitButton* confirm() const { return qobject_cast<KitButton*>(byKey(f.window(), "cloud-restore-confirm")); }
    QString status() const
    {
        auto* label = qobject_cast<KitLabel*>(byKey(f.window(), "cloud-restore-status"));
        // A hidden label reads as empty, so "no status" can be told apart from a stale text.
        return label && label->isVisible() ? label->text() : QString();
    }
    bool dialogShown() const { return byKey(f.window(), "cloud-restore-id") != nullptr; }
    // The recovery link for the fake's own url and the cloud id, which tests paste into the id
    // field.
    QString link() const { return CloudRecoveryLink { rig.service.url(), cloudId }.encode(); }
    bool stored()
    {
        const QList<Profile> profiles = f.core.storedProfiles();
        // A restored profile is stored under the cloud id with "cloud-" in front.
        return std::any_of(profiles.cbegin(), profiles.cend(), [&](const Profile& p) { return p.id == "cloud-" + cloudId; });
    }
    bool restoredAndHome() { return stored() && f.state().screen == AppScreen::home; }

    CloudUiRig rig;
    // Bound from rig, so it relies on rig being declared, and thus built, first.
    UiFixture& f = rig.f;
    QString cloudId;
    std::shared_ptr<Pending<bool>> pending;
};

// Filled by keep while it is installed as the message handler. It is global because a Qt message
// handler is a plain function.
QStringList messages;
// Collects every logged message so the tests can scan them afterwards.
void keep(QtMsgType, const QMessageLogContext&, const QString& message)
{
    messages.append(message);
}

} // namespace

class CloudRecoveryRestoreTest : public QObject {
    Q_OBJECT
private slots:
    void theDialogOpensReady()
    {
        Restoring r;
        QVERIFY(r.open());
        QCOMPARE(r.field("cloud-restore-server")->text(), defaultOrigin);
        for (const char* key : { "cloud-restore-server", "cloud-restore-id", "cloud-restore-password" })
            QVERIFY2(r.field(key)->placeholderText().isEmpty(), key);
        QCOMPARE(r.field("cloud-restore-password")->echoMode(), QLineEdit::Password);
        // Focus is polled, because it may land on the id field only after the dialog shows.
        QVERIFY(spinUntil([&] { return QApplication::focusWidget() == r.field("cloud-restore-id"); }));
        QVERIFY(!byKey(r.f.window(), "cloud-restore-progress"));
        QVERIFY(r.status().isEmpty());
        r.fill(r.rig.service.url(), r.cloudId, password);
        grabTo(r.f.window(), QStringLiteral("cloud-restore"));
    }

    void theFirstPress_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("outcome");
        // "url", "link" and "id" stand for the fake's origin, its recovery link and the profile id.
        QTest::newRow("an upper-case UUID") << "url"
                                            << "ID" << password << "restored";
        // The link names the fake service while the server field holds the default origin. That
        // mismatch triggers a review instead of a request.
        QTest::newRow("the link with the default service") << defaultOrigin << "link" << password << "review";
        // A 15-character password is rejected before any request.
        QTest::newRow("the link with a 15-character password") << defaultOrigin << "link"
                                                               << "123456789012345"
                                                               << "invalid";
        QTest::newRow("not a UUID") << "url"
                                    << "not-a-uuid" << password << "invalid";
        QTest::newRow("a link with a fragment") << "url"
                                                << "link#x" << password << "invalid";
        // A server address that is not the fake service is rejected without a request.
        QTest::newRow("an address that is no service") << "http://example.com"
                                                       << "id" << password << "invalid";
        // A wrong password reaches the service and fails there.
        QTest::newRow("a wrong password") << "url"
                                          << "id"
                                          << "the wrong recovery password"
                                          << "failed";
    }
    void theFirstPress()
    {
        QFETCH(QString, server);
        QFETCH(QString, id);
        QFETCH(QString, secret);
        QFETCH(QString, outcome);
        Restoring r;
        // Replaces the placeholder words with the fake's url, the cloud id, an upper-cased id or
        // the link.
        if (server == "url")
            server = r.rig.service.url();
        if (id == "ID")
            id = r.cloudId.toUpper();
        else if (id == "id")
            id = r.cloudId;
        else if (id.startsWith("link"))
            id = r.link() + id.mid(4);
        QVERIFY(r.open());
        r.fill(server, id, secret);
        messages.clear();
        // The handler is installed only around the press and its outcome, then the previous one is
        // put back.
        const QtMessageHandler previous = qInstallMessageHandler(keep);
        QVERIFY(tap(r.confirm()));
        const AppLocalizations l10n = r.f.context().l10n();
        if (outcome == "restored") {
            QVERIFY(spinUntil([&] { return r.restoredAndHome(); }));
            QVERIFY(spinUntil([&] { return !r.dialogShown(); }));
        } else if (outcome == "review") {
            // The status shows the review text, a newline and the link's service. Both fields are
            // rewritten from the link and no request has gone out, so only a second press
            // restores.
            QTRY_COMPARE(r.status(), l10n.cloudReviewService() + "\n" + r.rig.service.url());
            QCOMPARE(r.field("cloud-restore-server")->text(), r.rig.service.url());
            QCOMPARE(r.field("cloud-restore-id")->text(), r.cloudId);
            QCOMPARE(r.rig.requests(), 0);
            QVERIFY(tap(r.confirm()));
            QVERIFY(spinUntil([&] { return r.restoredAndHome(); }));
        } else if (outcome == "invalid") {
            // An invalid input is caught in the dialog itself, which the zero request count
            // confirms.
            QTRY_COMPARE(r.status(), l10n.cloudRecoveryInvalid());
            QCOMPARE(r.rig.requests(), 0);
        } else {
            // After a service failure, all three fields keep what was typed and the password stays
            // editable for a retry, while no profile is stored.
            QVERIFY(spinUntil([&] { return r.status() == l10n.cloudRecoveryFailed(); }, 20000));
            QCOMPARE(r.field("cloud-restore-server")->text(), server);
            QCOMPARE(r.field("cloud-restore-id")->text(), id);
            QCOMPARE(r.field("cloud-restore-password")->text(), secret);
            QVERIFY(r.field("cloud-restore-password")->isEnabled());
            QVERIFY(!r.stored());
        }
        qInstallMessageHandler(previous);
        // No message logged during the attempt may contain the secret.
        for (const QString& message : std::as_const(messages))
            QVERIFY2(!message.contains(secret), qPrintable(message));
    }

    // Holding the fetch keeps the request open. Meanwhile the inputs and confirm are disabled and
    // progress is shown. Pressing the dialog's secondary action closes the dialog, yet once the
    // fetch is released the restore still stores the profile and goes home.
    void aHeldRestoreGoesOnAfterCancel()
    {
        Restoring r;
        QVERIFY(r.open());
        r.fill(r.rig.service.url(), r.cloudId, password);
        r.rig.service.hold(fetchRoute);
        QVERIFY(tap(r.confirm()));
        QVERIFY(spinUntil([&] { return r.rig.service.count(fetchRoute) == 1; }));
        for (const char* key : { "cloud-restore-server", "cloud-restore-id", "cloud-restore-password" })
            QVERIFY2(!r.field(key)->isEnabled(), key);
        QVERIFY(!r.confirm()->isEnabled());
        QVERIFY(byKey(r.f.window(), "cloud-restore-progress"));
        // The secondary action sits beside confirm in the same CloudDialogActions.
        QVERIFY(tap(qobject_cast<CloudDialogActions*>(r.confirm()->parentWidget())->secondary()));
        QVERIFY(spinUntil([&] { return !r.dialogShown(); }));
        r.rig.service.release(fetchRoute);
        QVERIFY(spinUntil([&] { return r.restoredAndHome(); }, 20000));
    }

    void theRestoreButtonsOpenTheDialog_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the landing") << "landing";
        QTest::newRow("the set-up page") << "setup";
    }
    // Either screen must lead to an enabled restore button that opens the dialog. On the set-up
    // page, setup is started and the cloud option chosen first, so that the button appears.
    void theRestoreButtonsOpenTheDialog()
    {
        QFETCH(QString, where);
        Restoring r;
        if (where == "setup")
            r.f.frame()->setContent(new HomeScreen(r.f.context(), ScreenFactory::standard()));
        else
            r.f.frame()->setContent(new ConnectLandingScreen(r.f.context()));
        QVERIFY(r.f.show(QSize(900, 900)));
        if (where == "setup") {
            r.f.startSetup();
            QVERIFY(waitForKey(r.f.window(), "setup-use-cloud"));
            QVERIFY(tapKey(r.f.window(), "setup-use-cloud"));
        }
        QWidget* button = waitForKey(r.f.window(), "cloud-restore");
        QVERIFY(button && button->isEnabled());
        QVERIFY(tap(button));
        QVERIFY(waitForKey(r.f.window(), "cloud-restore-id"));
        r.fill(r.rig.service.url(), r.cloudId, password);
        // Return in the password field submits the dialog just as confirm does.
        QTest::keyClick(r.field("cloud-restore-password"), Qt::Key_Return);
        QVERIFY(spinUntil([&] { return r.restoredAndHome(); }, 20000));
        QVERIFY(spinUntil([&] { return !r.dialogShown(); }));
    }
};

QTEST_MAIN(CloudRecoveryRestoreTest)
#include "tst_cloud_recovery_restore.moc"
