/*
 * Tests the proxy journal card, which shows a proxy connection's journal details, retention text,
 * sync status and sync switch, and lets the user share the active proxy connection. Card extends
 * ProxyJournalRig with helpers to open the card, find its switch, read the selected profile and
 * read the proxySync value the core has stored for it. enter applies one Setup situation after the
 * card is open. The tests follow the card from hidden to shown, the status text as the poller and
 * pending entries change, and the switch storing its setting through a store that can be held or
 * made to fail. They also cover the share flow, checking the QR code only when a decoder is
 * present. The last test calls proxyShareProfile on a hand-built state without any widgets.
 */
#include "models/profile_share_code.h"
#include "state/app_state.h"
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/ui/proxy_journal_rig.h"
#include "support/ui/screenshots.h"
#include "support/ui/zbar_decode.h"
#include "support/voucher_replies.h"
#include "ui/proxy_journal/proxy_journal_card.h"
#include "ui/proxy_journal/proxy_share_profile.h"
#include "ui/widgets/kit_switch.h"

#include <QTest>

using namespace testsupport;

namespace {

// The exact status texts the card shows when synced, when entries are pending, and when storing
// the sync setting fails.
const QString synced = QStringLiteral("Proxy journal is up to date.");
const QString offline
    = QStringLiteral("Proxy journal could not be synchronized. Queued entries remain encrypted on this device.");
const QString consentFailed
    = QStringLiteral("The local setting could not be saved. Your sync setting has not changed.");

// Each value maps to one branch of enter. Only journal is expected to show the card.
enum class Setup { journal, cloudLinked, noJournal, noReadPermission, plain };

// The card alone as the window's content, over the proxy rig.
struct Card : ProxyJournalRig {
    bool openCard() { return open(new ProxyJournalCard(f.context())); }
    ProxyJournalCard* card() const { return window()->findChild<ProxyJournalCard*>(); }
    KitSwitch* toggle() const { return qobject_cast<KitSwitch*>(key("proxy-journal-sync")); }
    Profile selected() const { return *f.state().selectedProfile(); }
    // Looks up the selected profile among the profiles the core has stored, so the result reflects
    // storage rather than in-memory state. It returns nullopt when that profile is not stored.
    std::optional<bool> storedSync()
    {
        for (const Profile& profile : f.core.storedProfiles()) {
            if (profile.id == selected().id)
                return profile.proxySync;
        }
        return std::nullopt;
    }

    void enter(Setup setup)
    {
        switch (setup) {
        case Setup::journal:
            // In these calls the first flag decides whether the configuration carries a journal
            // (false for noJournal), and the second sets the profile's starting sync. Where a
            // fourth is given, it sets voucher code retention.
            connectProxy(f.core, true, false);
            break;
        case Setup::cloudLinked: {
            connectProxy(f.core, true, false);
            // Gives the selected profile a cloud binding and reloads the profiles, so the state
            // sees a cloud-linked profile.
            runTask(f.core.profiles->upsert(selected().copyWith({ .cloud = cloudBinding("c-1", false) })));
            f.loadProfiles();
            break;
        }
        case Setup::noJournal:
            connectProxy(f.core, false, false);
            break;
        case Setup::noReadPermission:
            // A journal configuration whose only permission is vouchers:create, so vouchers:read
            // is absent.
            QVERIFY(f.connectProxy(journalConfigurationJson(
                { "default" }, journalUuid, journalScope, false, "r1", { "vouchers:create" })));
            break;
        case Setup::plain:
            QVERIFY(f.connectPlain());
            break;
        }
    }
};

} // namespace

// Registering Setup with the meta-type system lets QTest::addColumn and QFETCH carry it as row
// data.
Q_DECLARE_METATYPE(Setup)

class ProxyJournalCardTest : public QObject {
    Q_OBJECT
private slots:
    void showsOnlyForALocalProfileWithAJournalItMayRead_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a journal, a local profile, read permission") << Setup::journal << true;
        QTest::newRow("a cloud-linked profile") << Setup::cloudLinked << false;
        QTest::newRow("a configuration without a journal") << Setup::noJournal << false;
        QTest::newRow("a journal without vouchers:read") << Setup::noReadPermission << false;
        QTest::newRow("a plain controller") << Setup::plain << false;
    }
    void showsOnlyForALocalProfileWithAJournalItMayRead()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, shown);
        Card c;
        QVERIFY(c.openCard());
        // Nothing is connected yet: the card waits hidden and follows the state as it comes.
        QVERIFY(c.card()->isHidden());
        c.enter(setup);
        QVERIFY(spinUntil([&] { return c.shown("proxy-journal-settings") == shown; }));
        // Hidden, it takes no room in its column.
        QCOMPARE(c.card()->isHidden(), !shown);
        if (shown)
            grabTo(c.window(), QStringLiteral("proxy-journal-card"));
    }

    void showsTheJournalAndItsRetention_data()
    {
        QTest::addColumn<bool>("includeCodes");
        QTest::addColumn<QString>("codes");
        QTest::newRow("codes kept") << true << "The operator has enabled voucher code retention in this journal.";
        QTest::newRow("codes excluded") << false << "Voucher codes are excluded by the proxy’s retention policy.";
    }
    void showsTheJournalAndItsRetention()
    {
        QFETCH(bool, includeCodes);
        QFETCH(QString, codes);
        Card c;
        connectProxy(c.f.core, true, false, includeCodes);
        QVERIFY(c.openCard());
        // The UUID and the retention text come from the rig's journal configuration. The status
        // shows sync as off because the second connectProxy flag was false.
        QCOMPARE(c.text("proxy-journal-uuid"), QStringLiteral("Profile UUID: 0f8fad5b-d9cb-469f-a165-70867728950e"));
        QCOMPARE(c.text("proxy-journal-codes"), codes);
        QVERIFY(byText(c.window(), "Shared proxy journal"));
        QCOMPARE(c.text("proxy-journal-open"), QStringLiteral("Open shared proxy journal"));
        QCOMPARE(c.text("proxy-profile-share"), QStringLiteral("Share this proxy connection"));
        // Sync is off: the poller stays paused.
        QCOMPARE(c.text("proxy-journal-status"), QStringLiteral("Automatic proxy sync is off."));
    }

    void theStatusFollowsThePollerAndPendingEntriesWin()
    {
        Card c;
        connectProxy(c.f.core, true, true);
        QVERIFY(c.openCard());
        QVERIFY(c.pollerReaches(CloudSyncPhase::synced));
        QVERIFY(spinUntil([&] { return c.text("proxy-journal-status") == synced; }));

        // Listed vouchers whose observations cannot reach the proxy are pending, whatever the
        // poller, which has not run again, last said.
        c.journal->failStatus = 500;
        c.f.core.controller.on("c1", "GET", vouchersPath("default"), FakeController::Reply::json(200, vouchersJson({ "v1" })));
        runTask(c.f.app().loadVouchers());
        QVERIFY(spinUntil([&] { return c.f.state().proxyJournalPending; }));
        QCOMPARE(c.poller().state().phase, CloudSyncPhase::synced);
        QVERIFY(spinUntil([&] { return c.text("proxy-journal-status") == offline; }));
    }

    void theSwitchStoresTheSetting()
    {
        Card c;
        connectProxy(c.f.core, true, false);
        QVERIFY(c.openCard());
        QVERIFY(!c.toggle()->value());

        // Each tap flips the setting. The wait requires both the stored value and the switch to
        // agree.
        QVERIFY(tap(c.toggle()));
        QVERIFY(spinUntil([&] { return c.storedSync() == true && c.toggle()->value(); }));
        QVERIFY(c.selected().proxySync);
        QVERIFY(tap(c.toggle()));
        QVERIFY(spinUntil([&] { return c.storedSync() == false && !c.toggle()->value(); }));

        // While the store is busy the switch cannot be pressed again.
        c.f.core.profileValues->gate.close();
        QVERIFY(tap(c.toggle()));
        QVERIFY(spinUntil([&] { return !c.toggle()->isEnabled(); }));
        QVERIFY(!c.toggle()->value());
        c.f.core.profileValues->gate.open();
        QVERIFY(spinUntil([&] { return c.toggle()->isEnabled() && c.toggle()->value(); }));
        QCOMPARE(c.storedSync(), true);
    }

    void aFailedStoreLeavesTheSwitchAndSaysSo()
    {
        Card c;
        connectProxy(c.f.core, true, false);
        QVERIFY(c.openCard());
        // Making the next write fail leaves the switch enabled and off, the stored value and
        // profile unchanged, and the status showing consentFailed.
        c.f.core.profileValues->failNext("write", "keystore refused");
        QVERIFY(tap(c.toggle()));
        QVERIFY(spinUntil([&] { return c.text("proxy-journal-status") == consentFailed; }));
        QVERIFY(c.toggle()->isEnabled());
        QVERIFY(!c.toggle()->value());
        QCOMPARE(c.storedSync(), false);
        QVERIFY(!c.selected().proxySync);

        // The next change clears the message.
        QVERIFY(tap(c.toggle()));
        QVERIFY(spinUntil([&] { return c.toggle()->value(); }));
        QVERIFY(c.text("proxy-journal-status") != consentFailed);
    }

    void sharingCarriesTheActiveProxyConnectionOnly()
    {
        Card c;
        connectProxy(c.f.core, true, false);
        // The profile holds a second controller besides the proxy it is connected to.
        SavedController other;
        other.id = QStringLiteral("https://unifi-2.example");
        other.name = QStringLiteral("Back office");
        other.host = QStringLiteral("unifi-2.example");
        other.apiKey = QStringLiteral("key-2");
        // Adds a second controller to the selected profile, giving it two. The share must still
        // carry only the proxy connection, host c1 with the proxy's API key.
        runTask(c.f.core.profiles->upsert(c.selected().withController(other)));
        c.f.loadProfiles();
        QCOMPARE(c.selected().controllers.size(), 2);
        QVERIFY(c.openCard());
        QVERIFY(c.enabled("proxy-profile-share"));

        QVERIFY(tapKey(c.window(), "proxy-profile-share"));
        QVERIFY(waitForKey(c.window(), "profile-share-copy"));
        QCOMPARE(c.text("profile-share-warning"), c.f.context().l10n().proxyJournalShareWarning());
        QVERIFY(tapKey(c.window(), "profile-share-copy"));
        // The copy button puts exactly one text on the fake clipboard, and that text parses back
        // as a share named after the proxy profile.
        QCOMPARE(c.f.clipboard->texts.size(), 1);
        const QString copied = c.f.clipboard->texts.first();
        const ProfileShare share = ProfileShare::parse(copied);
        QCOMPARE(share.name, QStringLiteral("Front desk"));
        QCOMPARE(share.controllers.size(), 1);
        QCOMPARE(share.controllers.first().host, QStringLiteral("c1"));
        QCOMPARE(share.controllers.first().apiKey, proxyApiKey);

        // decodeQrCodes returns nullopt when no decoder is available, and the rest is skipped.
        // Otherwise the QR code must decode to exactly the copied text.
        const std::optional<QStringList> decoded = decodeQrCodes(c.key("profile-share-qr")->grab().toImage());
        if (!decoded)
            QSKIP("zbarimg is not installed");
        QCOMPARE(*decoded, QStringList { copied });
    }

    void theSharedProfileIsTheActiveControllerUnderTheProxysName()
    {
        SavedController first;
        first.id = QStringLiteral("https://first.example");
        first.host = QStringLiteral("first.example");
        first.apiKey = QStringLiteral("key-a");
        SavedController second = first;
        second.id = QStringLiteral("https://second.example");
        second.host = QStringLiteral("second.example");
        second.apiKey = QStringLiteral("key-b");
        Profile profile = Profile::create(QStringLiteral("Hotel Aurora"));
        profile.controllers = { first, second };
        profile.activeControllerId = second.id;
        profile.proxySync = true;
        profile.cloud = cloudBinding("c-1", true);
        profile.lastUsedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        AppState state;
        state.profiles = { profile };
        state.selectedProfileId = profile.id;
        ProxyConfiguration configuration;
        ManagedClientProfile managed;
        managed.name = QStringLiteral("Front desk");
        configuration.profile = managed;
        configuration.journalProfileUuid = journalUuid;
        state.proxyConfiguration = configuration;

        // The shared profile keeps the original id and takes its name from the proxy's managed
        // profile. It keeps only the active controller, second, and clears proxySync, the cloud
        // binding, activeControllerId and lastUsedAt.
        const std::optional<Profile> shared = proxyShareProfile(state);
        QVERIFY(shared);
        QCOMPARE(shared->id, profile.id);
        QCOMPARE(shared->name, QStringLiteral("Front desk"));
        QCOMPARE(shared->controllers, QList<SavedController> { second });
        QVERIFY(!shared->proxySync);
        QVERIFY(!shared->cloud);
        QVERIFY(!shared->activeControllerId);
        QVERIFY(!shared->lastUsedAt);

        // Without a controller there is nothing to share.
        state.profiles = { profile.copyWith({ .controllers = QList<SavedController> {} }) };
        // An empty controller list makes proxyShareProfile return nothing.
        QVERIFY(!proxyShareProfile(state));
    }
};

QTEST_MAIN(ProxyJournalCardTest)
#include "tst_proxy_journal_card.moc"
