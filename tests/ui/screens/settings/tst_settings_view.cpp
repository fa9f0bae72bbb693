/*
 * Checks which cards the settings view shows for each kind of connection and profile, and how its
 * switches, preset rows and links behave. The View rig sets the fixture up in one of five modes
 * and then opens a SettingsView on the fixture's context. cardsShown walks cardKeys and keeps the
 * keys present in the window, so the data-driven test can compare whole lists. Each expected list
 * is cardKeys with keys removed, so it keeps the same order. Tests that change state after opening
 * poll with spinUntil, because the view updates through the event loop.
 */
#include "support/journal_fixture.h"
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/ui/filled_scroll_areas.h"
#include "support/ui/screenshots.h"
#include "support/ui/settings_rig.h"

#include "ui/screens/settings/links_card.h"
#include "ui/screens/settings/settings_view.h"
#include "ui/widgets/kit_card.h"

#include <QTest>
#include <QUrlQuery>

using namespace testsupport;

namespace {

// The cards a settings view can show, in the order it shows them.
const QStringList cardKeys { "settings-language-card", "settings-tray-card", "mcp-card", "settings-wifi-card",
    "settings-lock-card", "proxy-managed-settings", "settings-presets-card", "settings-storage-card",
    "settings-history-card", "proxy-journal-settings", "cloud-settings", "settings-links-card",
    "settings-about-card" };

// The five ways enter can prepare the fixture before the view opens; cardsByMode_data pairs each
// one with the cards it expects.
enum class Mode { plain, proxy, managed, journal, sharedCloud };

// Builds a profile named Shared with one saved controller and a cloud binding whose owner flag is
// false. Loading it is what makes state().sharedCloudMode() true, both in enter and in the
// switching test.
Profile memberProfile()
{
    auto binding = std::make_shared<CloudProfileBinding>();
    binding->owner = false;
    SavedController controller;
    controller.id = "c1";
    controller.name = "Office";
    controller.host = "c1";
    controller.apiKey = "key-1";
    return Profile::create("Shared").withController(controller).copyWith({ .cloud = binding });
}

struct View : SettingsRig {
    // Returns false as soon as the chosen setup step or the shared-cloud check fails, so
    // QVERIFY(v.enter(...)) stops the test before any view is built. The view is opened only after
    // the mode's state is in place.
    bool enter(Mode mode)
    {
        switch (mode) {
        case Mode::plain:
            if (!f.connectPlain())
                return false;
            break;
        case Mode::proxy:
            if (!f.connectProxy(proxyConfigurationJson({ "a" }, { "vouchers:read" })))
                return false;
            break;
        case Mode::managed:
            // The same proxy configuration as the proxy mode plus a third argument "a"; this is
            // the setup whose expected cards show proxy-managed-settings instead of the presets
            // card.
            if (!f.connectProxy(proxyConfigurationJson({ "a" }, { "vouchers:read" }, QStringLiteral("a"))))
                return false;
            break;
        case Mode::journal:
            // The journal configuration uses the rig's journalUuid and journalScope; this is the
            // only mode whose expected list keeps proxy-journal-settings.
            if (!f.connectProxy(journalConfigurationJson({ "a" }, journalUuid, journalScope, false)))
                return false;
            break;
        case Mode::sharedCloud:
            // Shared-cloud mode needs no connection: storing and loading the member profile is
            // enough. The mode check catches a load that did not take effect.
            f.storeProfiles({ memberProfile() });
            f.loadProfiles();
            if (!f.state().sharedCloudMode())
                return false;
            break;
        }
        return open(new SettingsView(f.context()));
    }

    // The result is always in cardKeys order, whatever the window's widget order is. A card placed
    // out of order is caught by the spacing check in cardsByMode, not by this list.
    QStringList cardsShown() const
    {
        QStringList shown;
        for (const QString& card : cardKeys)
            if (key(card))
                shown << card;
        return shown;
    }
    // True when there is no history card, or once its history-count widget exists. cardsByMode
    // waits for this so the count has loaded before geometry is measured and screenshots are
    // taken.
    bool cardsLoaded() const { return !shown("settings-history-card") || shown("history-count"); }
};

// Takes keys by value, so the caller's list is left unchanged. removeAll drops every occurrence
// and ignores absent keys; for example, without(cardKeys, {"x"}) returns cardKeys as it is.
QStringList without(QStringList keys, const QStringList& gone)
{
    for (const QString& key : gone)
        keys.removeAll(key);
    return keys;
}

} // namespace

// Each slot builds its own View, so no view state carries over between tests; each *_data function
// feeds the slot of the same name one row at a time.
class SettingsViewTest : public QObject {
    Q_OBJECT
private slots:
    void cardsByMode_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("lockSupported");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QString>("screenshot");
        // Only a proxy that assigns a journal shows the journal's card.
        const QStringList noJournal = without(cardKeys, { "proxy-journal-settings" });
        // Plain mode drops both proxy-only cards: the journal card and the managed note.
        QTest::newRow("plain") << Mode::plain << true << without(noJournal, { "proxy-managed-settings" })
                               << "settings-plain";
        // With biometrics unsupported the lock card goes as well, and the empty screenshot name
        // skips the grab.
        QTest::newRow("no biometric check")
            << Mode::plain << false << without(noJournal, { "proxy-managed-settings", "settings-lock-card" }) << "";
        // A proxy loses the Wi-Fi card but still shows the presets card.
        QTest::newRow("proxy") << Mode::proxy << true
                               << without(noJournal, { "proxy-managed-settings", "settings-wifi-card" })
                               << "settings-proxy";
        // A managed proxy shows the managed note where the presets card would be.
        QTest::newRow("managed") << Mode::managed << true
                                 << without(noJournal, { "settings-presets-card", "settings-wifi-card" })
                                 << "settings-managed";
        // Starts from the full cardKeys, so the journal card is included; the managed note also
        // stays, because only presets and Wi-Fi are removed.
        QTest::newRow("a proxy that assigns a journal")
            << Mode::journal << true << without(cardKeys, { "settings-presets-card", "settings-wifi-card" })
            << "settings-proxy-journal";
        // Shared cloud keeps only the last three cards of cardKeys.
        QTest::newRow("shared cloud") << Mode::sharedCloud << true
                                      << QStringList { "cloud-settings", "settings-links-card", "settings-about-card" }
                                      << "settings-shared-cloud";
    }
    void cardsByMode()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, lockSupported);
        QFETCH(QStringList, cards);
        QFETCH(QString, screenshot);
        View v;
        // Set before enter so the view sees the biometric support when it builds its cards.
        v.f.biometrics->supported = lockSupported;
        QVERIFY(v.enter(mode));
        QVERIFY(spinUntil([&] { return v.cardsShown() == cards && v.cardsLoaded(); }));
        // Repeated after the wait so that a timeout reports the actual and expected lists rather
        // than a bare failure.
        QCOMPARE(v.cardsShown(), cards);
        if (mode == Mode::managed)
            QCOMPARE(v.text("proxy-managed-settings").isEmpty(), false);

        // Every card shown is 16 px below the one before it.
        QWidget* column = v.key(cards.first())->parentWidget();
        // Climbs from the first card's parent to the nearest widget that also contains the last
        // card. This is the shared column in which every position is compared.
        while (column && !column->isAncestorOf(v.key(cards.last())))
            column = column->parentWidget();
        QVERIFY(column);
        int previousBottom = -1;
        for (const QString& card : cards) {
            // mapTo gives each card's top-left corner in column coordinates, so cards inside
            // nested wrappers are measured in the same frame.
            const QRect box(v.key(card)->mapTo(column, QPoint(0, 0)), v.key(card)->size());
            if (previousBottom >= 0)
                QCOMPARE(box.top() - previousBottom, 16);
            // QRect::bottom() is top + height - 1, hence the + 1. A card 100 px tall at y 0 gives
            // previousBottom 100, so the next card must start at y 116.
            previousBottom = box.bottom() + 1;
        }
        // Only the cards paint over the page's background.
        QCOMPARE(filledScrollAreas(v.window()), QStringList());
        // Only rows that name a screenshot grab one.
        if (!screenshot.isEmpty())
            grabTo(v.window(), screenshot);
    }

    void theManagedCardSaysTheProxyManagesThePresets()
    {
        View v;
        QVERIFY(v.enter(Mode::managed));
        auto* note = v.key("proxy-managed-settings");
        QVERIFY(note);
        // byText searches under the note for the localized managed text, so the check follows
        // whatever language is current.
        QVERIFY(byText(note, v.f.context().l10n().proxySettingsManaged()));
        // Plain mode shows both preset rows, so they must be absent here because the proxy manages
        // them.
        QVERIFY(!v.shown("settings-voucher-presets"));
        QVERIFY(!v.shown("settings-validity-presets"));
    }

    void switchingToASharedProfileRemovesTheDeviceCards()
    {
        View v;
        QVERIFY(v.enter(Mode::plain));
        // Waiting for a device card first ensures the view reached plain mode before the profile
        // changes under it.
        QVERIFY(spinUntil([&] { return v.shown("settings-tray-card"); }));
        v.f.storeProfiles({ memberProfile() });
        v.f.loadProfiles();
        QVERIFY(v.f.state().sharedCloudMode());
        // The open view must rebuild itself down to the three shared-cloud cards without being
        // reopened.
        QVERIFY(spinUntil([&] {
            return v.cardsShown() == QStringList { "cloud-settings", "settings-links-card", "settings-about-card" };
        }));
    }

    void theTraySwitchShowsAndTogglesTheMode()
    {
        View v;
        QVERIFY(v.enter(Mode::plain));
        QVERIFY(!v.checked("menu-bar-toggle"));
        QVERIFY(tapKey(v.window(), "menu-bar-toggle"));
        // The state flag and the switch must both turn on; enabled.last() then shows that the last
        // value passed to the tray was true.
        QVERIFY(spinUntil([&] { return v.f.state().menuBarModeEnabled && v.checked("menu-bar-toggle"); }));
        QCOMPARE(v.f.core.menuBar->enabled.last(), true);

        // A tray that fails moves the switch back.
        v.f.core.menuBar->fail = true;
        QVERIFY(tapKey(v.window(), "menu-bar-toggle"));
        QVERIFY(spinUntil([&] { return v.f.state().error != nullptr; }));
        // Besides keeping its value, the switch must stay enabled after the failure so it can be
        // tried again.
        QVERIFY(v.f.state().menuBarModeEnabled);
        QVERIFY(v.checked("menu-bar-toggle"));
        QVERIFY(v.enabled("menu-bar-toggle"));
    }

    void theWifiSwitchStoresTheNewValue()
    {
        View v;
        QVERIFY(v.enter(Mode::plain));
        // Wi-Fi visibility starts on in plain mode, so the first tap turns it off.
        QVERIFY(v.checked("wifi-visible-toggle"));
        QVERIFY(tapKey(v.window(), "wifi-visible-toggle"));
        QVERIFY(spinUntil([&] { return !v.f.state().wifiVisible; }));
        QVERIFY(!v.checked("wifi-visible-toggle"));
        QVERIFY(tapKey(v.window(), "wifi-visible-toggle"));
        QVERIFY(spinUntil([&] { return v.f.state().wifiVisible; }));
        QVERIFY(v.checked("wifi-visible-toggle"));

        // A failed write keeps the value the state holds.
        v.f.core.settingsValues->failNext("write", "keystore refused");
        QVERIFY(tapKey(v.window(), "wifi-visible-toggle"));
        QVERIFY(spinUntil([&] { return v.f.state().error != nullptr; }));
        QVERIFY(v.f.state().wifiVisible);
        QVERIFY(v.checked("wifi-visible-toggle"));
    }

    void thePresetRowsAreTapTargets_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("voucher presets") << "settings-voucher-presets";
        QTest::newRow("validity presets") << "settings-validity-presets";
    }
    void thePresetRowsAreTapTargets()
    {
        QFETCH(QString, row);
        View v;
        QVERIFY(v.enter(Mode::plain));
        // qobject_cast returns null when the row is not a QAbstractButton, and the next check
        // catches that.
        auto* target = qobject_cast<QAbstractButton*>(v.key(row));
        QVERIFY(target);
        QVERIFY(target->isEnabled());
        QCOMPARE(target->cursor().shape(), Qt::PointingHandCursor);
        // A press on the row's texts reaches the row.
        int clicks = 0;
        // The target is the connection's context object, so the connection ends when the target is
        // destroyed.
        connect(target, &QAbstractButton::clicked, target, [&] { ++clicks; });
        QVERIFY(tap(target));
        // Exactly one click: the press was neither lost on the row's labels nor delivered twice.
        QCOMPARE(clicks, 1);
    }

    void theLinksHandTheirAddressesToTheLauncher_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QUrl>("opened");
        QTest::newRow("how it works") << "settings-how-it-works" << QUrl("https://tessevo.app/how-it-works");
        QTest::newRow("privacy") << "settings-privacy" << QUrl("https://tessevo.app/privacy");
        // The support row is checked against supportMailUrl itself;
        // theSupportMailHasOnlyItsSubject checks what that address contains.
        QTest::newRow("support") << "settings-support" << LinksCard::supportMailUrl();
    }
    void theLinksHandTheirAddressesToTheLauncher()
    {
        QFETCH(QString, row);
        QFETCH(QUrl, opened);
        View v;
        QVERIFY(v.enter(Mode::plain));
        QVERIFY(tapKey(v.window(), row));
        // opened records each address handed to the launcher, and the count is polled because the
        // tap reaches the launcher through the event loop.
        QVERIFY(spinUntil([&] { return v.f.urlLauncher->opened.size() == 1; }));
        QCOMPARE(v.f.urlLauncher->opened.first(), opened);

        // A launcher that fails leaves everything as it was.
        v.f.urlLauncher->fail = true;
        // ignoreMessage expects exactly this warning, which includes the row key; the test fails
        // if the warning is never logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed \\(" + row + "\\)"));
        QVERIFY(tapKey(v.window(), row));
        // The count still rises to 2, because the failed attempt is recorded as well.
        QVERIFY(spinUntil([&] { return v.f.urlLauncher->opened.size() == 2; }));
        QVERIFY(!v.dialogOpen());
        QVERIFY(!v.toast());
        QVERIFY(v.shown(row));
    }

    void theSupportMailHasOnlyItsSubject()
    {
        const QUrl mail = LinksCard::supportMailUrl();
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        QCOMPARE(mail.path(), QStringLiteral("support@tessevo.app"));
        const QUrlQuery query(mail);
        // FullyDecoded shows the subject as plain text, and the list must contain exactly one
        // item.
        QCOMPARE(query.queryItems(QUrl::FullyDecoded),
            (QList<QPair<QString, QString>> { { "subject", "Tessevo for UniFi" } }));
        // Spaces must be encoded as %20 and not '+', which mailto does not read as a space; the
        // next compare fixes the whole encoded form.
        QVERIFY(!mail.toEncoded().contains('+'));
        QCOMPARE(mail.toEncoded(), QByteArray("mailto:support@tessevo.app?subject=Tessevo%20for%20UniFi"));
    }

    void theAboutCardNamesTheProduct()
    {
        View v;
        // Shared-cloud mode is used because the about card is one of only three cards shown in it.
        QVERIFY(v.enter(Mode::sharedCloud));
        QWidget* about = v.key("settings-about-card");
        QVERIFY(about);
        const AppLocalizations l10n = v.f.context().l10n();
        for (const QString& text :
            { QStringLiteral("Tessevo for UniFi"), l10n.headerByline(), l10n.settingsAboutDisclaimer() })
            QVERIFY2(byText(about, text), qPrintable(text));
    }
};

// QTEST_MAIN creates the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SettingsViewTest)
#include "tst_settings_view.moc"
