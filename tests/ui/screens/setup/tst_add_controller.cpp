/*
 * Tests the add-controller set-up page inside the application's home screen switch. It covers the
 * two steps of a new profile, adding to an existing profile, the three connection kinds, field
 * checks and the requirements box, scanning, connecting, errors and layout. Setup owns a UiFixture
 * and shows a HomeScreen built from the standard factory. page() is whatever page the home screen
 * currently shows, cast to AddControllerScreen. The discovery hook waits on scanGate and then
 * returns devices, so a test can hold a scan open. Replies are registered on the fixture's
 * controller per host and path before connecting.
 */
#include "support/gate.h"
#include "support/spin_until.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"

#include "state/app_controller.h"
#include "ui/root/home_screen.h"
#include "ui/root/screen_factory.h"
#include "ui/screens/setup/add_controller_screen.h"
#include "ui/screens/setup/choice_card.h"
#include "ui/screens/setup/device_row.h"
#include "ui/screens/setup/requirements_box.h"
#include "ui/screens/setup/setup_connection_choice.h"
#include "ui/screens/setup/step_progress.h"
#include "ui/shell/home_shell.h"
#include "ui/widgets/button_label.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/navigator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace testsupport;
using Reply = FakeController::Reply;

namespace {

// A /sites body with one site; a 200 reply carrying it lets a connect succeed and reach home.
const QByteArray oneSite = R"({"data":[{"id":"s1","name":"Main"}]})";

// A device that reports a host name; picking it with a blank name field fills the name with that
// host name.
const Discovered gateway { "10.0.0.1", std::nullopt, QStringLiteral("udm-pro"), QStringLiteral("UDM-Pro"), {} };
const Discovered unnamed { "10.0.0.7", std::nullopt, std::nullopt, QStringLiteral("UDM"), {} };

// The screen switch with the application's own screens, as the window's content: the set-up
// page is whatever the factory builds for the state's set-up.
struct Setup {
    UiFixture f;
    // A QPointer, so page() returns null once the home screen is gone.
    QPointer<HomeScreen> screen;
    // Replies the discovery gives once the gate opens.
    QList<Discovered> devices;
    // Open unless a test closes it. discover waits here, so a closed gate keeps state().scanning
    // true until open() is called.
    Gate scanGate;

    Setup()
    {
        // Replaces the fixture's discovery with discover() and ignores the timeout argument. The
        // lambda captures this, so a Setup must stay where it was built.
        f.core.discover = [this](std::optional<std::chrono::milliseconds>) { return discover(); };
    }

    // Each scan suspends at the gate and then returns whatever devices holds at that moment, so
    // tests set devices before scanning.
    QCoro::Task<QList<Discovered>> discover()
    {
        co_await scanGate.passage();
        co_return devices;
    }

    bool open(QSize size = QSize(900, 1000))
    {
        // The home screen chooses its page from the state, so the set-up page appears only once a
        // set-up has been started.
        screen = new HomeScreen(f.context(), ScreenFactory::standard());
        f.frame()->setContent(screen);
        return f.show(size);
    }
    // A new profile's set-up.
    bool openNew(QSize size = QSize(900, 1000))
    {
        if (!open(size))
            return false;
        // Set-up is started after the screen exists, so the page switch happens inside the shown
        // window.
        f.startSetup();
        return pageShown();
    }
    // A set-up that adds to the stored profile "Shop".
    bool openExisting(QSize size = QSize(900, 1000))
    {
        f.storeProfiles({ Profile::create("Shop") });
        f.loadProfiles();
        if (!open(size))
            return false;
        f.app().showAddController();
        // Also requires isNewProfile to be false, so a test cannot silently run a new-profile
        // set-up instead.
        return pageShown() && !f.state().setup->isNewProfile;
    }
    // A new page is shown once the event loop runs.
    bool pageShown() const
    {
        // Polls until the page exists and is visible; this returns false if it never appears.
        return spinUntil([&] { return page() && page()->isVisible(); });
    }

    AddControllerScreen* page() const { return screen ? qobject_cast<AddControllerScreen*>(screen->page()) : nullptr; }
    QWidget* window() const { return f.window(); }
    QWidget* key(const QString& k) const { return byKey(window(), k); }
    bool shown(const QString& k) const { return key(k) != nullptr; }
    // Tries line-edit text, then button caption, then label text, then the widget's first child
    // label. A missing key returns a "<missing key>" marker rather than an empty string, so a
    // compare against an empty QString still fails when the widget is absent.
    QString text(const QString& k) const
    {
        QWidget* w = key(k);
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return edit->text();
        if (auto* button = qobject_cast<KitButton*>(w))
            return button->caption();
        if (auto* label = qobject_cast<QLabel*>(w))
            return label->text();
        if (w) {
            // findChild searches all descendants, so composite rows report the first label it
            // finds.
            if (auto* label = w->findChild<QLabel*>())
                return label->text();
        }
        return QStringLiteral("<missing %1>").arg(k);
    }
    QLineEdit* edit(const QString& k) const { return qobject_cast<QLineEdit*>(key(k)); }
    KitButton* button(const QString& k) const { return qobject_cast<KitButton*>(key(k)); }
    bool checked(const QString& k) const
    {
        auto* b = qobject_cast<QAbstractButton*>(key(k));
        return b && b->isChecked();
    }
    QString title() const { return page()->scaffold()->titleLabel()->text(); }
    // Returns an empty string when the subtitle widget is absent, so tests can compare against
    // QString().
    QString subtitle() const { return shown("setup-subtitle") ? text("setup-subtitle") : QString(); }
    QStringList requirements() const
    {
        // A hidden box counts as no requirements, so the list stays empty until a failed try shows
        // it.
        RequirementsBox* box = page()->requirements();
        return box->isVisible() ? box->lines() : QStringList();
    }

    // Focuses, selects all and deletes before typing, so the field ends up holding exactly value,
    // entered through real key events. An empty value just clears the field.
    void type(const QString& k, const QString& value)
    {
        QLineEdit* input = edit(k);
        // QVERIFY2 in a void helper only returns from the helper; the calling test carries on
        // after the failure has been recorded.
        QVERIFY2(input, qPrintable(k));
        input->setFocus();
        input->selectAll();
        QTest::keyClick(input, Qt::Key_Backspace);
        QTest::keyClicks(input, value);
    }
    // From step 1 of a new profile to step 2 with this profile name.
    void nameProfile(const QString& name)
    {
        type("setup-profile-name", name);
        QVERIFY(tapKey(window(), "setup-next"));
        // The mode cards appear only on step 2, so this confirms that Next advanced.
        QVERIFY(shown("mode-controller"));
    }
    void scan()
    {
        QVERIFY(tapKey(window(), "scan-button"));
        // Waits for scanning to stop, which can happen only once scanGate is open.
        QVERIFY(spinUntil([&] { return !f.state().scanning; }));
    }
    // What reached the fake controller, whatever the address.
    int requestsSent() const { return int(f.core.controller.requests.size()); }
};

// What the key header of a request carried.
QByteArray apiKeyOf(const HttpRequest& request)
{
    // Header names are matched without regard to case, as in HTTP; if the header is absent, the
    // result is an empty array.
    for (const auto& [name, value] : request.headers) {
        if (name.compare("X-API-KEY", Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace

class AddControllerTest : public QObject {
    Q_OBJECT
private slots:
    // A bare address or host name passes and surrounding spaces are trimmed. A space inside, a
    // non-http scheme, a user name, a missing host or empty text all fail.
    void theAddressCheckDecidesWhetherItCanConnect_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("valid");
        QTest::newRow("bare address, https assumed") << "192.168.1.1" << true;
        QTest::newRow("spaces around") << "  192.168.1.1  " << true;
        QTest::newRow("plain http with port and path") << "http://10.0.0.50:8080/proxy?x=1" << true;
        QTest::newRow("host name") << "unifi.example.test" << true;
        QTest::newRow("space inside") << "192.168 .1.1" << false;
        QTest::newRow("other scheme") << "ftp://192.168.1.1" << false;
        QTest::newRow("user name before @") << "admin@192.168.1.1" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("empty") << "" << false;
    }
    void theAddressCheckDecidesWhetherItCanConnect()
    {
        QFETCH(QString, host);
        QFETCH(bool, valid);
        Setup s;
        QVERIFY(s.openExisting());
        QVERIFY(tapKey(s.window(), "manual-entry-toggle"));
        s.type("name-input", "Gateway");
        s.type("host-input", host);
        s.type("apikey-input", "secret");
        // Name and key are filled, so the connect button looks muted exactly when the address is
        // invalid.
        QCOMPARE(s.button("connect-button")->mutedLook(), !valid);

        // The tap is accepted even when the button looks muted; it runs the checks, and only an
        // invalid address adds the invalid-address line.
        QVERIFY(tapKey(s.window(), "connect-button"));
        const QString invalid = s.f.context().l10n().setupInvalidAddress();
        QCOMPARE(s.requirements().contains(invalid), !valid);
        if (valid) {
            QVERIFY(spinUntil([&] { return s.requestsSent() > 0; }));
        } else {
            // A short wait gives any wrongly sent request time to arrive before asserting that
            // none did.
            QTest::qWait(20);
            QCOMPARE(s.requestsSent(), 0);
        }
    }

    void theRequirementsListWhatIsMissingInTheFormsOrder()
    {
        Setup s;
        QVERIFY(s.openNew());
        const AppLocalizations l10n = s.f.context().l10n();
        const QString profileLine = l10n.setupRequiredField(l10n.setupProfileName());

        // Step 1: only the profile name counts, and Next stays enabled while it looks muted.
        QVERIFY(!s.shown("setup-required"));
        QVERIFY(s.button("setup-next")->isEnabled());
        QVERIFY(s.button("setup-next")->mutedLook());
        QVERIFY(tapKey(s.window(), "setup-next"));
        // The profile line appears only after Next is tapped, and the name field stays on screen.
        QCOMPARE(s.requirements(), QStringList { profileLine });
        QVERIFY(s.shown("setup-profile-name"));
        QCOMPARE(s.text("setup-required"), l10n.setupRequiredTitle());

        // The cloud way needs no name; back to a controller, everything is missing.
        QVERIFY(tapKey(s.window(), "setup-use-cloud"));
        QVERIFY(!s.shown("setup-required"));
        // Back on the controller kind, the box stays hidden until connect is tapped. The four
        // lines then follow the form's order: profile name, controller name, address, key.
        QVERIFY(tapKey(s.window(), "mode-controller"));
        QVERIFY(s.button("connect-button")->mutedLook());
        QVERIFY(tapKey(s.window(), "connect-button"));
        QCOMPARE(s.requirements(),
            (QStringList { profileLine, l10n.setupRequiredField(l10n.setupControllerName()), l10n.setupInvalidAddress(),
                l10n.setupRequiredField(l10n.addApiKey()) }));

        // A proxy names its own lines; choosing a kind hides the box until the next try.
        QVERIFY(tapKey(s.window(), "mode-proxy"));
        QVERIFY(!s.shown("setup-required"));
        s.type("name-input", "Reception");
        QVERIFY(tapKey(s.window(), "connect-button"));
        // With the proxy name typed, three lines remain: the profile line and the proxy's own
        // address and token lines.
        QCOMPARE(s.requirements(),
            (QStringList {
                profileLine, l10n.setupProxyInvalidAddress(), l10n.setupRequiredField(l10n.addProxyToken()) }));
        // Nothing is sent while any requirement is missing.
        QCOMPARE(s.requestsSent(), 0);
    }

    void withoutAPickTheAddressIsMissingWhateverTheHostFieldHolds()
    {
        Setup s;
        QVERIFY(s.openExisting());
        QVERIFY(tapKey(s.window(), "manual-entry-toggle"));
        s.type("host-input", "192.168.1.1");
        s.type("name-input", "Gateway");
        s.type("apikey-input", "secret");
        QVERIFY(!s.button("connect-button")->mutedLook());
        // Turning manual entry off hides host-input. The typed host is then ignored, so the
        // address counts as missing even though the field holds a valid address.
        QVERIFY(tapKey(s.window(), "manual-entry-toggle"));
        QVERIFY(!s.shown("host-input"));
        QVERIFY(tapKey(s.window(), "connect-button"));
        QCOMPARE(s.requirements(), QStringList { s.f.context().l10n().setupInvalidAddress() });
        QCOMPARE(s.requestsSent(), 0);
    }

    void aNewProfileIsNamedFirstAndBackReturnsToIt()
    {
        Setup s;
        QVERIFY(s.openNew());
        const AppLocalizations l10n = s.f.context().l10n();
        QCOMPARE(s.title(), l10n.setupTitle());
        QCOMPARE(s.subtitle(), QString());
        QCOMPARE(s.text("setup-step"), l10n.setupStepProfile());
        // Progress is 0.5 on step 1 and 1.0 on step 2.
        QCOMPARE(s.page()->progress()->fraction(), 0.5);
        QVERIFY(s.shown("setup-profile-intro"));
        QCOMPARE(s.key("setup-art-profile")->height(), 150);
        QCOMPARE(s.edit("setup-profile-name")->placeholderText(), l10n.profileNamePlaceholder());
        // On step 1 the back button reads Cancel, and there is no connect button yet.
        QCOMPARE(s.text("setup-back"), l10n.commonCancel());
        QVERIFY(!s.shown("connect-button"));

        s.type("setup-profile-name", "  Shop ");
        // A name padded with spaces still counts as given.
        QVERIFY(!s.button("setup-next")->mutedLook());
        // Return in the name field is Next.
        QTest::keyClick(s.edit("setup-profile-name"), Qt::Key_Return);
        QVERIFY(!s.shown("setup-profile-name"));
        // The subtitle shows the trimmed name, Shop.
        QCOMPARE(s.subtitle(), l10n.connectAddToProfile("Shop"));
        QCOMPARE(s.text("setup-step"), l10n.setupStepController());
        QCOMPARE(s.page()->progress()->fraction(), 1.0);
        QVERIFY(s.checked("mode-controller"));
        QVERIFY(s.shown("mode-cloud"));
        QCOMPARE(s.text("setup-back"), l10n.setupBack());
        QCOMPARE(s.text("connect-button"), l10n.setupCreateAndConnect());

        // A failed connect leaves its error; Back clears it and keeps every field.
        s.f.core.controller.on("192.168.1.1", "/sites", Reply::unreachable());
        QVERIFY(tapKey(s.window(), "manual-entry-toggle"));
        s.type("name-input", "Gateway");
        s.type("host-input", "192.168.1.1");
        s.type("apikey-input", "secret");
        QVERIFY(tapKey(s.window(), "connect-button"));
        QVERIFY(spinUntil([&] { return s.f.state().error && !s.f.state().connecting; }));
        QVERIFY(tapKey(s.window(), "setup-back"));
        QVERIFY(!s.f.state().error);
        QVERIFY(s.f.state().setup);
        // The profile field keeps its raw text, spaces included; the subtitle shows the trimmed
        // form.
        QCOMPARE(s.text("setup-profile-name"), QStringLiteral("  Shop "));
        QVERIFY(tapKey(s.window(), "setup-next"));
        QCOMPARE(s.text("name-input"), QStringLiteral("Gateway"));
        QCOMPARE(s.text("host-input"), QStringLiteral("192.168.1.1"));

        // Back on step 1 cancels the set-up.
        QVERIFY(tapKey(s.window(), "setup-back"));
        QVERIFY(tapKey(s.window(), "setup-back"));
        QVERIFY(!s.f.state().setup);
        // A cancelled new-profile set-up lands on the connect screen.
        QCOMPARE(s.f.state().screen, AppScreen::connect);
    }

    void useCloudOpensTheCloudKindWithoutAName()
    {
        Setup s;
        QVERIFY(s.openNew());
        const AppLocalizations l10n = s.f.context().l10n();
        QVERIFY(tapKey(s.window(), "setup-use-cloud"));
        QVERIFY(s.checked("mode-cloud"));
        QVERIFY(!s.checked("mode-controller"));
        QCOMPARE(s.subtitle(), l10n.setupCloudHint());
        QCOMPARE(s.text("setup-step"), l10n.setupStepCloud());
        QCOMPARE(s.text("setup-cloud-encryption"), l10n.cloudEncryptedHint());
        QCOMPARE(s.text("setup-cloud-first-profile"), l10n.setupCloudFirstProfileHint());
        // The cloud kind has no fields, scan, connect button or Next.
        for (const char* gone : { "name-input", "apikey-input", "scan-button", "connect-button", "setup-next" })
            QVERIFY2(!s.shown(gone), gone);
        // Both cloud entries open their dialogs.
        QVERIFY(s.shown("cloud-restore"));
        QCOMPARE(s.button("cloud-join")->kind(), ButtonKind::primary);
        QVERIFY(s.button("cloud-join")->isEnabled());
        // Each of the three art pieces is 76 px tall here, compared with 150 px for the step 1
        // art.
        for (const char* art : { "setup-art-controller", "setup-art-proxy", "setup-art-sharing" })
            QVERIFY2(s.key(art)->height() == 76, art);
    }

    void anExistingProfileStartsAtTheConnectionAndBackCancels()
    {
        Setup s;
        QVERIFY(s.openExisting());
        const AppLocalizations l10n = s.f.context().l10n();
        QCOMPARE(s.title(), l10n.connectAddController());
        QCOMPARE(s.subtitle(), l10n.connectAddToProfile("Shop"));
        QVERIFY(s.checked("mode-controller"));
        // Adding to an existing profile offers no cloud card, no step label and no profile name
        // field.
        QVERIFY(!s.shown("mode-cloud"));
        QVERIFY(!s.shown("setup-step"));
        QVERIFY(!s.shown("setup-profile-name"));
        QCOMPARE(s.text("connect-button"), l10n.setupAddAndConnect());
        QCOMPARE(s.text("setup-back"), l10n.commonCancel());

        QVERIFY(tapKey(s.window(), "mode-proxy"));
        QCOMPARE(s.title(), l10n.setupAddProxyTitle());
        QCOMPARE(s.subtitle(), l10n.setupProxyInProfile("Shop"));
        QCOMPARE(s.text("connect-button"), l10n.setupAddProxyAndConnect());

        // returnScreen is read before Back, because Back clears the set-up.
        const AppScreen from = s.f.state().setup->returnScreen;
        QVERIFY(tapKey(s.window(), "setup-back"));
        QVERIFY(!s.f.state().setup);
        QCOMPARE(s.f.state().screen, from);
    }

    void theTextsFollowTheLanguage()
    {
        Setup s;
        QVERIFY(s.openExisting());
        s.type("name-input", "Gateway");
        // Changing the locale while the page is open must retranslate the title, the button and
        // the card titles in place without losing typed text.
        s.f.localization.setLocale(AppLocale(QStringLiteral("de")));
        const AppLocalizations german = s.f.context().l10n();
        QCOMPARE(german.localeCode(), QStringLiteral("de"));
        QCOMPARE(s.title(), german.connectAddController());
        QCOMPARE(s.text("connect-button"), german.setupAddAndConnect());
        QCOMPARE(s.page()->choice()->card(SetupConnectionMode::proxy)->titleLabel()->text(), german.addModeProxy());
        QCOMPARE(s.text("name-input"), QStringLiteral("Gateway"));
    }

    void theKindsSwitchFieldsHintsAndLabels()
    {
        Setup s;
        QVERIFY(s.openNew());
        const AppLocalizations l10n = s.f.context().l10n();
        s.nameProfile("Shop");

        // Controller: picked from the scan, with its hints.
        QVERIFY(!s.shown("proxy-mode-hint"));
        QCOMPARE(s.text("setup-address-hint"), l10n.setupAddressHint());
        QCOMPARE(s.edit("name-input")->placeholderText(), l10n.setupControllerNameHint());
        QCOMPARE(s.edit("apikey-input")->placeholderText(), l10n.addPasteApiKey());
        QVERIFY(byText(s.window(), l10n.setupApiHint()));
        QVERIFY(byText(s.window(), l10n.setupStorageHint()));
        // The controller kind starts with picking from the scan, so host-input is absent until
        // manual entry is turned on.
        QVERIFY(!s.shown("host-input"));
        QCOMPARE(s.text("manual-entry-toggle"), l10n.addEnterIpManually());
        QVERIFY(tapKey(s.window(), "manual-entry-toggle"));
        QCOMPARE(s.text("manual-entry-toggle"), l10n.addPickFromScan());
        QCOMPARE(s.edit("host-input")->placeholderText(), QStringLiteral("192.168.1.1"));
        s.type("name-input", "Gateway");
        s.type("host-input", "192.168.1.1");
        s.type("apikey-input", "secret");

        // The cloud card and back keep everything.
        QVERIFY(tapKey(s.window(), "mode-cloud"));
        QVERIFY(tapKey(s.window(), "mode-controller"));
        QCOMPARE(s.text("host-input"), QStringLiteral("192.168.1.1"));
        QCOMPARE(s.text("apikey-input"), QStringLiteral("secret"));
        QCOMPARE(s.text("name-input"), QStringLiteral("Gateway"));

        // Proxy: typed in, the address and key emptied, the name kept.
        QVERIFY(tapKey(s.window(), "mode-proxy"));
        QVERIFY(s.checked("mode-proxy"));
        QCOMPARE(s.text("host-input"), QString());
        QCOMPARE(s.text("apikey-input"), QString());
        QCOMPARE(s.text("name-input"), QStringLiteral("Gateway"));
        QCOMPARE(s.text("proxy-mode-hint"), l10n.addProxyHint());
        QVERIFY(!s.shown("setup-address-hint"));
        QVERIFY(!s.shown("scan-button"));
        QVERIFY(!s.shown("manual-entry-toggle"));
        // The proxy's address placeholder includes a scheme and port.
        QCOMPARE(s.edit("host-input")->placeholderText(), QStringLiteral("http://10.0.0.50:8080"));
        QCOMPARE(s.edit("name-input")->placeholderText(), l10n.setupProxyNameHint());
        QCOMPARE(s.edit("apikey-input")->placeholderText(), l10n.addPasteProxyToken());
        QCOMPARE(s.text("setup-step"), l10n.setupStepProxy());
        QVERIFY(!byText(s.window(), l10n.setupApiHint()));
        QVERIFY(byText(s.window(), l10n.setupProxyStorageHint()));
        // The same card again changes nothing.
        s.type("host-input", "http://10.0.0.50:8080");
        QVERIFY(tapKey(s.window(), "mode-proxy"));
        QCOMPARE(s.text("host-input"), QStringLiteral("http://10.0.0.50:8080"));

        // Back to the controller: picked from the scan again.
        s.devices = { gateway };
        QVERIFY(tapKey(s.window(), "mode-controller"));
        // Coming back from proxy returns to picking from the scan, even though manual entry was on
        // before.
        QVERIFY(!s.shown("host-input"));
        s.scan();
        QVERIFY(s.shown("discovered-10.0.0.1"));
    }

    void theKeyFieldIsASecretField()
    {
        Setup s;
        QVERIFY(s.openExisting());
        QLineEdit* key = s.edit("apikey-input");
        // Password echo plus these hints keep the key hidden and away from prediction and
        // automatic capitals.
        QCOMPARE(key->echoMode(), QLineEdit::Password);
        QVERIFY(key->inputMethodHints().testFlag(Qt::ImhSensitiveData));
        QVERIFY(key->inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
        QVERIFY(key->inputMethodHints().testFlag(Qt::ImhNoAutoUppercase));
        s.type("apikey-input", "abc");
        // Every character shows as the bullet U+2022, so "abc" shows three bullets.
        QCOMPARE(key->displayText(), QString(3, QChar(0x2022)));
        // The name field also turns off predictive text.
        QVERIFY(s.edit("name-input")->inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
    }

    void theCloudCardSharesTheRowFrom480Pixels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneRow");
        // Below 480 px the cloud card wraps onto a second row; at 480 px and wider all three share
        // one row.
        QTest::newRow("470 px") << 470 << false;
        QTest::newRow("480 px") << 480 << true;
        QTest::newRow("520 px") << 520 << true;
    }
    void theCloudCardSharesTheRowFrom480Pixels()
    {
        QFETCH(int, width);
        QFETCH(bool, oneRow);
        UiFixture f;
        auto* host = new QWidget;
        // Built with controller checked, no callback and cloud on, inside a plain host, so the
        // test can set its width directly.
        auto* choice = new SetupConnectionChoice(SetupConnectionMode::controller, {}, true, host);
        choice->setTexts(f.context().l10n());
        f.frame()->setContent(host);
        QVERIFY(f.show(QSize(width + 40, 600)));
        // The height comes from heightForWidth, so the choice gets the height its layout asks for
        // at this width.
        choice->resize(width, choice->heightForWidth(width));
        // Lets the resize lay out the cards before their geometry is read.
        QCoreApplication::processEvents();

        const QRect controller = choice->card(SetupConnectionMode::controller)->geometry();
        const QRect proxy = choice->card(SetupConnectionMode::proxy)->geometry();
        const QRect cloud = choice->card(SetupConnectionMode::cloud)->geometry();
        QCOMPARE(choice->oneRow(), oneRow);
        QCOMPARE(proxy.width(), controller.width());
        // right() is left + width - 1, so the gap is left - right - 1. For example, a card ending
        // at x 199 means the next one starts at 200 + kGap.
        QCOMPARE(proxy.left() - controller.right() - 1, SetupConnectionChoice::kGap);
        QCOMPARE(proxy.top(), controller.top());
        if (oneRow) {
            QCOMPARE(cloud.top(), controller.top());
            QCOMPARE(cloud.width(), controller.width());
            QCOMPARE(cloud.left() - proxy.right() - 1, SetupConnectionChoice::kGap);
        } else {
            // On two rows, the cloud card sits kGap below the first row and spans the full width.
            QCOMPARE(cloud.top(), controller.bottom() + 1 + SetupConnectionChoice::kGap);
            QCOMPARE(cloud.width(), width);
        }
        // The choice must be tall enough to contain its lowest card.
        QVERIFY(choice->height() >= cloud.bottom() + 1);
        grabTo(choice, QStringLiteral("setup_choice_%1").arg(width));

        // Without the cloud flag two cards share the whole width.
        choice->setWithCloud(false);
        QVERIFY(!choice->card(SetupConnectionMode::cloud)->isVisible());
        // Without the cloud card, oneRow reports false.
        QVERIFY(!choice->oneRow());
    }

    void aTappedCardReportsItsKind()
    {
        UiFixture f;
        QList<SetupConnectionMode> picked;
        // The callback records every reported kind; proxy starts checked.
        auto* choice = new SetupConnectionChoice(
            SetupConnectionMode::proxy, [&](SetupConnectionMode mode) { picked.append(mode); }, true);
        choice->setTexts(f.context().l10n());
        f.frame()->setContent(choice);
        QVERIFY(f.show(QSize(600, 500)));
        QVERIFY(choice->card(SetupConnectionMode::proxy)->isChecked());
        QVERIFY(tapKey(f.window(), "mode-cloud"));
        QVERIFY(tapKey(f.window(), "mode-controller"));
        // The taps report cloud and then controller, in that order.
        QCOMPARE(picked, (QList<SetupConnectionMode> { SetupConnectionMode::cloud, SetupConnectionMode::controller }));
        // The owner decides the selection.
        QVERIFY(choice->card(SetupConnectionMode::proxy)->isChecked());
        QVERIFY(!choice->card(SetupConnectionMode::cloud)->isChecked());
        // The name function gives the enum's qualified name.
        QCOMPARE(setupConnectionModeName(SetupConnectionMode::cloud), QStringLiteral("SetupConnectionMode.cloud"));
    }

    void scanningListsTheDevicesAndAPickFillsTheName()
    {
        Setup s;
        QVERIFY(s.openNew());
        const AppLocalizations l10n = s.f.context().l10n();
        s.nameProfile("Shop");
        s.devices = { gateway, unnamed };
        // Closing the gate holds discover, so the scanning state can be seen.
        s.scanGate.close();
        QVERIFY(tapKey(s.window(), "scan-button"));
        QVERIFY(s.f.state().scanning);
        QVERIFY(!s.button("scan-button")->isEnabled());
        // While scanning, the scan button is disabled and reads as scanning; afterwards it returns
        // to its normal text.
        QCOMPARE(s.button("scan-button")->buttonLabel()->label()->text(), l10n.addScanning());
        s.scanGate.open();
        QVERIFY(spinUntil([&] { return !s.f.state().scanning; }));
        QVERIFY(s.button("scan-button")->isEnabled());
        QCOMPARE(s.button("scan-button")->buttonLabel()->label()->text(), l10n.addScanNetwork());
        // A scan that finds devices shows no notice.
        QVERIFY(!s.shown("scan-notice-toast"));

        auto* row = qobject_cast<DeviceRow*>(s.key("discovered-10.0.0.1"));
        QVERIFY(row);
        QVERIFY(!row->isSelected());
        QVERIFY(byText(row, "udm-pro"));
        QVERIFY(byText(s.key("discovered-10.0.0.7"), "UDM"));
        QVERIFY(tapKey(s.window(), "discovered-10.0.0.1"));
        // A pick into an empty name field fills it with the device's host name and selects the
        // row.
        QCOMPARE(s.text("name-input"), QStringLiteral("udm-pro"));
        QVERIFY(row->isSelected());
        // A name already there stays; the pick moves.
        QVERIFY(tapKey(s.window(), "discovered-10.0.0.7"));
        QCOMPARE(s.text("name-input"), QStringLiteral("udm-pro"));
        QVERIFY(!row->isSelected());
        // The second row is now the checked one.
        QVERIFY(s.checked("discovered-10.0.0.7"));
        // A blank name takes the address of a device without a host name.
        s.type("name-input", "");
        QVERIFY(tapKey(s.window(), "discovered-10.0.0.7"));
        QCOMPARE(s.text("name-input"), QStringLiteral("10.0.0.7"));

        // Typing the address hides the rows and drops the pick.
        QVERIFY(tapKey(s.window(), "manual-entry-toggle"));
        QVERIFY(!s.shown("discovered-10.0.0.1"));
        // Turning manual entry off again shows the rows with nothing picked.
        QVERIFY(tapKey(s.window(), "manual-entry-toggle"));
        QVERIFY(!s.checked("discovered-10.0.0.7"));

        // A scan that finds nothing says so.
        s.devices = {};
        s.scan();
        QCOMPARE(s.text("scan-notice-toast"), l10n.scanNoControllers());
    }

    void connectSendsTheFieldsAsTypedAndReachesHome_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::newRow("a tap on Connect") << false;
        QTest::newRow("Enter in the key field") << true;
    }
    void connectSendsTheFieldsAsTypedAndReachesHome()
    {
        QFETCH(bool, enter);
        Setup s;
        QVERIFY(s.openNew());
        // The reply is registered before the first connect can reach the host.
        s.f.core.controller.on("192.168.1.1", "/sites", Reply::json(200, oneSite));
        // The names and host are typed with spaces around them. The stored profile, the controller
        // and the request host come out trimmed, while the key is sent exactly as typed.
        s.nameProfile(" Shop ");
        QVERIFY(tapKey(s.window(), "manual-entry-toggle"));
        s.type("name-input", " Gateway ");
        s.type("host-input", "  192.168.1.1 ");
        s.type("apikey-input", "secret-key");
        QVERIFY(!s.button("connect-button")->mutedLook());
        if (enter)
            QTest::keyClick(byKey(s.window(), "apikey-input"), Qt::Key_Return);
        else
            QVERIFY(tapKey(s.window(), "connect-button"));
        QVERIFY(spinUntil([&] { return s.f.state().screen == AppScreen::home; }));
        QVERIFY(!s.f.core.controller.received.isEmpty());
        const HttpRequest& request = s.f.core.controller.received.first();
        QCOMPARE(request.url.host(), QStringLiteral("192.168.1.1"));
        QCOMPARE(apiKeyOf(request), QByteArray("secret-key"));
        // Exactly one profile is stored, holding exactly one controller.
        const QList<Profile> stored = s.f.core.storedProfiles();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().name, QStringLiteral("Shop"));
        QCOMPARE(stored.first().controllers.size(), 1);
        QCOMPARE(stored.first().controllers.first().name, QStringLiteral("Gateway"));
        QCOMPARE(stored.first().controllers.first().host, QStringLiteral("192.168.1.1"));
        // The state reaches home before the home shell widget exists, so the shell is waited for
        // separately.
        QVERIFY(spinUntil([&] { return s.screen->findChild<HomeShell*>() != nullptr; }));
    }

    void whileConnectingThePageTakesNoInput()
    {
        Setup s;
        QVERIFY(s.openExisting());
        const AppLocalizations l10n = s.f.context().l10n();
        s.f.core.controller.on("192.168.1.1", "/sites", Reply::json(401, R"({"message":"Unauthorized"})"));
        // hold keeps the /sites request waiting until releaseAll, so the connecting state can be
        // inspected; the 401 reply arrives on release.
        s.f.core.controller.hold("192.168.1.1", "/sites");
        QVERIFY(tapKey(s.window(), "manual-entry-toggle"));
        s.type("name-input", "Gateway");
        s.type("host-input", "192.168.1.1");
        s.type("apikey-input", "wrong");
        QVERIFY(tapKey(s.window(), "connect-button"));
        // waiting() == 1 confirms that the request reached the hold.
        QVERIFY(spinUntil([&] { return s.f.core.controller.waiting() == 1; }));
        QVERIFY(s.f.state().connecting);

        QCOMPARE(s.text("connect-button"), l10n.setupVerifying());
        QVERIFY(!s.button("connect-button")->isEnabled());
        QVERIFY(!s.button("setup-back")->isEnabled());
        QVERIFY(!s.page()->scaffold()->closeButton()->isEnabled());
        // Taps on the body reach nothing; back requests do nothing.
        tap(s.key("mode-proxy"));
        tap(s.key("manual-entry-toggle"));
        QVERIFY(!s.checked("mode-proxy"));
        QVERIFY(s.shown("host-input"));
        // A back request and Escape must both be ignored while connecting.
        s.f.context().navigator().popRoute();
        QTest::keyClick(s.page(), Qt::Key_Escape);
        QVERIFY(s.f.state().setup);
        QCOMPARE(s.text("connect-button"), l10n.setupVerifying());

        // A refused key shows inline; the fields keep their text for a retry.
        s.f.core.controller.releaseAll();
        QVERIFY(spinUntil([&] { return !s.f.state().connecting; }));
        QVERIFY(s.f.state().error);
        QVERIFY(s.shown("setup-error"));
        // The inline text is the error's own localized text.
        QCOMPARE(s.text("setup-error"), s.f.state().error->localized(l10n));
        // The error opens nothing the navigator could pop.
        QVERIFY(!s.f.context().navigator().canPop());
        QCOMPARE(s.text("name-input"), QStringLiteral("Gateway"));
        QCOMPARE(s.text("host-input"), QStringLiteral("192.168.1.1"));
        QCOMPARE(s.text("apikey-input"), QStringLiteral("wrong"));
        QCOMPARE(s.text("connect-button"), l10n.setupAddAndConnect());
        QVERIFY(s.button("setup-back")->isEnabled());
        // Once the connect has ended, input works again.
        tap(s.key("mode-proxy"));
        QVERIFY(s.checked("mode-proxy"));
    }

    void aNewErrorScrollsToTheTopOnce()
    {
        Setup s;
        // A short 700 x 520 window, so the page has something to scroll.
        QVERIFY(s.openExisting(QSize(700, 520)));
        QScrollBar* bar = s.page()->scaffold()->scrollArea()->verticalScrollBar();
        s.f.core.controller.on("192.168.1.1", "/sites", Reply::unreachable());
        QVERIFY(tapKey(s.window(), "manual-entry-toggle"));
        s.type("name-input", "Gateway");
        s.type("host-input", "192.168.1.1");
        s.type("apikey-input", "secret");
        // The page must be scrollable, or the scroll checks below would prove nothing.
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        s.page()->findChild<QPushButton*>("connect-button")->click();
        QVERIFY(spinUntil([&] { return s.f.state().error && !s.f.state().connecting; }));
        // The new error scrolls the page back to the top.
        QVERIFY(spinUntil([&] { return bar->value() == 0; }));
        QVERIFY(s.shown("setup-error"));

        // Other changes keep the same error object: no scrolling.
        bar->setValue(bar->maximum());
        s.f.app().selectTab(HomeTab::wifi);
        // A 30 ms wait gives any wrong scroll time to happen.
        QTest::qWait(30);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void theRequirementsBoxScrollsIntoView()
    {
        Setup s;
        QVERIFY(s.openExisting(QSize(700, 520)));
        QScrollBar* bar = s.page()->scaffold()->scrollArea()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        // With every field empty, the click fails the checks, so the box shows and the page
        // scrolls to the top.
        s.page()->findChild<QPushButton*>("connect-button")->click();
        QVERIFY(s.page()->requirements()->isVisible());
        QVERIFY(spinUntil([&] { return bar->value() == 0; }));
    }

    void closeCancelsAndABackRequestRunsBack()
    {
        Setup s;
        QVERIFY(s.openNew());
        s.nameProfile("Shop");
        // A back request with no dialog open steps back, like the Back button.
        s.f.context().navigator().popRoute();
        // The back request returned to step 1 and kept the set-up.
        QVERIFY(s.shown("setup-profile-name"));
        QVERIFY(s.f.state().setup);
        // Escape on step 1 cancels the set-up.
        QTest::keyClick(s.page(), Qt::Key_Escape);
        QVERIFY(!s.f.state().setup);

        s.f.startSetup();
        QVERIFY(s.pageShown());
        // The close control cancels straight to the connect screen.
        QVERIFY(tapKey(s.window(), "editor-close"));
        QVERIFY(!s.f.state().setup);
        QCOMPARE(s.f.state().screen, AppScreen::connect);
        // The handler went with the page.
        s.f.context().navigator().popRoute();
        // A later back request must not reach the old page's handler, so the screen stays on
        // connect.
        QCOMPARE(s.f.state().screen, AppScreen::connect);
    }

    void endToEndAScannedControllerBecomesTheFirstProfile()
    {
        Setup s;
        QVERIFY(s.openNew());
        s.devices = { gateway };
        s.f.core.controller.on("10.0.0.1", "/sites", Reply::json(200, oneSite));
        s.nameProfile("Hotel");
        s.scan();
        // Picking the scanned device fills in the host and the name, so only the key needs typing.
        QVERIFY(tapKey(s.window(), "discovered-10.0.0.1"));
        s.type("apikey-input", "key-1");
        QVERIFY(tapKey(s.window(), "connect-button"));
        QVERIFY(spinUntil([&] { return s.f.state().screen == AppScreen::home; }));
        QVERIFY(spinUntil([&] { return s.screen->findChild<HomeShell*>() != nullptr; }));
        const QList<Profile> stored = s.f.core.storedProfiles();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().name, QStringLiteral("Hotel"));
        // The stored controller takes the device's host name, address and the typed key.
        QCOMPARE(stored.first().controllers.first().name, QStringLiteral("udm-pro"));
        QCOMPARE(stored.first().controllers.first().host, QStringLiteral("10.0.0.1"));
        QCOMPARE(stored.first().controllers.first().apiKey, QStringLiteral("key-1"));
    }

    // Step 1 holds a name field and a few lines: at the default window it fits, and nothing
    // scrolls into the empty space its wrapped text would claim if measured narrow.
    void stepOneFitsTheDefaultWindow()
    {
        Setup s;
        QVERIFY(s.openNew(QSize(1180, 820)));
        QVERIFY(s.shown("setup-profile-name"));
        // Flushes pending layout requests so the scroll range reflects the final layout before it
        // is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QScrollArea* scroll = s.page()->scaffold()->scrollArea();
        QVERIFY(scroll);
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
    }

    void screenshots()
    {
        Setup s;
        QVERIFY(s.openNew(QSize(900, 1100)));
        grabTo(s.window(), "setup_step1");
        // Next with an empty name shows the requirements box for the second image.
        QVERIFY(tapKey(s.window(), "setup-next"));
        grabTo(s.window(), "setup_requirements");
        s.nameProfile("Shop");
        s.devices = { gateway, unnamed };
        s.scan();
        QVERIFY(tapKey(s.window(), "discovered-10.0.0.1"));
        grabTo(s.window(), "setup_step2_controller");
        QVERIFY(tapKey(s.window(), "mode-proxy"));
        grabTo(s.window(), "setup_step2_proxy");
        QVERIFY(tapKey(s.window(), "mode-cloud"));
        grabTo(s.window(), "setup_step2_cloud");
        QVERIFY(tapKey(s.window(), "mode-controller"));
        // The device is picked again before connecting.
        QVERIFY(tapKey(s.window(), "discovered-10.0.0.1"));
        // A 401 reply produces the inline error captured in the last image.
        s.f.core.controller.on("10.0.0.1", "/sites", Reply::json(401, R"({"message":"Unauthorized"})"));
        s.type("apikey-input", "wrong");
        QVERIFY(tapKey(s.window(), "connect-button"));
        QVERIFY(spinUntil([&] { return s.f.state().error && !s.f.state().connecting; }));
        QVERIFY(spinUntil([&] { return s.shown("setup-error"); }));
        grabTo(s.window(), "setup_error");
    }
};

// Runs every private slot in order; each builds its own Setup or UiFixture.
QTEST_MAIN(AddControllerTest)
#include "tst_add_controller.moc"
