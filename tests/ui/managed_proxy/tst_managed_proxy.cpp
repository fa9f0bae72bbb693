/*
 * Exercises the create tab and the managed proxy notice while the app is connected through a proxy
 * whose configuration can limit voucher creation to presets. presetOnly builds a managed
 * configuration with two presets and no custom vouchers. Screen registers a fake controller reply
 * for voucher creation, connects through the proxy and shows the create tab. Its lastCreate helper
 * reads back the newest POST body the fake controller received. The tests cover which controls
 * appear, the JSON a preset button sends, the disabled state while a request is held, site
 * selection, the notice's text for each configuration state, and when the notice hides itself.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "support/voucher_replies.h"

#include "ui/managed_proxy/managed_proxy_notice.h"
#include "ui/screens/create_tab/create_tab.h"
#include "ui/widgets/kit_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace testsupport;

namespace {

// Passing std::nullopt leaves the profile name empty instead of "Front desk".
ProxyConfigurationShape presetOnly(const std::optional<QString>& name = QStringLiteral("Front desk"))
{
    ProxyConfigurationShape shape;
    shape.managed = true;
    shape.profileName = name.value_or(QString());
    shape.allowCustomVouchers = false;
    shape.maxVouchersPerRequest = 5;
    // Each preset reads as label, minutes, guest limit, voucher count. Team day becomes count 2,
    // 1440 minutes and 5 guests in the create request. Lobby is summarised on screen as "1 hour ·
    // 1 guest · 1 voucher".
    shape.presets = { { "Lobby", 60, 1, 1 }, { "Team day", 1440, 5, 2 } };
    return shape;
}

// Returns a marker naming the key when the widget is absent or not a QLabel. A failing QCOMPARE
// then shows which key was missing instead of an empty string.
QString labelText(QWidget* window, const QString& key)
{
    auto* label = qobject_cast<QLabel*>(byKey(window, key));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(key);
}

// The create tab (or the notice) as the window's content over a proxy connection.
struct Screen {
    UiFixture f;

    bool connect(const QStringList& sites, const ProxyConfigurationShape& shape)
    {
        // Any voucher creation on site a gets a 200 reply holding one voucher. Tests that need
        // site b stub it themselves.
        f.core.controller.on("c1", "POST", vouchersPath("a"),
            FakeController::Reply::json(200, R"({"data":[{"id":"n1","code":"1111122222"}]})"));
        return f.connectProxy(proxyConfigurationJson(sites, allVoucherScopes, shape));
    }
    bool openTab()
    {
        f.frame()->setContent(new CreateTab(f.context()));
        return f.show(QSize(720, 900));
    }
    QWidget* window() const { return f.window(); }
    QWidget* key(const QString& k) const { return byKey(window(), k); }
    // Walks the received requests from newest to oldest and parses the body of the first POST it
    // finds. With no POST it returns an empty JSON object, so the comparison fails instead of
    // crashing.
    Json lastCreate() const
    {
        for (qsizetype i = f.core.controller.received.size() - 1; i >= 0; --i)
            if (f.core.controller.received.at(i).method == "POST")
                return Json::parse(f.core.controller.received.at(i).body.toStdString());
        return Json::object();
    }
};

} // namespace

class ManagedProxyTest : public QObject {
    Q_OBJECT
private slots:
    void aPresetOnlyProfileOffersOnlyItsPresets()
    {
        Screen s;
        QVERIFY(s.connect({ "a" }, presetOnly()));
        // The state is checked before the tab opens, so the preset-only decision comes from the
        // configuration itself.
        QVERIFY(s.f.state().presetOnly());
        QVERIFY(s.openTab());
        QVERIFY(s.key("managed-preset-Lobby"));
        QVERIFY(s.key("managed-preset-Team day"));
        // These keys belong to the free-form creation controls, and none may exist in preset-only
        // mode. QVERIFY2 prints the key, so a failure names the control.
        for (const char* k : { "create-button", "quick-Lobby", "preset-custom", "count-slider", "guests-input",
                 "data-input", "save-preset", "name-input" })
            QVERIFY2(!s.key(k), k);
        QVERIFY(byText(s.window(), "1 hour · 1 guest · 1 voucher"));
        QVERIFY(byText(s.window(), "Choose an approved preset. Your administrator manages the voucher settings."));
        // One site: no select.
        QVERIFY(keysOnScreen(s.window()).filter(QRegularExpression("^managed-site-")).isEmpty());
    }

    void aPresetButtonCreatesWithTheTypedNameOrTheLabel_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Surrounding spaces are trimmed from a typed name. A name that is blank after trimming
        // falls back to the pressed preset's label.
        QTest::newRow("typed") << " Desk 4 "
                               << "Desk 4";
        QTest::newRow("blank") << "   "
                               << "Team day";
    }

    void aPresetButtonCreatesWithTheTypedNameOrTheLabel()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Screen s;
        QVERIFY(s.connect({ "a" }, presetOnly()));
        QVERIFY(s.openTab());
        QTest::keyClicks(s.key("managed-name-input"), typed);
        QVERIFY(tapKey(s.window(), "managed-preset-Team day"));
        QVERIFY(spinUntil([&] { return !s.f.state().created.isEmpty(); }));
        // The body is compared as exact serialized JSON, so key order and the absence of extra
        // fields are checked as well. The count, minutes and guest limit come from the Team day
        // preset.
        QCOMPARE(QByteArray::fromStdString(s.lastCreate().dump()),
            QByteArray(R"({"name":")" + expected.toUtf8()
                + R"(","count":2,"timeLimitMinutes":1440,"authorizedGuestLimit":5})"));
    }

    void whileCreatingEveryPresetWaits()
    {
        Screen s;
        QVERIFY(s.connect({ "a" }, presetOnly()));
        QVERIFY(s.openTab());
        QVERIFY(!byText(s.window(), "Creating…"));
        // hold keeps the creation request pending at the fake controller, so the creating state
        // stays set until releaseAll.
        s.f.core.controller.hold("c1", vouchersPath("a"));
        QVERIFY(tapKey(s.window(), "managed-preset-Lobby"));
        QVERIFY(spinUntil([&] { return s.f.state().creating; }));
        QVERIFY(byText(s.window(), "Creating…"));
        // Every preset button is disabled while creating, not only the one that was pressed.
        QVERIFY(!s.key("managed-preset-Lobby")->isEnabled());
        QVERIFY(!s.key("managed-preset-Team day")->isEnabled());
        // Releasing the request and waiting for creating to clear lets the test end with no
        // request outstanding.
        s.f.core.controller.releaseAll();
        QVERIFY(spinUntil([&] { return !s.f.state().creating; }));
    }

    void theFormsNameIsReleasedWithTheFormButTheFreeFormKeepsItsOwn()
    {
        Screen s;
        QVERIFY(s.connect({ "a" }, presetOnly()));
        QVERIFY(s.openTab());
        QTest::keyClicks(s.key("managed-name-input"), "Desk");
        QVERIFY(tapKey(s.window(), "managed-preset-Lobby"));
        // After a successful creation the form gives way to a create-another button and its name
        // input disappears. Reopening the form must show an empty name, not "Desk".
        QVERIFY(spinUntil([&] { return s.key("create-another"); }));
        QVERIFY(!s.key("managed-name-input"));
        QVERIFY(tapKey(s.window(), "create-another"));
        auto* name = qobject_cast<QLineEdit*>(s.key("managed-name-input"));
        QVERIFY(name);
        QCOMPARE(name->text(), QString());
    }

    void withSeveralSitesTheFormSelectsTheSite()
    {
        Screen s;
        ProxyConfigurationShape shape = presetOnly();
        // Site b gets an empty voucher list reply, so requests for it after the switch have an
        // answer.
        s.f.core.controller.on("c1", vouchersPath("b"), FakeController::Reply::json(200, vouchersJson({})));
        QVERIFY(s.connect({ "a", "b" }, shape));
        // If connecting picked no site, the first one is selected, so the form's site selector
        // starts on a.
        if (!s.f.state().selectedSite)
            s.f.app().selectSite(s.f.state().sites.first());
        QVERIFY(s.openTab());
        // Tapping the current site opens the choices. Picking option b changes the app's selected
        // site, and the selector then carries b's key.
        QVERIFY(tapKey(s.window(), "managed-site-a"));
        QVERIFY(tapKey(s.window(), "managed-site-option-b"));
        QCOMPARE(s.f.state().selectedSite->id, "b");
        QVERIFY(s.key("managed-site-b"));
    }

    void theNoticeFollowsTheConfiguration_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("refreshEnabled");
        QTest::addColumn<QString>("error");

        // The refresh failed row uses "*" only to require an error label. Its text is compared
        // with the localized error held in state.
        const QString managedBody = "Settings and permissions are supplied by your proxy.";
        QTest::newRow("managed") << "managed"
                                 << "Front desk" << managedBody << true << "";
        QTest::newRow("unmanaged") << "unmanaged"
                                   << "Proxy connection" << managedBody << true << "";
        QTest::newRow("refreshing") << "refreshing"
                                    << "Front desk"
                                    << "Updating proxy settings… Voucher changes are paused." << false << "";
        QTest::newRow("refresh failed")
            << "failed"
            << "Front desk"
            << "Proxy settings could not be updated. Voucher changes are paused until a successful refresh." << true
            << "*";
    }

    void theNoticeFollowsTheConfiguration()
    {
        QFETCH(QString, situation);
        QFETCH(QString, title);
        QFETCH(QString, status);
        QFETCH(bool, refreshEnabled);
        QFETCH(QString, error);

        Screen s;
        ProxyConfigurationShape shape;
        // Only the unmanaged row turns management off. The refreshing and failed rows start from a
        // managed configuration too.
        shape.managed = situation != "unmanaged";
        QVERIFY(s.connect({ "a" }, shape));
        int refreshes = 0;
        // The callback counts refresh presses, so the test can check that one tap calls back
        // exactly once.
        auto* notice = new ManagedProxyNotice(s.f.context(), [&] { ++refreshes; });
        s.f.frame()->setContent(notice);
        QVERIFY(s.f.show(QSize(720, 400)));

        std::shared_ptr<Pending<bool>> refresh;
        if (situation == "refreshing") {
            // Holding /proxy/config and starting the refresh without waiting for it keeps the
            // refresh in progress while the notice is inspected.
            s.f.core.controller.hold("c1", "/proxy/config");
            refresh = startVoid(s.f.app().refreshProxyConfiguration());
        } else if (situation == "failed") {
            // The 404 makes the refresh fail. runTask waits for it, so the error is already in
            // state when the notice is checked.
            s.f.core.controller.on("c1", "/proxy/config", FakeController::Reply::json(404, "{}"));
            runTask(s.f.app().refreshProxyConfiguration());
        }
        QVERIFY(notice->showsContent());
        QVERIFY(s.key("managed-proxy-notice"));
        QVERIFY(byText(s.window(), title));
        QVERIFY(byText(s.window(), status));
        QCOMPARE(labelText(s.window(), "managed-site-label"), "Site: a");
        QCOMPARE(s.key("proxy-refresh")->isEnabled(), refreshEnabled);
        // An empty error column means no error label may exist at all.
        if (error.isEmpty()) {
            QVERIFY(!s.key("proxy-refresh-error"));
        } else {
            QCOMPARE(labelText(s.window(), "proxy-refresh-error"),
                s.f.state().proxyConfigurationError->localized(s.f.context().l10n()));
        }
        // The refresh button is tapped only when the row expects it to be enabled. It is disabled
        // in the refreshing row.
        if (refreshEnabled) {
            QVERIFY(tapKey(s.window(), "proxy-refresh"));
            QCOMPARE(refreshes, 1);
        }
        // Releasing any held request and waiting until no refresh is running ends the test with
        // the configuration settled.
        s.f.core.controller.releaseAll();
        QVERIFY(spinUntil([&] { return !s.f.state().refreshingProxyConfiguration; }));
    }

    void theNoticeTakesNoSpaceWithoutAConfigurationOrForACloudMember_data()
    {
        QTest::addColumn<bool>("member");
        QTest::newRow("plain controller") << false;
        QTest::newRow("proxy profile shared through the cloud") << true;
    }

    void theNoticeTakesNoSpaceWithoutAConfigurationOrForACloudMember()
    {
        QFETCH(bool, member);
        UiFixture f;
        // The member row answers sites, proxy info and config from the fake controller, then
        // stores a profile whose cloud binding has owner set to false as the vault's remote copy.
        // After connecting to it, the state must hold a proxy configuration and be in shared cloud
        // mode.
        if (member) {
            f.core.controller.on(
                "c1", "/sites", FakeController::Reply::json(200, R"({"data":[{"id":"a","name":"a"}]})"));
            f.core.controller.on("c1", "/proxy/info", FakeController::Reply::json(200, proxyInfoJson()));
            f.core.controller.on("c1", "/proxy/config",
                FakeController::Reply::json(200, proxyConfigurationJson({ "a" }, allVoucherScopes)));
            SavedController proxy;
            proxy.id = "https://c1";
            proxy.name = "Office";
            proxy.host = "c1";
            proxy.apiKey = "key-1";
            proxy.viaProxy = true;
            auto binding = std::make_shared<CloudProfileBinding>();
            binding->owner = false;
            const Profile shared = Profile::create("Shared").withController(proxy).copyWith({ .cloud = binding });
            f.core.vault->remote = shared;
            runTask(f.app().connectProfile(shared));
            QVERIFY(f.state().proxyConfiguration);
            QVERIFY(f.state().sharedCloudMode());
        } else {
            QVERIFY(f.connectPlain());
        }
        auto* host = new QWidget;
        auto* column = new QVBoxLayout(host);
        auto* notice = new ManagedProxyNotice(f.context(), [] {});
        column->addWidget(notice);
        // The stretch sits below the notice. The notice must be neither visible nor findable by
        // key, so it takes no room in the column.
        column->addStretch(1);
        f.frame()->setContent(host);
        QVERIFY(f.show(QSize(720, 400)));
        QVERIFY(!notice->showsContent());
        QVERIFY(!notice->isVisible());
        QVERIFY(!byKey(f.window(), "managed-proxy-notice"));
    }

    // Renders the notice above the create tab at 460 by 760 and saves an image named managed-form.
    // It first waits for a preset button, so the tab has loaded before the grab.
    void screenshot()
    {
        Screen s;
        QVERIFY(s.connect({ "a" }, presetOnly()));
        auto* host = new QWidget;
        auto* column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new ManagedProxyNotice(s.f.context(), [] {}));
        column->addSpacing(12);
        column->addWidget(new CreateTab(s.f.context()), 1);
        s.f.frame()->setContent(host);
        QVERIFY(s.f.show(QSize(460, 760)));
        QVERIFY(waitForKey(s.window(), "managed-preset-Lobby"));
        QVERIFY(!grabTo(s.f.window(), "managed-form").isEmpty());
    }
};

QTEST_MAIN(ManagedProxyTest)
#include "tst_managed_proxy.moc"
