/*
 * Tests the WiFi tab widget end to end against a scripted controller and a fake password store.
 * Each test builds a `Tab`, which stubs the controller's WiFi listing, connects, mounts a
 * `WifiTab` as the window content and waits for the tab's own listing load. The test then taps
 * widgets found by object name, waits with `spinUntil` and checks label texts, visible row keys
 * and what the store holds. Store entries must be seeded before `open()`, because the tab reads
 * them during that first load. QR requests never show a dialog: `recordQr` appends them to
 * `qrOpened` for later checks.
 */
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"

#include "api/controller_url.h"
#include "ui/screens/wifi_tab/wifi_row.h"
#include "ui/screens/wifi_tab/wifi_tab.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_switch.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace testsupport;
using Reply = FakeController::Reply;

namespace {

// Used both to stub and hold the listing reply and to count GET requests in `listings()`, so the
// stub and the request log must use the same path.
const QString wifiPath = QStringLiteral("/sites/a/wifi/broadcasts");
// `textShown` matches this against the whole label text, so any change to the app's wording breaks
// every test that looks for it.
const QString noPassword = QStringLiteral("No password set — tap edit to add one");

// One controller network as the WiFi listing gives it; an empty password is left out.
Json broadcast(const QString& id, const QString& name, const QString& password = {}, bool guest = true)
{
    // `guest` defaults to true, so a network is a guest network unless a test passes false, as the
    // Staff networks do.
    Json network { { "id", id.toStdString() }, { "name", name.toStdString() }, { "is_guest", guest } };
    if (!password.isEmpty())
        network["x_passphrase"] = password.toStdString();
    return network;
}

// Builds the body `{"data":[...]}` for a 200 reply. An empty list gives `{"data":[]}`, which the
// tab treats as having no networks.
QByteArray listing(const QList<Json>& networks)
{
    Json data = Json::array();
    for (const Json& network : networks)
        data.push_back(network);
    return QByteArray::fromStdString(Json { { "data", data } }.dump());
}

// The network parameter is taken by value, so the coroutine frame keeps its own copy. The task
// finishes at once, and tests can count the requests and inspect what was asked for.
QCoro::Task<void> recordQr(QList<WifiNetwork>* opened, WifiNetwork network)
{
    opened->append(network);
    co_return;
}

// A WiFi tab as the window's content over the real controller connected to "c1" (site "a"),
// whose WiFi listing the test sets. Stored values go in before the tab opens.
struct Tab {
    UiFixture f;
    // Created in `open()` and then handed to the frame as its content.
    WifiTab* tab = nullptr;
    // Networks the tab passed to its QR callback, in the order of the calls.
    QList<WifiNetwork> qrOpened;

    // Scope key the store files entries under for controller "c1". Every seed and read in the
    // tests passes it, so seeds and reads line up with what the tab uses.
    QString scope() const { return controllerIdFor(QStringLiteral("c1")); }
    std::shared_ptr<WifiPasswordStore> store() const { return f.core.wifi; }

    // Returns false at the first step that fails or times out, so the caller's `QVERIFY` reports
    // the failure. An explicit reply, such as an error, replaces the default 200 listing.
    bool open(const QList<Json>& networks, std::optional<Reply> reply = std::nullopt)
    {
        // The stub must be registered before connecting, because connecting may itself fetch the
        // listing.
        f.core.controller.on(QStringLiteral("c1"), wifiPath, reply.value_or(Reply::json(200, listing(networks))));
        if (!f.connectPlain())
            return false;
        // Any load of the connect's own first, so the tab's load is the one that counts.
        if (!spinUntil([&] { return !f.state().loadingWifi; }))
            return false;
        // The request count is taken before the tab exists, so the final wait can require a GET
        // made after the tab was created.
        const int before = listings();
        // The callback captures `this`, so the `Tab` must stay in place for as long as the widget
        // can call it.
        tab = new WifiTab(f.context(), [this](QWidget*, WifiNetwork network) { return recordQr(&qrOpened, network); });
        f.frame()->setContent(tab);
        if (!f.show(QSize(720, 900)))
            return false;
        // Both conditions are needed: `loadingWifi` was already false before the tab existed, so a
        // rise in the GET count is what proves the tab's own load ran and finished.
        return spinUntil([&] { return listings() > before && !f.state().loadingWifi; });
    }

    // Counts entries in the controller's request log keyed as "GET c1 " followed by the path.
    int listings() const { return int(f.core.controller.requests.count(QStringLiteral("GET c1 ") + wifiPath)); }
    QWidget* window() const { return f.window(); }
    QWidget* key(const QString& k) const { return byKey(window(), k); }
    bool shown(const QString& k) const { return key(k) != nullptr; }
    QString text(const QString& k) const
    {
        if (auto* label = qobject_cast<QLabel*>(key(k)))
            return label->text();
        // Returns a marker that names the key instead of dereferencing null, so a failed
        // `QCOMPARE` shows which widget was missing or was not a label.
        return QStringLiteral("<missing %1>").arg(k);
    }
    bool textShown(const QString& t) const { return byText(window(), t) != nullptr; }
    QStringList rowKeys() const
    {
        QStringList rows;
        // Rows that exist but are not visible are left out, so a hidden network's row does not
        // count even if the widget is still alive.
        for (QWidget* row : tab->findChildren<WifiRow*>()) {
            if (row->isVisible())
                rows.append(row->objectName());
        }
        return rows;
    }
    // Taps and waits until the controller is idle again (each WiFi operation reloads the list).
    bool tapAndSettle(const QString& k)
    {
        if (!tapKey(window(), k))
            return false;
        return spinUntil([&] { return !f.state().loadingWifi; });
    }
    void type(const QString& k, const QString& value)
    {
        auto* edit = qobject_cast<QLineEdit*>(key(k));
        QVERIFY2(edit, qPrintable(k));
        // Select all plus Backspace clears any prefilled text first, so typing "" leaves the field
        // truly empty.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, value);
    }
    // Blocks on the store's coroutine through `runTask` and returns the per-name password
    // overrides for this controller's scope.
    WifiPasswords storedPasswords() const { return runTask(store()->overrides(scope())); }
    std::optional<QString> storedPassword(const QString& ssid) const
    {
        // Returns the first override whose name equals the SSID; the absence of a match is
        // nullopt, not an empty string.
        for (const auto& [name, password] : storedPasswords()) {
            if (name == ssid)
                return password;
        }
        return std::nullopt;
    }
    QStringList manualNames() const
    {
        QStringList names;
        for (const WifiNetwork& network : runTask(store()->manualNetworks(scope())))
            names.append(network.name);
        return names;
    }
};

} // namespace

class WifiTabTest : public QObject {
    Q_OBJECT
private slots:
    // Checks that the mask length is clamped rather than copied: 3 characters give 6 dots, 10 give
    // 10 and 40 give 16.
    void passwordsAreMaskedAndRevealedPerRow()
    {
        Tab t;
        QVERIFY(t.open({ broadcast("w3", "Three", "abc"), broadcast("w10", "Ten", "0123456789"),
            broadcast("w40", "Forty", QString(40, u'x')) }));
        const QString dot(u'•');
        QCOMPARE(t.text("wifi-pass-w3"), dot.repeated(6));
        QCOMPARE(t.text("wifi-pass-w10"), dot.repeated(10));
        QCOMPARE(t.text("wifi-pass-w40"), dot.repeated(16));

        // Revealing one row leaves the others masked. Revealed text uses 0.5 letter spacing, while
        // masked dots use 2.0.
        QVERIFY(tapKey(t.window(), "wifi-reveal-w10"));
        QCOMPARE(t.text("wifi-pass-w10"), QStringLiteral("0123456789"));
        QCOMPARE(t.text("wifi-pass-w3"), dot.repeated(6));
        QCOMPARE(t.text("wifi-pass-w40"), dot.repeated(16));
        QCOMPARE(t.key("wifi-pass-w10")->font().letterSpacing(), 0.5);
        QCOMPARE(t.key("wifi-pass-w3")->font().letterSpacing(), 2.0);

        // Another row leaving the list rebuilds the rows; the revealed one stays revealed.
        QVERIFY(t.tapAndSettle("wifi-hide-w3"));
        QVERIFY(spinUntil([&] { return !t.shown("wifi-w3"); }));
        QVERIFY(t.tapAndSettle("refresh-wifi"));
        QCOMPARE(t.text("wifi-pass-w10"), QStringLiteral("0123456789"));
        QVERIFY(tapKey(t.window(), "wifi-reveal-w40"));
        QCOMPARE(t.text("wifi-pass-w40"), QString(40, u'x'));
        QVERIFY(tapKey(t.window(), "wifi-reveal-w10"));
        QCOMPARE(t.text("wifi-pass-w10"), dot.repeated(10));
    }

    void copyPutsTheRealPasswordOnTheClipboard()
    {
        Tab t;
        // The password has a semicolon and a trailing space, to show that copying takes the text
        // exactly as stored.
        QVERIFY(t.open({ broadcast("w1", "Guest", "s3cret; with spaces ") }));
        QVERIFY(tapKey(t.window(), "wifi-copy-w1"));
        QCOMPARE(t.f.clipboard->texts, QStringList { "s3cret; with spaces " });
        // Copying does not reveal the row: 20 characters still show the 16-dot cap.
        QCOMPARE(t.text("wifi-pass-w1"), QString(16, u'•'));
    }

    void savingAnEmptyPasswordRemovesTheStoredOne_data()
    {
        QTest::addColumn<QString>("controllerPassword");
        QTest::addColumn<bool>("noPasswordShown");
        // With a controller password, removing the override falls back to it. Without one, the row
        // shows the no-password hint and the open switch.
        QTest::newRow("the controller's password shows again") << "from-controller" << false;
        QTest::newRow("without one the network has no password again") << "" << true;
    }
    void savingAnEmptyPasswordRemovesTheStoredOne()
    {
        QFETCH(QString, controllerPassword);
        QFETCH(bool, noPasswordShown);
        Tab t;
        // The override is seeded before opening, and revealing shows it instead of the
        // controller's password, so a stored override takes precedence.
        runTask(t.store()->setOverride(t.scope(), "Guest", QStringLiteral("stored")));
        QVERIFY(t.open({ broadcast("w1", "Guest", controllerPassword) }));
        QVERIFY(tapKey(t.window(), "wifi-reveal-w1"));
        QCOMPARE(t.text("wifi-pass-w1"), QStringLiteral("stored"));

        QVERIFY(tapKey(t.window(), "wifi-setpass-w1"));
        QVERIFY(waitForKey(t.window(), "wifi-setpass-input"));
        // The dialog is prefilled with the password currently shown, here the stored override.
        QCOMPARE(qobject_cast<QLineEdit*>(t.key("wifi-setpass-input"))->text(), QStringLiteral("stored"));
        t.type("wifi-setpass-input", "");
        QVERIFY(tapKey(t.window(), "wifi-setpass-save"));
        // Waits for the dialog to close and the follow-up reload to settle before checking the
        // store and the row.
        QVERIFY(spinUntil([&] { return !t.shown("wifi-setpass-input") && !t.f.state().loadingWifi; }));
        QVERIFY(spinUntil([&] { return t.storedPasswords().isEmpty(); }));

        QCOMPARE(t.textShown(noPassword), noPasswordShown);
        QCOMPARE(t.shown("wifi-open-w1"), noPasswordShown);
        QCOMPARE(t.shown("wifi-pass-w1"), !noPasswordShown);
        if (!noPasswordShown)
            QCOMPARE(t.text("wifi-pass-w1"), controllerPassword);
    }

    // Cancelling stores nothing. Saving keeps the leading and trailing spaces, so the password is
    // not trimmed, and once a row has a password it no longer offers the open switch.
    void aSavedPasswordIsStoredAsTypedAndCancelKeepsIt()
    {
        Tab t;
        QVERIFY(t.open({ broadcast("w1", "Guest") }));
        QVERIFY(tapKey(t.window(), "wifi-setpass-w1"));
        QVERIFY(waitForKey(t.window(), "wifi-setpass-input"));
        t.type("wifi-setpass-input", " typed ");
        QVERIFY(tapKey(t.window(), "wifi-setpass-cancel"));
        QVERIFY(spinUntil([&] { return !t.shown("wifi-setpass-input"); }));
        QVERIFY(t.storedPasswords().isEmpty());

        QVERIFY(tapKey(t.window(), "wifi-setpass-w1"));
        QVERIFY(waitForKey(t.window(), "wifi-setpass-input"));
        t.type("wifi-setpass-input", " typed ");
        QVERIFY(tapKey(t.window(), "wifi-setpass-save"));
        QVERIFY(spinUntil([&] { return t.shown("wifi-pass-w1") && !t.f.state().loadingWifi; }));
        QCOMPARE(t.storedPassword("Guest"), std::optional<QString>(" typed "));
        QVERIFY(!t.shown("wifi-open-w1"));
    }

    void theOpenMarkGivesAQrCodeWithoutPassword()
    {
        Tab t;
        QVERIFY(t.open({ broadcast("w1", "Guest") }));
        QVERIFY(t.textShown(noPassword));
        // A network with no password and no open mark offers no QR code, only the hint and an
        // unset switch.
        QVERIFY(!t.shown("wifi-qr-w1"));
        auto* open = qobject_cast<KitSwitch*>(t.key("wifi-open-w1"));
        QVERIFY(open && !open->value());

        // Turning the switch on records the network name in the store's open set and replaces the
        // hint with a QR button.
        QVERIFY(t.tapAndSettle("wifi-open-w1"));
        QVERIFY(spinUntil([&] { return t.shown("wifi-qr-w1"); }));
        QVERIFY(!t.textShown(noPassword));
        QVERIFY(qobject_cast<KitSwitch*>(t.key("wifi-open-w1"))->value());
        QCOMPARE(runTask(t.store()->openNetworks(t.scope())), QSet<QString> { "Guest" });

        QVERIFY(tapKey(t.window(), "wifi-qr-w1"));
        QCOMPARE(t.qrOpened.size(), 1);
        // The QR payload for an open network carries `T:nopass` with no password field.
        QCOMPARE(t.qrOpened.first().joinQrData(), QStringLiteral("WIFI:T:nopass;S:Guest;;"));

        // Turning the switch off again empties the open set and brings the hint back.
        QVERIFY(t.tapAndSettle("wifi-open-w1"));
        QVERIFY(spinUntil([&] { return !t.shown("wifi-qr-w1"); }));
        QVERIFY(t.textShown(noPassword));
        QVERIFY(runTask(t.store()->openNetworks(t.scope())).isEmpty());
    }

    void onlyManualNetworksCanBeRemoved()
    {
        Tab t;
        runTask(t.store()->addManual(t.scope(), "Lobby", "lobby-pass"));
        QVERIFY(t.open({ broadcast("w1", "Guest", "guest-pass") }));
        // Controller rows come before manual ones. A manual row's key is "wifi-manual:" followed
        // by its name.
        QCOMPARE(t.rowKeys(), (QStringList { "wifi-w1", "wifi-manual:Lobby" }));
        QVERIFY(t.shown("wifi-setpass-w1"));
        QVERIFY(t.shown("wifi-setpass-manual:Lobby"));
        // Controller networks can only be hidden; a remove button appears only on manual rows.
        QVERIFY(t.shown("wifi-hide-w1"));
        QVERIFY(!t.shown("wifi-remove-w1"));
        QVERIFY(t.textShown("Guest"));
        QVERIFY(t.textShown("Manual"));

        // Removing deletes the manual entry from the store, not just from the view.
        QVERIFY(t.tapAndSettle("wifi-remove-manual:Lobby"));
        QVERIFY(spinUntil([&] { return !t.shown("wifi-manual:Lobby"); }));
        QVERIFY(t.manualNames().isEmpty());
        QCOMPARE(t.rowKeys(), QStringList { "wifi-w1" });
    }

    void hidingTakesTheRowOutAndOffersTheHiddenSheet()
    {
        Tab t;
        QVERIFY(t.open({ broadcast("w1", "Guest", "guest-pass"), broadcast("w2", "Staff", "staff-pass", false) }));
        // The hidden-networks button appears only once at least one network is hidden.
        QVERIFY(!t.shown("manage-hidden-wifi"));
        QVERIFY(t.tapAndSettle("wifi-hide-w1"));
        QVERIFY(spinUntil([&] { return t.shown("manage-hidden-wifi"); }));
        QCOMPARE(t.rowKeys(), QStringList { "wifi-w2" });
        // Hiding is stored by network name in this controller's scope, not by controller id.
        QCOMPARE(runTask(t.store()->hiddenNetworks(t.scope())), QSet<QString> { "Guest" });

        QVERIFY(tapKey(t.window(), "manage-hidden-wifi"));
        QVERIFY(waitForKey(t.window(), "wifi-restore-Guest"));
        QVERIFY(tapKey(t.window(), "wifi-restore-Guest"));
        QVERIFY(spinUntil([&] { return !t.shown("wifi-restore-Guest"); }));
        // The sheet stays open over the tab until the user closes it.
        QVERIFY(t.shown("editor-close"));
        QVERIFY(tapKey(t.window(), "editor-close"));
        QVERIFY(spinUntil([&] { return !t.shown("editor-close"); }));
        // After the restore and the sheet closing, the restored row returns in listing order ahead
        // of w2, and the button goes away since nothing is hidden.
        QCOMPARE(t.rowKeys(), (QStringList { "wifi-w1", "wifi-w2" }));
        QVERIFY(!t.shown("manage-hidden-wifi"));
    }

    void refreshIsDisabledWhileLoading()
    {
        Tab t;
        QVERIFY(t.open({ broadcast("w1", "Guest", "guest-pass") }));
        QVERIFY(t.key("refresh-wifi")->isEnabled());
        // `hold` keeps the next listing reply pending, and `waiting() == 1` proves the refresh
        // request is in flight before the button state is checked.
        t.f.core.controller.hold("c1", wifiPath);
        QVERIFY(tapKey(t.window(), "refresh-wifi"));
        QVERIFY(spinUntil([&] { return t.f.core.controller.waiting() == 1; }));
        QVERIFY(!t.key("refresh-wifi")->isEnabled());
        // The rows stay while they reload; the progress indicator is only for an empty list.
        QVERIFY(t.shown("wifi-w1"));
        t.f.core.controller.release("c1", wifiPath);
        // Releasing the held reply ends the load, and the button becomes enabled again.
        QVERIFY(spinUntil([&] { return t.key("refresh-wifi")->isEnabled(); }));
    }

    // Builds the tab by hand instead of through `open()`, because `open()` waits for the load to
    // finish and this test must look at the tab while loading.
    void aFirstLoadShowsProgressInsteadOfTheEmptyState()
    {
        Tab t;
        t.f.core.controller.on(QStringLiteral("c1"), wifiPath, Reply::json(200, listing({})));
        QVERIFY(t.f.connectPlain());
        QVERIFY(spinUntil([&] { return !t.f.state().loadingWifi; }));
        // Closing the held store's hidden-network reads keeps the tab's load from completing, as
        // the `loadingWifi` wait below confirms, until the reads are opened again.
        t.f.core.heldWifi->hiddenReads.close();
        t.tab = new WifiTab(
            t.f.context(), [&t](QWidget*, WifiNetwork network) { return recordQr(&t.qrOpened, network); });
        t.f.frame()->setContent(t.tab);
        QVERIFY(t.f.show(QSize(720, 900)));
        QVERIFY(spinUntil([&] { return t.f.state().loadingWifi; }));
        // While the first load is running, the empty-state title stays hidden, even though the
        // listing is empty.
        QVERIFY(!t.textShown("No WiFi networks yet"));
        QVERIFY(!t.key("refresh-wifi")->isEnabled());
        t.f.core.heldWifi->hiddenReads.open();
        QVERIFY(spinUntil([&] { return t.textShown("No WiFi networks yet"); }));
        QVERIFY(t.textShown("Use + to add a network and store its password."));
    }

    void addingANetwork_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("qrOpened");

        // The SSID "  Lobby " is stored trimmed as "Lobby", while the password "pass word "
        // reaches the QR exactly as typed. A blank SSID stores nothing, and an empty password or a
        // hidden name stores the network without opening a QR code.
        QTest::newRow("with a password: its QR code") << "  Lobby "
                                                      << "pass word " << false << QStringList { "Lobby" } << true;
        QTest::newRow("an empty password: stored, no QR code") << "Lobby"
                                                               << "" << false << QStringList { "Lobby" } << false;
        QTest::newRow("a blank SSID: nothing") << "   "
                                               << "pw" << false << QStringList() << false;
        QTest::newRow("a hidden SSID: stored, not listed") << "Lobby"
                                                           << "pw" << true << QStringList { "Lobby" } << false;
    }
    void addingANetwork()
    {
        QFETCH(QString, ssid);
        QFETCH(QString, password);
        QFETCH(bool, hidden);
        QFETCH(QStringList, stored);
        QFETCH(bool, qrOpened);
        Tab t;
        if (hidden)
            runTask(t.store()->setNetworkHidden(t.scope(), "Lobby", true));
        QVERIFY(t.open({ broadcast("w1", "Guest", "guest-pass") }));
        QVERIFY(tapKey(t.window(), "wifi-add"));
        QVERIFY(waitForKey(t.window(), "wifi-add-ssid"));
        t.type("wifi-add-ssid", ssid);
        t.type("wifi-add-password", password);
        // Enter in the dialog's password field does not add.
        QTest::keyClick(t.key("wifi-add-password"), Qt::Key_Return);
        QVERIFY(t.shown("wifi-add-save"));
        const int before = t.listings();
        QVERIFY(tapKey(t.window(), "wifi-add-save"));
        QVERIFY(spinUntil([&] { return !t.shown("wifi-add-ssid"); }));
        // Only a stored network triggers a reload. The blank-SSID case waits for none, since no
        // new GET would come.
        if (!stored.isEmpty())
            QVERIFY(spinUntil([&] { return t.listings() > before && !t.f.state().loadingWifi; }));
        // A short pause lets any late QR callback arrive before the test checks that none came.
        QTest::qWait(20);

        QCOMPARE(t.manualNames(), stored);
        QCOMPARE(t.shown("wifi-manual:Lobby"), !stored.isEmpty() && !hidden);
        QCOMPARE(t.qrOpened.size(), qrOpened ? 1 : 0);
        if (qrOpened) {
            QCOMPARE(t.qrOpened.first().name, QStringLiteral("Lobby"));
            QCOMPARE(t.qrOpened.first().password, std::optional<QString>(password));
        }
    }

    void cancellingTheAddDialogStoresNothing()
    {
        Tab t;
        QVERIFY(t.open({}));
        QVERIFY(tapKey(t.window(), "wifi-add"));
        QVERIFY(waitForKey(t.window(), "wifi-add-ssid"));
        t.type("wifi-add-ssid", "Lobby");
        QVERIFY(tapKey(t.window(), "editor-close"));
        QVERIFY(spinUntil([&] { return !t.shown("wifi-add-ssid"); }));
        QTest::qWait(20);
        QVERIFY(t.manualNames().isEmpty());
        QVERIFY(t.qrOpened.isEmpty());
    }

    void theEmptyStateShowsItsTextsWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 720;
        QTest::newRow("narrow") << 360;
    }
    void theEmptyStateShowsItsTextsWhole()
    {
        QFETCH(int, width);
        Tab t;
        QVERIFY(t.open({}));
        t.f.window()->resize(width, 900);
        QTest::qWait(20);
        const AppLocalizations l10n = t.f.context().l10n();
        // A label shorter than `heightForWidth` at its own width would cut off wrapped lines; the
        // 360-pixel case forces the wrapping.
        for (const QString& text : { l10n.wifiEmptyTitle(), l10n.wifiEmptyBody() }) {
            auto* label = qobject_cast<QLabel*>(byText(t.window(), text));
            QVERIFY2(label, qPrintable(text));
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                qPrintable(QStringLiteral("%1: %2 < %3")
                               .arg(text)
                               .arg(label->height())
                               .arg(label->heightForWidth(label->width()))));
        }
    }

    void aListingErrorShowsTheBannerWithTheEmptyState()
    {
        Tab t;
        // A 500 reply sets `wifiError`. The banner text is the fixed prefix followed by that
        // error's localized message.
        QVERIFY(t.open({}, Reply::json(500, "{}")));
        QVERIFY(t.f.state().wifiError);
        QVERIFY(t.shown("wifi-error-banner"));
        const QString expected = QStringLiteral("Couldn’t list from controller: ")
            + t.f.state().wifiError->localized(t.f.context().l10n());
        QVERIFY2(t.textShown(expected), qPrintable(expected));
        // The error banner is shown together with the empty state and the local-storage notice,
        // not instead of them.
        QVERIFY(t.textShown("No WiFi networks yet"));
        QVERIFY(t.shown("wifi-local-notice"));
    }

    void screenshots()
    {
        Tab t;
        // The seeded manual network, the hidden Staff network, a passwordless network and a
        // revealed row put several row states into one image.
        runTask(t.store()->addManual(t.scope(), "Lobby", "lobby-pass"));
        runTask(t.store()->setNetworkHidden(t.scope(), "Staff", true));
        QVERIFY(t.open({ broadcast("w1", "Guest", "guest-pass-2026"), broadcast("w2", "Conference"),
            broadcast("w3", "Staff", "staff", false) }));
        QVERIFY(tapKey(t.window(), "wifi-reveal-w1"));
        // `grabTo` saves the window image under the given name; a non-empty result shows the
        // capture was written.
        QVERIFY(!grabTo(t.window(), "wifi-tab").isEmpty());
        QVERIFY(tapKey(t.window(), "wifi-add"));
        QVERIFY(waitForKey(t.window(), "wifi-add-ssid"));
        t.type("wifi-add-ssid", "Garden");
        QVERIFY(!grabTo(t.window(), "wifi-add").isEmpty());
    }
};

// `QTEST_MAIN` supplies `main()`, and the moc include is required because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(WifiTabTest)
#include "tst_wifi_tab.moc"
