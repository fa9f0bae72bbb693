#pragma once

// Drives screens over the real application controller and the core's fakes: the controller
// fixture's deferred fake controller, stores, history, vault and timers, a registry whose
// entries are those fakes, and a host window with the application frame. State comes from real
// operations; an operation is held "in progress" with the fakes' holds and gates and released
// by the test, never by sleeping.

#include "l10n/localization_scope.h"
#include "state/registry.h"
#include "support/app_controller_fixture.h"
#include "support/fake_biometrics.h"
#include "support/fake_clipboard.h"
#include "support/fake_key_value_store.h"
#include "support/fake_save_dialog.h"
#include "support/fake_share_service.h"
#include "support/fake_system_seams.h"
#include "support/fake_timers.h"
#include "support/fake_url_launcher.h"
#include "support/windows_store_rig.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/toaster.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QSize>
#include <QStringList>

#include <chrono>
#include <memory>

namespace testsupport {

class UiFixture {
public:
    // The frame exists at once; show() puts the window on the (offscreen) screen.
    explicit UiFixture(std::chrono::milliseconds toastDuration = Toaster::defaultDuration);
    // Over the given vault (a real one over a fake service), for the controller and the screens.
    explicit UiFixture(
        std::shared_ptr<CloudVault> vault, std::chrono::milliseconds toastDuration = Toaster::defaultDuration);
    ~UiFixture();

    AppControllerFixture core;
    Registry registry;
    std::shared_ptr<FakeBiometrics> biometrics = std::make_shared<FakeBiometrics>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeUrlLauncher> urlLauncher = std::make_shared<FakeUrlLauncher>();
    // Exports and shares ask these instead of the system's dialog and sheet.
    std::shared_ptr<FakeSaveDialog> saveDialog = std::make_shared<FakeSaveDialog>();
    std::shared_ptr<FakeShareService> shareService = std::make_shared<FakeShareService>();
    // The storage switch's store, over fakes and a temporary folder.
    std::shared_ptr<WindowsStoreRig> windowsStore = std::make_shared<WindowsStoreRig>();
    // The system settings the root view follows.
    std::shared_ptr<FakeLockClock> lockClock = std::make_shared<FakeLockClock>();
    std::shared_ptr<FakeColorScheme> colorScheme = std::make_shared<FakeColorScheme>();
    std::shared_ptr<FakeMotionPreference> motion = std::make_shared<FakeMotionPreference>();
    std::shared_ptr<FakeSystemLocales> systemLocales = std::make_shared<FakeSystemLocales>();
    // The MCP server's settings, token included, instead of the machine's secure store. The
    // controller loads them on its first read, so a test seeds them before it opens a view.
    std::shared_ptr<FakeKeyValueStore> mcpValues = std::make_shared<FakeKeyValueStore>();
    LocalizationScope localization;
    // The views' timers (UiContext::timers), ticked by hand.
    FakeTimers viewTimers;

    QMainWindow* window() const { return m_window.get(); }
    AppFrame* frame() const { return m_frame; }
    UiContext& context() const { return m_frame->context(); }
    AppController& app() const { return *core.app; }
    const AppState& state() const { return core.state(); }

    // Shows the window at the size and waits until it is exposed; false when it never was.
    bool show(QSize size = QSize(1180, 820));

    // Connected to the plain controller "c1" with these sites, the first one selected; it lists
    // `vouchers` (ids as voucher_replies.h writes them). True when the home screen is reached.
    bool connectPlain(const QStringList& sites = { QStringLiteral("a") }, const QStringList& vouchers = {});
    // Connected through the voucher proxy "c1" that publishes this configuration (its granted
    // sites are the controller's sites). True when the home screen is reached.
    bool connectProxy(const QByteArray& configurationJson);
    // Writes the profiles to the profile store, the first one selected.
    void storeProfiles(const QList<Profile>& profiles);
    void loadProfiles();
    // A new profile's set-up from the connect screen.
    void startSetup();

private:
    std::unique_ptr<QMainWindow> m_window;
    AppFrame* m_frame = nullptr;
};

} // namespace testsupport
