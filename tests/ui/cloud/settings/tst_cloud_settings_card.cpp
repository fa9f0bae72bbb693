/*
 * Widget tests for CloudSettingsCard, shown alone in a scroll area inside the rig's frame and
 * backed by a fake cloud service. The Card helper owns the rig. enter() puts the app state into
 * one of four modes and is called before open(), which builds the card. The helper then reads the
 * card only through widget keys looked up over the whole window. The tests cover which keys each
 * mode shows and enables, saving and its refusals, failure messages, the log switch, sync and
 * conflicts, dialogs, delete and leave, and how the result notice is placed and timed.
 */
#include "cloud/cloud_vault.h"
#include "platform/windows_error.h"
#include "state/cloud_sync_controller.h"
#include "support/spin_until.h"
#include "support/ui/cloud_ui_rig.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "ui/cloud/settings/cloud_settings_card.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_switch.h"
#include "ui/widgets/toaster.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Route patterns the fake service uses to hold, fail, delay or count requests; {id} stands for any
// profile id.
const QString createRoute = QStringLiteral("POST /v1/profiles");
const QString putRoute = QStringLiteral("PUT /v1/profiles/{id}");
const QString streamRoute = QStringLiteral("GET /v1/profiles/{id}/events/stream");

// Every key the card may show, in its order.
const QStringList cardKeys { "cloud-privacy", "cloud-privacy-metadata", "cloud-result", "cloud-status",
    "cloud-saved-state", "cloud-profile-id", "cloud-refresh", "cloud-server", "cloud-service-hint", "cloud-save",
    "cloud-log-sync", "cloud-sync-status", "cloud-use-remote", "cloud-use-local", "cloud-sync-now",
    "cloud-retry-logs", "cloud-journal", "cloud-recovery-setup", "cloud-share", "cloud-leave", "cloud-delete",
    "cloud-join", "cloud-restore" };

// noProfile leaves the rig empty, local stores one unbound profile, owner selects a profile owned
// here, and member joins through a second device.
enum class Mode { noProfile, local, owner, member };

// The card alone in a scrolling page, over the rig.
struct Card {
    // The notice test passes a narrower window; every other test uses this default size.
    explicit Card(QSize size = QSize(1180, 820))
        : m_size(size)
    {
    }

    // A fresh scroll area and card replace the frame's content on each call. If the window is
    // already visible it is not shown again, so the result is true without calling show().
    bool open()
    {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        card = new CloudSettingsCard(rig.f.context());
        scroll->setWidget(card);
        rig.f.frame()->setContent(scroll);
        return rig.f.window()->isVisible() || rig.f.show(m_size);
    }

    void enter(Mode mode)
    {
        switch (mode) {
        case Mode::noProfile:
            break;
        case Mode::local:
            rig.f.storeProfiles({ cloudCafe() });
            rig.f.loadProfiles();
            break;
        case Mode::owner:
            rig.select(rig.ownHere().id);
            break;
        case Mode::member:
            // Kept in a member so the other device outlives this call; memberHere only receives a
            // reference.
            other = std::make_unique<OtherDevice>(rig.service);
            rig.memberHere(*other);
            break;
        }
    }

    // Searches the whole window, not just the card, so toasts and dialogs opened from the card are
    // found too.
    QWidget* key(const QString& name) const { return byKey(rig.f.window(), name); }
    // The result follows cardKeys order rather than layout order, so each expected list in the
    // data rows must be written in that order.
    QStringList shown() const
    {
        QStringList keys;
        for (const QString& name : cardKeys)
            if (key(name))
                keys << name;
        return keys;
    }
    QStringList enabled() const
    {
        QStringList keys;
        for (const QString& name : cardKeys) {
            QWidget* widget = key(name);
            // Only buttons and line edits count. An enabled label never appears, whatever its
            // state.
            if (widget && widget->isEnabled() && (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)))
                keys << name;
        }
        return keys;
    }
    QString status() const
    {
        auto* label = qobject_cast<KitLabel*>(key("cloud-status"));
        // An empty string when the status label is absent, so status comparisons simply fail
        // instead of crashing.
        return label ? label->text() : QString();
    }
    KitToast* toast() const { return qobject_cast<KitToast*>(key("cloud-result-toast")); }
    // The notice timers armed and not cancelled.
    QList<std::chrono::milliseconds> noticeTimers() const
    {
        QList<std::chrono::milliseconds> periods;
        for (const auto& timer : rig.f.viewTimers.running())
            periods.append(timer->period);
        return periods;
    }
    void typeServer(const QString& text)
    {
        // On failure QVERIFY returns from this helper only; the calling test goes on.
        auto* field = qobject_cast<QLineEdit*>(key("cloud-server"));
        QVERIFY(field);
        field->setText(text);
    }
    // Read from application state, not from the card, so it still answers after the card is
    // destroyed.
    std::optional<Profile> selected() const { return rig.f.state().selectedProfile(); }

    CloudUiRig rig;
    std::unique_ptr<OtherDevice> other;
    // QPointer goes null when the frame deletes the card, which the close-during-save test relies
    // on.
    QPointer<CloudSettingsCard> card;

private:
    QSize m_size;
};

} // namespace

class CloudSettingsCardTest : public QObject {
    Q_OBJECT
private slots:
    // An empty screenshot name means the row takes no picture.
    void sectionsByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QString>("screenshot");
        // With no profile, save is shown but disabled because there is nothing to upload.
        QTest::newRow("no profile") << int(Mode::noProfile)
                                    << QStringList { "cloud-privacy", "cloud-privacy-metadata", "cloud-saved-state",
                                           "cloud-server", "cloud-service-hint", "cloud-save", "cloud-join",
                                           "cloud-restore" }
                                    << QStringList { "cloud-server", "cloud-join", "cloud-restore" } << "";
        QTest::newRow("local") << int(Mode::local)
                               << QStringList { "cloud-privacy", "cloud-privacy-metadata", "cloud-saved-state",
                                      "cloud-server", "cloud-service-hint", "cloud-save", "cloud-join",
                                      "cloud-restore" }
                               << QStringList { "cloud-server", "cloud-save", "cloud-join", "cloud-restore" }
                               << "cloud-card-local";
        // Sync is off: sync now and the retry wait for it.
        QTest::newRow("owner") << int(Mode::owner)
                               << QStringList { "cloud-privacy", "cloud-privacy-metadata", "cloud-saved-state",
                                      "cloud-profile-id", "cloud-save", "cloud-log-sync", "cloud-sync-status",
                                      "cloud-sync-now", "cloud-retry-logs", "cloud-journal", "cloud-recovery-setup",
                                      "cloud-share", "cloud-delete", "cloud-join", "cloud-restore" }
                               << QStringList { "cloud-save", "cloud-log-sync", "cloud-journal",
                                      "cloud-recovery-setup", "cloud-share", "cloud-delete", "cloud-join",
                                      "cloud-restore" }
                               << "cloud-card-owner";
        QTest::newRow("member") << int(Mode::member)
                                << QStringList { "cloud-privacy", "cloud-privacy-metadata", "cloud-saved-state",
                                       "cloud-profile-id", "cloud-refresh", "cloud-log-sync", "cloud-sync-status",
                                       "cloud-sync-now", "cloud-retry-logs", "cloud-journal", "cloud-leave",
                                       "cloud-restore" }
                                << QStringList { "cloud-refresh", "cloud-log-sync", "cloud-journal", "cloud-leave",
                                       "cloud-restore" }
                                << "cloud-card-member";
    }
    // Mode travels through the table as an int and is cast back here.
    void sectionsByMode()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, enabled);
        QFETCH(QString, screenshot);
        Card c;
        c.enter(Mode(mode));
        QVERIFY(c.open());
        QCOMPARE(c.shown(), shown);
        QCOMPARE(c.enabled(), enabled);
        if (!screenshot.isEmpty())
            grabTo(c.card, screenshot);
    }

    // Holding the create request keeps the save in flight, so the busy status and the locked
    // controls can be checked before it completes.
    void theFirstUploadLinksTheProfile()
    {
        Card c;
        c.enter(Mode::local);
        QVERIFY(c.open());
        c.typeServer(c.rig.service.url());
        c.rig.service.hold(createRoute);
        QVERIFY(tapKey(c.rig.f.window(), "cloud-save"));
        QVERIFY(spinUntil([&] { return c.rig.service.heldCount(createRoute) == 1; }));
        QCOMPARE(c.status(), c.rig.f.context().l10n().cloudSaving());
        // While saving, only the server field stays enabled.
        QCOMPARE(c.enabled(), QStringList { "cloud-server" });
        // A second press while it runs sends nothing.
        c.key("cloud-save")->setEnabled(true);
        QVERIFY(tapKey(c.rig.f.window(), "cloud-save"));
        // The pause gives a stray second request time to arrive before the count is read.
        QTest::qWait(50);
        QCOMPARE(c.rig.service.count(createRoute), 1);

        // Once the save completes, the card switches to owner sections: log sync and delete appear
        // and the server field goes.
        c.rig.service.release(createRoute);
        QVERIFY(spinUntil([&] { return c.status() == c.rig.f.context().l10n().cloudProfileSaved(); }));
        QCOMPARE(c.key("cloud-status")->accessibleName(), c.rig.f.context().l10n().cloudProfileSaved());
        QVERIFY(c.toast());
        QCOMPARE(c.toast()->title()->text(), QStringLiteral("Cloud operation completed"));
        QVERIFY(c.key("cloud-log-sync"));
        QVERIFY(c.key("cloud-delete"));
        QVERIFY(!c.key("cloud-server"));
        QVERIFY(c.selected()->cloud);
        QCOMPARE(c.selected()->cloud->server, c.rig.service.url());
        const QList<Profile> stored = c.rig.f.core.storedProfiles();
        QVERIFY(std::any_of(stored.cbegin(), stored.cend(), [](const Profile& p) { return p.cloud && p.cloud->owner; }));
    }

    void refusedAddressesSendNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("plain http to another loopback host") << "http://127.0.0.2:%1";
        QTest::newRow("a path") << "https://cloud.example/v1";
        QTest::newRow("a query") << "https://cloud.example?x=1";
        QTest::newRow("not a url") << "not a url";
    }
    void refusedAddressesSendNothing()
    {
        QFETCH(QString, address);
        QTcpServer listener;
        // Port 0 lets the system choose the port; rows containing %1 get that port filled in.
        QVERIFY(listener.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
        Card c;
        c.enter(Mode::local);
        QVERIFY(c.open());
        c.typeServer(address.contains(QLatin1String("%1")) ? address.arg(listener.serverPort()) : address);
        QVERIFY(tapKey(c.rig.f.window(), "cloud-save"));
        QVERIFY(spinUntil([&] { return c.status() == c.rig.f.context().l10n().cloudInvalidServer(); }));
        QCOMPARE(c.rig.requests(), 0);
        // No pending connection means the card never dialled the loopback listener, not just the
        // fake service.
        QVERIFY(!listener.hasPendingConnections());
        QVERIFY(!c.selected()->cloud);
    }

    void failuresReadAsTheirMessages_data()
    {
        // Each number picks a branch in the test below.
        QTest::addColumn<int>("fault");
        QTest::newRow("401 on the upload") << 0;
        QTest::newRow("closed registration") << 1;
        QTest::newRow("no capacity left") << 2;
        QTest::newRow("a closed port") << 3;
    }
    void failuresReadAsTheirMessages()
    {
        QFETCH(int, fault);
        Card c;
        c.enter(Mode::local);
        QVERIFY(c.open());
        const AppLocalizations l = c.rig.f.context().l10n();
        // This default covers faults 0 and 1, where a 401 on the upload and a closed registration
        // both read as closed registration.
        QString expected = l.cloudRegistrationClosed();
        QString server = c.rig.service.url();
        if (fault == 0) {
            c.rig.service.fail(createRoute, FakeCloudService::status(401));
        } else if (fault == 1) {
            c.rig.service.setRegistrationOpen(false);
        } else if (fault == 2) {
            c.rig.service.capacityExhausted = true;
            expected = l.cloudRegistrationFull();
        } else {
            // Listening and then closing frees a port that should refuse the connection, so the
            // save fails as a network error.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            server = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
            closed.close();
            expected = l.cloudNetworkFailed();
        }
        c.typeServer(server);
        QVERIFY(tapKey(c.rig.f.window(), "cloud-save"));
        QVERIFY(spinUntil([&] { return c.status() == expected; }, 20000));
        QVERIFY(c.toast());
        QCOMPARE(c.toast()->title()->text(), QStringLiteral("Cloud operation failed"));
        QVERIFY(!c.selected()->cloud);
    }

    // A 403 on the owner's later PUT reads as access denied, matching the table's non-upload case
    // rather than closed registration.
    void theOwnersLaterSaveIsDenied()
    {
        Card c;
        c.enter(Mode::owner);
        QVERIFY(c.open());
        c.rig.service.fail(putRoute, FakeCloudService::status(403));
        QVERIFY(tapKey(c.rig.f.window(), "cloud-save"));
        QVERIFY(spinUntil([&] { return c.status() == c.rig.f.context().l10n().cloudAccessDenied(); }));
    }

    void aFailedSwitchKeepsItsPosition_data()
    {
        QTest::addColumn<bool>("platform");
        QTest::newRow("a store failure") << false;
        QTest::newRow("a platform error") << true;
    }
    // The next profile-value write is made to fail. The switch must fall back to off and the
    // stored binding must keep syncLogs false. A platform error gives the secure-storage message
    // and anything else gives the consent message.
    void aFailedSwitchKeepsItsPosition()
    {
        QFETCH(bool, platform);
        Card c;
        c.enter(Mode::owner);
        QVERIFY(c.open());
        if (platform)
            c.rig.f.core.profileValues->failNext(
                QStringLiteral("write"), std::make_exception_ptr(platform::WindowsError(-2147023728, "CredWriteW")));
        else
            c.rig.f.core.profileValues->failNext(QStringLiteral("write"), QStringLiteral("disk full"));
        QVERIFY(tapKey(c.rig.f.window(), "cloud-log-sync"));
        const AppLocalizations l = c.rig.f.context().l10n();
        const QString expected = platform ? l.cloudSecureStorageFailed() : l.cloudSyncConsentFailed();
        QVERIFY(spinUntil([&] { return c.status() == expected; }));
        QVERIFY(!qobject_cast<KitSwitch*>(c.key("cloud-log-sync"))->value());
        QVERIFY(!c.selected()->cloud->syncLogs);
    }

    void syncNowReportsTheEnginesOutcome()
    {
        Card c;
        c.enter(Mode::owner);
        // Sync is switched on before the card is built; the test waits for the synced phase so
        // that sync-now has an idle engine to tick.
        runTask(c.rig.f.app().setCloudLogSync(true));
        QVERIFY(c.open());
        QVERIFY(spinUntil([&] { return c.rig.sync().state().phase == CloudSyncPhase::synced; }));
        QVERIFY(tapKey(c.rig.f.window(), "cloud-sync-now"));
        QVERIFY(spinUntil([&] { return c.status() == c.rig.f.context().l10n().cloudSyncUpToDate(); }));
        QCOMPARE(c.toast()->title()->text(), QStringLiteral("Cloud operation completed"));

        // The stream fails before the engine's status read is answered: the tick ends offline.
        c.rig.service.fail(streamRoute, FakeCloudService::status(500));
        // Delaying the status read lets the failing stream end the tick first.
        c.rig.service.delay(QStringLiteral("GET /v1/profiles/{id}/status"), 500ms, 1);
        QVERIFY(tapKey(c.rig.f.window(), "cloud-sync-now"));
        QVERIFY(spinUntil([&] { return c.status() == c.rig.f.context().l10n().cloudFailure(); }));
        QCOMPARE(c.toast()->title()->text(), QStringLiteral("Cloud operation failed"));
    }

    // Only the first PUT fails, with 409, so the rename's upload conflicts. Taking the cloud copy
    // then restores the name "Cafe" the profile had before the rename.
    void aConflictIsSettledWithTheCloudCopy()
    {
        Card c;
        c.enter(Mode::owner);
        const QString id = c.selected()->id;
        runTask(c.rig.f.app().setCloudLogSync(true));
        QVERIFY(c.open());
        QVERIFY(spinUntil([&] { return c.rig.sync().state().phase == CloudSyncPhase::synced; }));
        // The resolve buttons exist only during a conflict.
        QVERIFY(!c.key("cloud-use-remote"));
        // Another device saved first: this device's upload of its rename is refused.
        c.rig.service.fail(putRoute, FakeCloudService::status(409), 1);
        runTask(c.rig.f.app().renameProfile(id, QStringLiteral("Cafe Nord")));
        QVERIFY(spinUntil([&] { return c.rig.sync().state().phase == CloudSyncPhase::conflict; }));
        QCOMPARE(qobject_cast<KitLabel*>(c.key("cloud-sync-status"))->text(), c.rig.f.context().l10n().cloudSyncConflict());
        QVERIFY(c.key("cloud-use-remote") && c.key("cloud-use-remote")->isEnabled());
        QVERIFY(c.key("cloud-use-local") && c.key("cloud-use-local")->isEnabled());

        QVERIFY(tapKey(c.rig.f.window(), "cloud-use-remote"));
        QVERIFY(spinUntil([&] { return c.selected()->name == QStringLiteral("Cafe"); }));
        QVERIFY(spinUntil([&] { return c.status() == c.rig.f.context().l10n().cloudSuccess(); }));
        QVERIFY(spinUntil([&] { return !c.key("cloud-use-remote"); }));
    }

    // The owner's two dialogs open from the card, over the service the binding names.
    void theOwnersDialogsOpen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("shown");
        QTest::newRow("recovery") << "cloud-recovery-setup" << "cloud-recovery-qr";
        QTest::newRow("devices") << "cloud-share" << "cloud-devices-empty";
    }
    // Waits up to 10000 ms for the dialog's key to appear.
    void theOwnersDialogsOpen()
    {
        QFETCH(QString, button);
        QFETCH(QString, shown);
        Card c;
        c.enter(Mode::owner);
        QVERIFY(c.open());
        QVERIFY(tapKey(c.rig.f.window(), button));
        QVERIFY(waitForKey(c.rig.f.window(), shown, 10000));
    }

    // Cancelling must leave no trace: no result, no toast, no armed timer, and the binding intact.
    // Confirming then unbinds the profile and brings back the server field.
    void deleteAsksFirst()
    {
        Card c;
        c.enter(Mode::owner);
        const QString cloudId = c.selected()->cloud->id;
        QVERIFY(c.open());
        QVERIFY(tapKey(c.rig.f.window(), "cloud-delete"));
        QVERIFY(waitForKey(c.rig.f.window(), "confirm-cancel"));
        QVERIFY(tapKey(c.rig.f.window(), "confirm-cancel"));
        QVERIFY(spinUntil([&] { return !c.key("confirm-cancel"); }));
        // A short wait lets any late notice appear before the absence checks.
        QTest::qWait(20);
        QVERIFY(!c.key("cloud-result"));
        QVERIFY(!c.toast());
        QVERIFY(c.noticeTimers().isEmpty());
        QVERIFY(c.selected()->cloud);

        QVERIFY(tapKey(c.rig.f.window(), "cloud-delete"));
        QVERIFY(waitForKey(c.rig.f.window(), "cloud-delete-confirm"));
        QVERIFY(tapKey(c.rig.f.window(), "cloud-delete-confirm"));
        QVERIFY(spinUntil([&] { return c.status() == c.rig.f.context().l10n().cloudDeleted(); }));
        QVERIFY(!c.selected()->cloud);
        QVERIFY(c.key("cloud-server"));
        // The service either dropped the profile or cleared its envelope.
        QVERIFY(!c.rig.service.profiles.contains(cloudId) || c.rig.service.profiles[cloudId].envelope.is_null());
    }

    // Confirming leave removes the member's profile from storage entirely, not just its binding.
    void leaveRemovesTheMembersProfile()
    {
        Card c;
        c.enter(Mode::member);
        const QString id = c.selected()->id;
        QVERIFY(c.open());
        QVERIFY(tapKey(c.rig.f.window(), "cloud-leave"));
        QVERIFY(waitForKey(c.rig.f.window(), "cloud-leave-confirm"));
        QVERIFY(tapKey(c.rig.f.window(), "cloud-leave-confirm"));
        QVERIFY(spinUntil([&] {
            const QList<Profile> stored = c.rig.f.core.storedProfiles();
            return std::none_of(stored.cbegin(), stored.cend(), [&](const Profile& p) { return p.id == id; });
        }));
    }

    void theNoticeSitsTopRightAndLetsClicksThrough_data()
    {
        // In the narrow row, 328 plus a 16-pixel gap on each side makes 360, the window width.
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1180 << 400;
        QTest::newRow("narrow") << 360 << 328;
    }
    void theNoticeSitsTopRightAndLetsClicksThrough()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, width);
        Card c(QSize(windowWidth, 820));
        c.enter(Mode::local);
        QVERIFY(c.open());
        c.typeServer(QStringLiteral("not a url"));
        QVERIFY(tapKey(c.rig.f.window(), "cloud-save"));
        QVERIFY(spinUntil([&] { return c.toast() != nullptr; }));
        KitToast* toast = c.toast();
        const QRect placed(toast->mapTo(c.rig.f.frame(), QPoint()), toast->size());
        QCOMPARE(placed.top(), 16);
        // right() is left plus width minus one, hence the extra minus one when measuring the right
        // gap.
        QCOMPARE(c.rig.f.frame()->width() - placed.right() - 1, 16);
        QCOMPARE(placed.width(), width);

        // A button under the notice still takes the click.
        auto* beneath = new QPushButton(c.rig.f.frame()->content());
        beneath->setGeometry(QRect(placed.center() - QPoint(20, 10), QSize(40, 20)));
        beneath->show();
        beneath->raise();
        QSignalSpy clicked(beneath, &QPushButton::clicked);
        QTest::mouseClick(c.rig.f.window()->windowHandle(), Qt::LeftButton, {},
            beneath->mapTo(c.rig.f.window(), beneath->rect().center()));
        QCOMPARE(clicked.count(), 1);
    }

    void theNoticeGoesAfterFourSeconds()
    {
        Card c;
        c.enter(Mode::local);
        QVERIFY(c.open());
        c.typeServer(QStringLiteral("not a url"));
        QVERIFY(tapKey(c.rig.f.window(), "cloud-save"));
        // The failed save arms exactly one 4000 ms notice timer.
        QVERIFY(spinUntil([&] { return c.noticeTimers() == QList<std::chrono::milliseconds> { 4000ms }; }));
        const auto first = c.rig.f.viewTimers.running().first();
        // Save is disabled while an action runs, so the second tap waits for it to re-enable.
        QVERIFY(spinUntil([&] { return c.key("cloud-save")->isEnabled(); }));
        QVERIFY(tapKey(c.rig.f.window(), "cloud-save"));
        // The second failure cancels the first timer and arms one new one, so only one toast
        // remains.
        QVERIFY(spinUntil([&] { return first->cancelled && c.noticeTimers().size() == 1; }));
        QCOMPARE(c.rig.f.frame()->noticeLayer()->findChildren<KitToast*>().size(), 1);

        // Covering the frame hides the notice and uncovering shows it again; one timer tick then
        // removes it and hides the notice layer.
        c.rig.f.frame()->setCovered(true);
        QVERIFY(!c.toast());
        c.rig.f.frame()->setCovered(false);
        QVERIFY(c.toast());
        c.rig.f.viewTimers.tick();
        QVERIFY(!c.toast());
        QVERIFY(c.rig.f.frame()->noticeLayer()->findChildren<KitToast*>().isEmpty());
        QVERIFY(!c.rig.f.frame()->noticeLayer()->isVisible());
        // The result box keeps the message.
        QCOMPARE(c.status(), c.rig.f.context().l10n().cloudInvalidServer());
    }

    // Replacing the frame's content destroys the card mid-save. The profile still gets bound once
    // the held request is released, but no toast or timer follows.
    void closingDuringASaveLeavesNothingBehind()
    {
        Card c;
        c.enter(Mode::local);
        QVERIFY(c.open());
        c.typeServer(c.rig.service.url());
        c.rig.service.hold(createRoute);
        QVERIFY(tapKey(c.rig.f.window(), "cloud-save"));
        QVERIFY(spinUntil([&] { return c.rig.service.heldCount(createRoute) == 1; }));
        c.rig.f.frame()->setContent(new QWidget);
        QVERIFY(c.card.isNull());
        c.rig.service.release(createRoute);
        QVERIFY(spinUntil([&] { return c.selected() && c.selected()->cloud; }));
        // A short wait lets a late notice appear before checking that none did.
        QTest::qWait(20);
        QVERIFY(!c.toast());
        QVERIFY(c.noticeTimers().isEmpty());
    }
};

QTEST_MAIN(CloudSettingsCardTest)
#include "tst_cloud_settings_card.moc"
