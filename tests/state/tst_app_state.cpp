/*
 * Tests AppState, the value-type application state, through the derived queries it offers:
 * permissions, per-request limits, visible home tabs, managed and cloud modes, profile and
 * controller selection, and WiFi filtering. States are built with AppState().with(lambda), which
 * hands a copy to the lambda and returns it, so the source state stays unchanged. Small factory
 * helpers build proxy information, proxy configurations, managed profiles, saved profiles and
 * requests with fixed defaults. Most checks are data-driven: each row pairs a state with the
 * result one or more queries must give.
 */
#include "state/app_state.h"

#include <QTest>

#include <functional>

Q_DECLARE_METATYPE(AppState)

namespace {

// Builds proxy information from scopes plus optional per-request limits; an unset limit means the
// information imposes none.
ProxyInfo info(QStringList scopes, std::optional<qint64> maxVouchers = {}, std::optional<qint64> maxMinutes = {})
{
    ProxyInfo result;
    result.scopes = std::move(scopes);
    result.maxVouchersPerRequest = maxVouchers;
    result.maxValidityMinutes = maxMinutes;
    return result;
}

// Every configuration has revision "r1", sites {"*"} and the default limits of 20 vouchers and
// 10080 minutes per request, unless the caller overrides them.
ProxyConfiguration configuration(QStringList scopes, qint64 maxVouchers = 20, qint64 maxMinutes = 10080)
{
    ProxyConfiguration result;
    result.revision = QStringLiteral("r1");
    result.sites = QStringList { QStringLiteral("*") };
    result.scopes = std::move(scopes);
    result.maxVouchersPerRequest = maxVouchers;
    result.maxValidityMinutes = maxMinutes;
    return result;
}

// Adds a managed client profile "desk" with a single preset "Day" of 1440 minutes and 1 guest,
// count 1. reception and allowCustom drive receptionMode() and presetOnly().
ProxyConfiguration managed(QStringList scopes, bool reception, bool allowCustom = true)
{
    ProxyConfiguration result = configuration(std::move(scopes));
    ManagedClientProfile profile;
    profile.id = QStringLiteral("desk");
    profile.name = QStringLiteral("Desk");
    profile.reception = reception;
    profile.allowCustomVouchers = allowCustom;
    profile.voucherPresets = { VoucherPreset { QStringLiteral("Day"), 1440, 1, 1 } };
    result.profile = profile;
    return result;
}

// cloudOwner left unset gives a profile with no cloud binding; true or false gives a binding whose
// owner flag drives cloudLinked() and sharedCloudMode(). Each controller id becomes a bare
// SavedController.
Profile profile(const QString& id, std::optional<bool> cloudOwner = {}, QStringList controllerIds = {})
{
    Profile result;
    result.id = id;
    result.name = id;
    if (cloudOwner) {
        auto binding = std::make_shared<CloudProfileBinding>();
        binding->owner = *cloudOwner;
        result.cloud = binding;
    }
    for (const QString& controllerId : controllerIds) {
        SavedController controller;
        controller.id = controllerId;
        result.controllers.append(controller);
    }
    return result;
}

// Places an unrelated profile "other" first, so the tests prove that selection follows
// selectedProfileId and not list position.
AppState withProfile(const Profile& selected)
{
    return AppState().with([&](AppState& s) {
        s.profiles = { profile(QStringLiteral("other")), selected };
        s.selectedProfileId = selected.id;
    });
}

CreateVoucherRequest request(qint64 count, qint64 minutes, qint64 guests = 1)
{
    CreateVoucherRequest result;
    result.count = count;
    result.timeLimitMinutes = minutes;
    result.authorizedGuestLimit = guests;
    return result;
}

WifiNetwork network(const QString& id, const QString& name)
{
    WifiNetwork result;
    result.id = id;
    result.name = name;
    return result;
}

std::shared_ptr<const AppError> someError()
{
    return std::make_shared<const AppError>(AppError::unknown(QStringLiteral("boom")));
}

// Sets all nine optional members; withKeepsOrClearsEachOptional lists the same nine and expects
// each to be set here.
AppState stateWithEveryOptional()
{
    return AppState().with([](AppState& s) {
        s.setup = std::make_shared<const ConnectionSetup>(ConnectionSetup { profile("p"), true, AppScreen::home });
        s.selectedSite = Site { QStringLiteral("default"), QStringLiteral("Default") };
        s.wifiError = someError();
        s.selectedProfileId = QStringLiteral("p");
        s.proxyInfo = info({});
        s.proxyConfiguration = configuration({});
        s.proxyConfigurationError = someError();
        s.certificateWarning = std::make_shared<const CertificateWarning>(
            CertificateWarning { QStringLiteral("gw.lan"), QStringLiteral("aa"), QStringLiteral("bb") });
        s.error = someError();
    });
}

// Joins the text forms with single spaces, so an empty tab list gives an empty string.
QString tabsText(const QList<HomeTab>& tabs)
{
    QStringList names;
    for (HomeTab tab : tabs)
        names << homeTabText(tab);
    return names.join(' ');
}

} // namespace

class AppStateTest : public QObject {
    Q_OBJECT
private slots:
    // A default state is on the connect screen with the create tab, no proxy and no profiles.
    // Without a proxy, every permission holds and the request limit is 20. WiFi starts visible, so
    // all four tabs are shown.
    void initialState()
    {
        const AppState s;
        QCOMPARE(s.screen, AppScreen::connect);
        QCOMPARE(s.tab, HomeTab::create);
        QVERIFY(!s.setup && !s.selectedSite && !s.wifiError && !s.selectedProfileId && !s.proxyInfo
            && !s.proxyConfiguration && !s.proxyConfigurationError && !s.certificateWarning && !s.error);
        QVERIFY(s.host.isEmpty() && s.discovered.isEmpty() && s.sites.isEmpty() && s.profiles.isEmpty());
        QVERIFY(!s.scanning && !s.scanFoundNothing && !s.connecting && !s.creating && !s.loadingVouchers
            && !s.loadingWifi && !s.refreshingProxyConfiguration && !s.cloudLogPending && !s.proxyJournalPending
            && !s.menuBarModeEnabled && !s.settingsOpen && !s.saveFailed);
        QVERIFY(s.wifiVisible);
        QCOMPARE(s.connectionEpoch, 0);
        QVERIFY(!s.selectedProfile());
        QVERIFY(s.permitsReadVouchers() && s.permitsCreateVouchers() && s.permitsRevokeVouchers());
        QVERIFY(s.canCreateVouchers() && s.canRevokeVouchers());
        QCOMPARE(s.maxVouchersPerRequest(), 20);
        QCOMPARE(tabsText(s.visibleTabs()), "HomeTab.create HomeTab.vouchers HomeTab.wifi HomeTab.controllers");
        QCOMPARE(s.visibleTab(), HomeTab::create);
        QVERIFY(!s.isManaged() && !s.receptionMode() && !s.presetOnly() && !s.cloudLinked() && !s.sharedCloudMode());
    }

    // Each entry pairs a way to reset one optional member with a way to test it, so a single loop
    // can check that clearing one field through with() leaves the other eight set.
    void withKeepsOrClearsEachOptional()
    {
        struct Field {
            const char* name;
            std::function<void(AppState&)> clear;
            std::function<bool(const AppState&)> isSet;
        };
        const QList<Field> fields {
            { "setup", [](AppState& s) { s.setup = nullptr; }, [](const AppState& s) { return bool(s.setup); } },
            { "selectedSite", [](AppState& s) { s.selectedSite.reset(); },
                [](const AppState& s) { return s.selectedSite.has_value(); } },
            { "wifiError", [](AppState& s) { s.wifiError = nullptr; },
                [](const AppState& s) { return bool(s.wifiError); } },
            { "selectedProfileId", [](AppState& s) { s.selectedProfileId.reset(); },
                [](const AppState& s) { return s.selectedProfileId.has_value(); } },
            { "proxyInfo", [](AppState& s) { s.proxyInfo.reset(); },
                [](const AppState& s) { return s.proxyInfo.has_value(); } },
            { "proxyConfiguration", [](AppState& s) { s.proxyConfiguration.reset(); },
                [](const AppState& s) { return s.proxyConfiguration.has_value(); } },
            { "proxyConfigurationError", [](AppState& s) { s.proxyConfigurationError = nullptr; },
                [](const AppState& s) { return bool(s.proxyConfigurationError); } },
            { "certificateWarning", [](AppState& s) { s.certificateWarning = nullptr; },
                [](const AppState& s) { return bool(s.certificateWarning); } },
            { "error", [](AppState& s) { s.error = nullptr; }, [](const AppState& s) { return bool(s.error); } },
        };
        const AppState full = stateWithEveryOptional();
        const AppState untouched = full.with([](AppState& s) { s.host = QStringLiteral("gw.lan"); });
        // Shared-pointer members compare by pointer, so equality here shows that with() passes the
        // same objects on into the new state.
        QCOMPARE(untouched.error, full.error); // the same object, not a copy
        QCOMPARE(untouched.setup, full.setup);
        // The outer field is cleared and every field is checked: only the cleared one may be
        // unset, and the pair of names is printed when the check fails.
        for (const Field& field : fields) {
            QVERIFY2(field.isSet(untouched), field.name);
            const AppState cleared = full.with(field.clear);
            for (const Field& other : fields)
                QVERIFY2(
                    other.isSet(cleared) == (&other != &field), qPrintable(QString(field.name) + " / " + other.name));
        }
        QCOMPARE(full.host, QString()); // the original is unchanged
    }

    // Permissions come from scopes. With no proxy, all are allowed. Proxy information with an
    // empty scope list allows nothing. When a configuration is present, its scopes decide even if
    // the information grants all three.
    void permissionsBySource_data()
    {
        QTest::addColumn<AppState>("state");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("revoke");
        const QStringList all { "vouchers:read", "vouchers:create", "vouchers:revoke" };
        QTest::newRow("no proxy") << AppState() << true << true << true;
        QTest::newRow("information: read only")
            << AppState().with([](AppState& s) { s.proxyInfo = info({ "vouchers:read" }); }) << true << false << false;
        QTest::newRow("information without scopes")
            << AppState().with([](AppState& s) { s.proxyInfo = info({}); }) << false << false << false;
        QTest::newRow("configuration wins over information") << AppState().with([&](AppState& s) {
            s.proxyInfo = info(all);
            s.proxyConfiguration = configuration({ "vouchers:create" });
        }) << false << true << false;
        QTest::newRow("configuration alone") << AppState().with([&](AppState& s) {
            s.proxyConfiguration = configuration({ "vouchers:revoke", "vouchers:read" });
        }) << true << false << true;
    }
    void permissionsBySource()
    {
        QFETCH(AppState, state);
        QFETCH(bool, read);
        QFETCH(bool, create);
        QFETCH(bool, revoke);
        QCOMPARE(state.permitsReadVouchers(), read);
        QCOMPARE(state.permitsCreateVouchers(), create);
        QCOMPARE(state.permitsRevokeVouchers(), revoke);
        QCOMPARE(state.canCreateVouchers(), create);
        QCOMPARE(state.canRevokeVouchers(), revoke);
    }

    // These flags leave the permissions unchanged but still block create and revoke. So permits*
    // reports scope alone, while can* also requires that no connection, refresh or configuration
    // error is under way.
    void blockedWhileBusy_data()
    {
        QTest::addColumn<AppState>("state");
        QTest::newRow("connecting") << AppState().with([](AppState& s) { s.connecting = true; });
        QTest::newRow("refreshing") << AppState().with([](AppState& s) { s.refreshingProxyConfiguration = true; });
        QTest::newRow("configuration error")
            << AppState().with([](AppState& s) { s.proxyConfigurationError = someError(); });
    }
    void blockedWhileBusy()
    {
        QFETCH(AppState, state);
        QVERIFY(state.permitsCreateVouchers() && state.permitsRevokeVouchers());
        QVERIFY(!state.canCreateVouchers());
        QVERIFY(!state.canRevokeVouchers());
    }

    // The limit defaults to 20 and is clamped to 1..100: 0 and -3 become 1, 250 becomes 100, and 7
    // stays 7. A configuration's limit (50) is used ahead of the information's (7).
    void maxVouchersPerRequest_data()
    {
        QTest::addColumn<AppState>("state");
        QTest::addColumn<qint64>("max");
        QTest::newRow("no proxy") << AppState() << qint64(20);
        QTest::newRow("information without a limit")
            << AppState().with([](AppState& s) { s.proxyInfo = info({}); }) << qint64(20);
        QTest::newRow("information 0") << AppState().with([](AppState& s) { s.proxyInfo = info({}, 0); }) << qint64(1);
        QTest::newRow("information -3") << AppState().with([](AppState& s) { s.proxyInfo = info({}, -3); })
                                        << qint64(1);
        QTest::newRow("information 250") << AppState().with([](AppState& s) { s.proxyInfo = info({}, 250); })
                                         << qint64(100);
        QTest::newRow("information 7") << AppState().with([](AppState& s) { s.proxyInfo = info({}, 7); }) << qint64(7);
        QTest::newRow("configuration over information") << AppState().with([](AppState& s) {
            s.proxyInfo = info({}, 7);
            s.proxyConfiguration = configuration({}, 50);
        }) << qint64(50);
    }
    void maxVouchersPerRequest()
    {
        QFETCH(AppState, state);
        QFETCH(qint64, max);
        QCOMPARE(state.maxVouchersPerRequest(), max);
    }

    // Without a proxy, the default limits apply: 1,000,000 minutes passes but one more does not,
    // and 21 vouchers exceed the count limit of 20. Counts and minutes below 1 pass here, while a
    // configuration refuses 0 minutes. The limited state allows at most 5 vouchers of 600 minutes.
    // The preset-only state accepts only the 1440-minute preset.
    void permitsRequest_data()
    {
        QTest::addColumn<AppState>("state");
        QTest::addColumn<CreateVoucherRequest>("request");
        QTest::addColumn<bool>("permitted");
        const AppState limited
            = AppState().with([](AppState& s) { s.proxyInfo = info({ "vouchers:create" }, 5, 600); });
        const AppState presetOnly
            = AppState().with([](AppState& s) { s.proxyConfiguration = managed({ "vouchers:create" }, false, false); });
        QTest::newRow("1,000,000 minutes") << AppState() << request(1, 1000000) << true;
        QTest::newRow("1,000,001 minutes") << AppState() << request(1, 1000001) << false;
        QTest::newRow("21 vouchers") << AppState() << request(21, 60) << false;
        QTest::newRow("below 1 is not refused here") << AppState() << request(0, 0, 0) << true;
        QTest::newRow("information limits met") << limited << request(5, 600) << true;
        QTest::newRow("information count limit") << limited << request(6, 60) << false;
        QTest::newRow("information validity limit") << limited << request(1, 601) << false;
        QTest::newRow("information without create")
            << AppState().with([](AppState& s) { s.proxyInfo = info({ "vouchers:read" }); }) << request(1, 60) << false;
        QTest::newRow("configuration: preset match") << presetOnly << request(1, 1440) << true;
        QTest::newRow("configuration: no preset") << presetOnly << request(1, 60) << false;
        QTest::newRow("configuration refuses 0 minutes")
            << AppState().with([](AppState& s) { s.proxyConfiguration = configuration({ "vouchers:create" }); })
            << request(1, 0) << false;
    }
    void permitsRequest()
    {
        QFETCH(AppState, state);
        QFETCH(CreateVoucherRequest, request);
        QFETCH(bool, permitted);
        QCOMPARE(state.permitsRequest(request), permitted);
    }

    // Rows show that proxy information hides the WiFi tab. A reception profile without read or
    // create scope leaves no tab and no visible one. A read-only configuration drops create and
    // falls back to vouchers. A chosen tab that is hidden falls back to the first visible tab.
    void tabs_data()
    {
        QTest::addColumn<AppState>("state");
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<std::optional<HomeTab>>("visible");
        const auto home = [](HomeTab tab) { return std::optional<HomeTab>(tab); };
        QTest::newRow("read-only information, create chosen")
            << AppState().with([](AppState& s) { s.proxyInfo = info({ "vouchers:read" }); })
            << "HomeTab.create HomeTab.vouchers HomeTab.controllers" << home(HomeTab::create);
        QTest::newRow("reception without read or create")
            << AppState().with([](AppState& s) { s.proxyConfiguration = managed({ "vouchers:revoke" }, true); }) << ""
            << std::optional<HomeTab>();
        QTest::newRow("read-only configuration falls back to vouchers")
            << AppState().with([](AppState& s) { s.proxyConfiguration = managed({ "vouchers:read" }, false); })
            << "HomeTab.vouchers HomeTab.controllers" << home(HomeTab::vouchers);
        QTest::newRow("wifi switched off") << AppState().with([](AppState& s) {
            s.wifiVisible = false;
            s.tab = HomeTab::wifi;
        }) << "HomeTab.create HomeTab.vouchers HomeTab.controllers"
                                           << home(HomeTab::create);
        QTest::newRow("wifi chosen and shown")
            << AppState().with([](AppState& s) { s.tab = HomeTab::wifi; })
            << "HomeTab.create HomeTab.vouchers HomeTab.wifi HomeTab.controllers" << home(HomeTab::wifi);
        // A shared cloud profile, with owner false, hides both WiFi and controllers, so the chosen
        // controllers tab falls back to create; an owned one keeps all four tabs.
        QTest::newRow("shared cloud profile")
            << withProfile(profile(QStringLiteral("shared"), false)).with([](AppState& s) {
                   s.tab = HomeTab::controllers;
               })
            << "HomeTab.create HomeTab.vouchers" << home(HomeTab::create);
        QTest::newRow("owned cloud profile")
            << withProfile(profile(QStringLiteral("mine"), true))
            << "HomeTab.create HomeTab.vouchers HomeTab.wifi HomeTab.controllers" << home(HomeTab::create);
    }
    void tabs()
    {
        QFETCH(AppState, state);
        QFETCH(QString, tabs);
        QFETCH(std::optional<HomeTab>, visible);
        QCOMPARE(tabsText(state.visibleTabs()), tabs);
        QCOMPARE(state.visibleTab(), visible);
    }

    // A shared cloud profile counts as reception mode without any proxy, and an owned one does
    // not. A configuration is managed only when it carries a profile. Presets-only follows
    // allowCustomVouchers being false. WiFi is unavailable both for a shared profile and under a
    // plain configuration.
    void cloudAndManagedModes()
    {
        const AppState owned = withProfile(profile(QStringLiteral("mine"), true));
        QVERIFY(owned.cloudLinked() && !owned.sharedCloudMode() && !owned.receptionMode());
        const AppState shared = withProfile(profile(QStringLiteral("shared"), false));
        QVERIFY(shared.cloudLinked() && shared.sharedCloudMode() && shared.receptionMode());
        QVERIFY(!shared.wifiAvailable());

        const AppState reception
            = AppState().with([](AppState& s) { s.proxyConfiguration = managed({}, true, false); });
        QVERIFY(reception.isManaged() && reception.receptionMode() && reception.presetOnly());
        const AppState standard = AppState().with([](AppState& s) { s.proxyConfiguration = managed({}, false); });
        QVERIFY(standard.isManaged() && !standard.receptionMode() && !standard.presetOnly());
        const AppState unmanaged = AppState().with([](AppState& s) { s.proxyConfiguration = configuration({}); });
        QVERIFY(!unmanaged.isManaged() && !unmanaged.receptionMode() && !unmanaged.presetOnly());
        QVERIFY(!unmanaged.wifiAvailable());
    }

    // Two profiles share id "b". allControllers() still lists the controllers of every profile in
    // order, while selectedProfile() takes the first profile with that id, so c3 and not c4 is
    // active.
    void selection()
    {
        const AppState s = AppState().with([](AppState& s) {
            s.profiles = { profile("a", {}, { "c1", "c2" }), profile("b", true, { "c3" }), profile("b", {}, { "c4" }) };
            s.selectedProfileId = QStringLiteral("b");
        });
        QStringList ids;
        for (const SavedController& controller : s.allControllers())
            ids << controller.id;
        QCOMPARE(ids, QStringList({ "c1", "c2", "c3", "c4" }));
        QCOMPARE(s.selectedProfile()->controllers.first().id, QStringLiteral("c3")); // the first with that id
        QCOMPARE(s.activeController()->id, QStringLiteral("c3"));

        // An id that matches no profile gives no profile, no controller and no cloud link, instead
        // of failing.
        const AppState dangling = s.with([](AppState& s) { s.selectedProfileId = QStringLiteral("gone"); });
        QVERIFY(!dangling.selectedProfile() && !dangling.activeController() && !dangling.cloudLinked());
    }

    // Hidden names match exactly: "Guest" hides "Guest" but not "guest", and "Staff " with its
    // trailing space hides nothing, so "Staff" stays visible.
    void visibleWifiNetworks()
    {
        const AppState s = AppState().with([](AppState& s) {
            s.wifiNetworks = { network("1", "Guest"), network("2", "guest"), network("3", "Staff") };
            s.hiddenWifiSsids = { QStringLiteral("Guest"), QStringLiteral("Staff ") };
        });
        QStringList names;
        for (const WifiNetwork& network : s.visibleWifiNetworks())
            names << network.name;
        QCOMPARE(names, QStringList({ "guest", "Staff" }));
    }

    // Text forms are the enum type name and member joined by a dot; tabsText above relies on this
    // form.
    void textForms()
    {
        QCOMPARE(appScreenText(AppScreen::addController), QStringLiteral("AppScreen.addController"));
        QCOMPARE(appScreenText(AppScreen::home), QStringLiteral("AppScreen.home"));
        QCOMPARE(homeTabText(HomeTab::controllers), QStringLiteral("HomeTab.controllers"));
    }
};

QTEST_GUILESS_MAIN(AppStateTest)
#include "tst_app_state.moc"
