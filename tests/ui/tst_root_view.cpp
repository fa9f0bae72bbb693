/*
 * Qt Test cases for the Ovandrel root view, mounted in a UiFixture frame with pages from
 * TestScreens. One data-driven case checks that a pause followed by a resume of the app lifecycle
 * issues exactly one more proxy configuration request, with the biometric lock on and off. The
 * biometric gate is held closed during that case, so a locked app stays locked the whole time. The
 * other case checks that the theme in the fixture context follows the fake system color scheme as
 * it is switched between dark and light.
 */
#include "state/app_providers.h"
#include "state/app_unlocked.h"
#include "support/spin_until.h"
#include "support/ui/test_screens.h"
#include "support/ui/ui_fixture.h"
#include "ui/root/biometric_gate.h"
#include "ui/root/ovandrel.h"
#include "ui/widgets/theme_holder.h"

#include <QTest>

using namespace testsupport;
using State = AppLifecycle::State;

namespace {

// Counts recorded requests that match this exact method, host and path string; the resume test
// compares the count before and after to see one new fetch.
int configurationRequests(const UiFixture& f)
{
    return int(f.core.controller.requests.count(QStringLiteral("GET c1 /proxy/config")));
}

} // namespace

class RootViewTest : public QObject {
    Q_OBJECT
private slots:
    void aResumeRefreshesTheProxyConfigurationLockedOrNot_data()
    {
        QTest::addColumn<bool>("lockOn");
        QTest::newRow("unlocked") << false;
        QTest::newRow("locked") << true;
    }
    void aResumeRefreshesTheProxyConfigurationLockedOrNot()
    {
        QFETCH(bool, lockOn);
        UiFixture f;
        TestScreens screens;
        QVERIFY(f.connectProxy(proxyConfigurationJson({ "s1" }, { "vouchers:read" })));
        runTask(f.core.settings->setBiometricLock(lockOn));
        // The check never answers: the app stays locked throughout.
        f.biometrics->gate.close();
        auto* root = new Ovandrel(*f.frame(), screens.factory());
        f.frame()->setContent(root);
        // Waits for the gate's first check to finish; with the lock on and the gate closed it ends
        // locked, so isUnlocked must equal !lockOn.
        QVERIFY(spinUntil([&] { return !root->gate()->isLoading(); }));
        QCOMPARE(root->gate()->isUnlocked(), !lockOn);

        const int before = configurationRequests(f);
        f.core.lifecycle->report(State::paused);
        f.core.lifecycle->report(State::resumed);
        QVERIFY(spinUntil([&] { return configurationRequests(f) == before + 1; }));
        // The appUnlocked provider must agree with the gate after the resume, so the refresh did
        // not depend on unlocking.
        QCOMPARE(f.registry.read(appUnlockedProvider)->value(), !lockOn);
        f.biometrics->gate.open();
    }

    void theThemeFollowsTheSystemSetting()
    {
        UiFixture f;
        TestScreens screens;
        f.colorScheme->dark = true;
        auto* root = new Ovandrel(*f.frame(), screens.factory());
        f.frame()->setContent(root);
        QVERIFY(f.context().theme().theme().isDark);
        f.colorScheme->setDark(false);
        QVERIFY(!f.context().theme().theme().isDark);
        f.colorScheme->setDark(true);
        QVERIFY(f.context().theme().theme().isDark);
    }
};

QTEST_MAIN(RootViewTest)
#include "tst_root_view.moc"
