#pragma once

#include "l10n/app_localizations.h"
#include "platform/host_window.h"
#include "platform/menu_bar_service.h"
#include "platform/tray_facility.h"

#include <functional>
#include <memory>
#include <optional>

// The tray icon with its menu, and the tray mode over the host window. The icon stays once
// the service was initialised; the mode decides only whether closing the window hides it,
// and only while the desktop has a tray: without one, closing ends the app as with the mode off.
// The menu speaks the operating system's language, not the one chosen in the application,
// since it belongs to the desktop.
class DesktopTrayService : public MenuBarService, private TrayListener {
public:
    using WindowSource = std::function<std::shared_ptr<HostWindow>()>;
    using TextSource = std::function<AppLocalizations()>;

    static constexpr char iconAsset[] = "assets/tray/tray_icon.ico";
    static constexpr char showHideKey[] = "show_hide";
    static constexpr char quitKey[] = "quit";

    // windowSource is asked at the first use of the window and gives none while there is no
    // window; texts gives the catalogue of the system's language.
    DesktopTrayService(WindowSource windowSource, std::shared_ptr<TrayFacility> tray, TextSource texts);
    ~DesktopTrayService() override;

    QCoro::Task<> init(bool enabled) override;
    QCoro::Task<> setEnabled(bool enabled) override;

    bool trayMode() const { return m_trayMode; }

private:
    void onTrayPointer(TrayPointerEvent event) override;
    void onTrayMenuItem(const QString& key) override;

    HostWindow& hostWindow();
    void ensureTray();
    void showWindow();
    void toggleWindow();
    void destroyTray();
    bool onCloseRequest();

    WindowSource m_windowSource;
    std::shared_ptr<TrayFacility> m_tray;
    TextSource m_texts;
    std::shared_ptr<HostWindow> m_hostWindow;
    std::optional<int> m_closeListener;
    bool m_trayBuilt = false;
    bool m_initialized = false;
    bool m_trayMode = false;
};
