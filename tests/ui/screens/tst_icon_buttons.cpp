/*
 * Checks, for each of several screens and two window widths, that the visible buttons showing only
 * an icon carry the expected accessible names, and that a named button's tooltip matches its name.
 * The data slot pairs a screen key and a window size with a map from object name to expected name.
 * The test builds that screen through the fixture, collects the icon-only buttons from the whole
 * window, and puts a placeholder in place of the profile id inside keys before comparing the maps.
 * The "alert" row shows an error alert over the bare frame instead of building a home screen.
 */
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/shell_profiles.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "support/voucher_replies.h"

#include "state/app_controller.h"
#include "ui/root/home_screen.h"
#include "ui/root/screen_factory.h"
#include "ui/widgets/alerts.h"
#include "ui/widgets/button_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/plain_text.h"

#include <QLabel>
#include <QMap>
#include <QTest>

using namespace testsupport;
using Reply = FakeController::Reply;

using Names = QMap<QString, QString>;

namespace {

// Buttons that show an icon and no text of their own, by key, with the name a screen reader
// says for them.
QMap<QString, QString> iconOnlyButtons(QWidget* root)
{
    // Keyed by object name, so two matching buttons with the same object name leave one entry, the
    // one found last.
    QMap<QString, QString> found;
    for (KitButton* button : root->findChildren<KitButton*>()) {
        // A caption or a button label counts as text, so such a button is skipped before its child
        // labels are looked at.
        if (!button->isVisible() || !button->caption().isEmpty() || button->buttonLabel())
            continue;
        // A hidden label or a visible empty one is not text, so a button whose only label has no
        // text still counts as icon-only.
        bool showsText = false;
        for (const QLabel* label : button->findChildren<QLabel*>())
            showsText = showsText || (label->isVisible() && !label->text().isEmpty());
        if (!showsText)
            found.insert(button->objectName(), button->accessibleName());
    }
    return found;
}

// Takes `names` by value so the caller's map is left as it was; on a key found in both maps,
// QMap::insert keeps the value from `more`.
Names joined(Names names, const Names& more)
{
    names.insert(more);
    return names;
}

QByteArray wifiListing()
{
    // One network with id w1; the WiFi row expects per-network buttons keyed with that id, such as
    // wifi-qr-w1.
    return R"({"data":[{"id":"w1","name":"Guests","is_guest":true,"x_passphrase":"welcome"}]})";
}

} // namespace

class IconButtonsTest : public QObject {
    Q_OBJECT
private slots:
    // Every icon-only button of a screen is named by the catalogue text of its action, as its
    // tooltip and its accessible name. The ones the catalogue has no such text for are listed
    // with an empty name: they get no new text.
    void iconOnlyButtonsAreNamedByTheirAction_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Names>("expected");
        const QSize desktop(1400, 900);
        const QSize narrow(899, 800);
        const Names desktopChrome { { "desktop-add-profile", "Set up profile" }, { "settings-button", "Settings" },
            { "profile-switch-button", "Profiles and controllers" } };
        const Names vouchersHeader { { "revoke-all", "" }, { "print-vouchers", "Print & export" },
            { "export-vouchers", "Export CSV" }, { "refresh-vouchers", "" } };
        QTest::newRow("desktop, vouchers") << "vouchers" << desktop << joined(desktopChrome, vouchersHeader);
        QTest::newRow("desktop, settings") << "settings" << desktop
                                           << Names { { "desktop-add-profile", "Set up profile" },
                                                  { "settings-button", "Settings" },
                                                  { "profile-switch-button", "Profiles and controllers" },
                                                  { "settings-back", "Close" } };
        // The narrow expectations leave out desktop-add-profile, so the two widths give different
        // chrome.
        QTest::newRow("narrow, vouchers")
            << "vouchers" << narrow
            << joined(Names { { "profile-switch-button", "Profiles and controllers" }, { "settings-button", "Settings" } },
                   vouchersHeader);
        QTest::newRow("narrow, settings") << "settings" << narrow << Names { { "settings-back", "Close" } };
        QTest::newRow("desktop, WiFi") << "wifi" << desktop
                                       << joined(desktopChrome,
                                              Names { { "wifi-add", "Add network" }, { "refresh-wifi", "" },
                                                  { "wifi-qr-w1", "Join WiFi" }, { "wifi-setpass-w1", "WiFi password" },
                                                  { "wifi-reveal-w1", "Show password" },
                                                  { "wifi-copy-w1", "Copy password" } });
        QTest::newRow("desktop, profiles") << "profiles" << desktop
                                           << joined(desktopChrome,
                                                  Names { { "rename-profile-{profile}", "Profile name" },
                                                      { "share-profile-{profile}", "Share profile" } });
        QTest::newRow("set-up") << "setup" << desktop << Names { { "editor-close", "Dismiss" } };
        QTest::newRow("alert") << "alert" << desktop << Names { { "editor-close", "Dismiss" } };
    }
    void iconOnlyButtonsAreNamedByTheirAction()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, size);
        QFETCH(Names, expected);
        UiFixture f;
        // Holds the started alert task until the test returns.
        std::shared_ptr<Pending<bool>> alert;
        if (screen == "alert") {
            QVERIFY(f.show(size));
            alert = startVoid(showErrorAlert(f.frame()->content(), "The controller refused the API key (401)."));
            // canPop turns true once the alert has been pushed, so the buttons are read only after
            // it is on screen.
            QVERIFY(spinUntil([&] { return f.context().navigator().canPop(); }));
        } else {
            // Served before connecting, so the listing is ready whenever the screen asks for it.
            f.core.controller.on("c1", "/sites/a/wifi/broadcasts", Reply::json(200, wifiListing()));
            QVERIFY(f.connectPlain({ "a" }, { "v1", "v2" }));
            f.frame()->setContent(new HomeScreen(f.context(), ScreenFactory::standard()));
            if (screen == "vouchers")
                f.app().selectTab(HomeTab::vouchers);
            else if (screen == "settings")
                f.app().openSettings();
            else if (screen == "wifi") {
                runTask(f.app().setWifiVisible(true));
                f.app().selectTab(HomeTab::wifi);
            } else if (screen == "profiles")
                f.app().selectTab(HomeTab::controllers);
            else if (screen == "setup")
                f.app().showAddController();
            QVERIFY(f.show(size));
            // Both rows wait for a button that only exists once their listing has loaded and been
            // built into rows.
            if (screen == "wifi")
                QVERIFY(waitForKey(f.window(), "wifi-qr-w1"));
            if (screen == "vouchers")
                QVERIFY(waitForKey(f.window(), "refresh-vouchers"));
        }
        // Lets queued events run once, so layout and visibility changes land before the buttons
        // are read.
        QTest::qWait(0);

        const Names shown = iconOnlyButtons(f.window());
        // Keys end with the generated id of the connected profile.
        Names named;
        // Empty when no profile is selected, as on the alert row; keys are then kept unchanged.
        const QString profile = f.state().selectedProfileId.value_or(QString());
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            named.insert(profile.isEmpty() ? it.key() : QString(it.key()).replace(profile, "{profile}"), it.value());
        QCOMPARE(named, expected);
        // The tooltip says the same, so a pointer finds what a screen reader hears.
        for (KitButton* button : f.window()->findChildren<KitButton*>()) {
            // Buttons expected with an empty name are skipped, since they have no catalogue text
            // to compare against.
            if (shown.contains(button->objectName()) && !shown.value(button->objectName()).isEmpty())
                QCOMPARE(button->toolTip(), plainToolTip(button->accessibleName()));
        }
    }
};

QTEST_MAIN(IconButtonsTest)
#include "tst_icon_buttons.moc"
