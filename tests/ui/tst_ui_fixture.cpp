/*
 * Checks that UiFixture's helpers reach their states through the app's own operations and fakes.
 * Connecting plainly or through a proxy, storing and loading profiles, and starting setup each
 * leave the app state the tests expect. A held request shows the fake controller keeping the
 * voucher listing loading until the request is released. The registry test shows that the screens'
 * providers return the fixture's own objects, including fake biometrics whose answer waits on a
 * gate.
 */
#include "support/spin_until.h"
#include "support/ui/ui_fixture.h"
#include "support/voucher_replies.h"

#include "platform/biometrics.h"
#include "state/app_providers.h"
#include "state/language_controller.h"
#include "storage/settings_store.h"

#include <QTest>

using namespace testsupport;

class UiFixtureTest : public QObject {
    Q_OBJECT
private slots:
    void connectPlainReachesHomeAndAHeldListingStaysLoading()
    {
        UiFixture f;
        QVERIFY(f.show());
        QVERIFY(f.connectPlain({ "a", "b" }, { "v1", "v2" }));
        QCOMPARE(f.state().sites.size(), 2);

        // Holding site a's voucher path under the id c1 stops that request until the matching
        // release, so the tab switch below leaves one request waiting.
        f.core.controller.hold("c1", vouchersPath("a"));
        f.app().selectTab(HomeTab::vouchers);
        QVERIFY(spinUntil([&] { return f.core.controller.waiting() == 1; }));
        QVERIFY(f.state().loadingVouchers);
        // The 50 ms wait shows the listing does not finish on its own while its request is held.
        QTest::qWait(50);
        QVERIFY(f.state().loadingVouchers);
        f.core.controller.release("c1", vouchersPath("a"));
        QVERIFY(spinUntil([&] { return !f.state().loadingVouchers; }));
        QCOMPARE(f.state().allVouchers.size(), 2);
        QVERIFY(!f.core.controller.requests.filter(vouchersPath("a")).isEmpty());
    }

    void connectProxyAndStoredProfilesComeFromRealOperations()
    {
        UiFixture f;
        QVERIFY(f.connectProxy(proxyConfigurationJson({ "a" }, allVoucherScopes)));
        QVERIFY(f.state().proxyConfiguration);

        UiFixture g;
        g.storeProfiles({ Profile::create("Front desk"), Profile::create("Bar") });
        g.loadProfiles();
        QCOMPARE(g.state().profiles.size(), 2);
        g.startSetup();
        QCOMPARE(g.state().screen, AppScreen::addController);
        QVERIFY(g.state().setup && g.state().setup->isNewProfile);
    }

    void theScreensRegistryReadsTheFixturesObjects()
    {
        UiFixture f;
        QVERIFY(f.registry.read(appControllerProvider) == f.core.app);
        QVERIFY(&f.context().controller() == f.core.app.get());
        runTask(f.registry.read(settingsStoreProvider)->setLanguage(QString("de")));
        QVERIFY(f.core.settingsValues->values.values().contains("de"));
        // The language entry keeps its own creator, over the fixture's settings.
        QVERIFY(f.registry.read(languageProvider));
        QVERIFY(f.registry.read(profileStoreProvider) == f.core.profiles);

        f.biometrics->answer = FakeBiometrics::Answer::refuse;
        f.biometrics->gate.close();
        std::optional<bool> passed;
        // The coroutine takes the biometrics and the result pointer as parameters, which live in
        // its frame while it is suspended at the closed gate.
        auto check = [](std::shared_ptr<Biometrics> biometrics, std::optional<bool>* into) -> QCoro::Task<void> {
            *into = co_await biometrics->authenticate("Unlock");
        };
        auto running = check(f.registry.read(biometricsProvider), &passed);
        // With the gate closed, no answer has arrived after 20 ms; opening the gate lets the
        // refusal through as false.
        QTest::qWait(20);
        QVERIFY(!passed);
        f.biometrics->gate.open();
        QVERIFY(spinUntil([&] { return passed.has_value(); }));
        QCOMPARE(*passed, false);
        QCOMPARE(f.biometrics->reasons, QStringList { "Unlock" });
    }
};

QTEST_MAIN(UiFixtureTest)
#include "tst_ui_fixture.moc"
