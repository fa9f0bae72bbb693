/*
 * Keeps a tray icon with a show/hide and quit menu, and decides whether closing the host window
 * hides it instead. The first init registers a close listener on the host window and builds the
 * tray; init and setEnabled then record the mode and bring the window forward. Tray clicks and
 * menu choices come back through the private TrayListener methods. The host window is fetched
 * lazily and cached, and the destructor detaches from both the window and the tray.
 */
#include "platform/desktop_tray_service.h"

DesktopTrayService::DesktopTrayService(WindowSource windowSource, std::shared_ptr<TrayFacility> tray, TextSource texts)
    : m_windowSource(std::move(windowSource))
    , m_tray(std::move(tray))
    , m_texts(std::move(texts))
{
}

DesktopTrayService::~DesktopTrayService()
{
    // The window and the tray may outlive the service: leave no listener pointing at it.
    if (m_hostWindow && m_closeListener)
        m_hostWindow->removeCloseListener(*m_closeListener);
    if (m_trayBuilt)
        m_tray->removeListener(this);
}

QCoro::Task<> DesktopTrayService::init(bool enabled)
{
    if (!m_initialized) {
        HostWindow& window = hostWindow();
        // The listener captures this, which is why the destructor and destroyTray remove it;
        // returning true from onCloseRequest cancels the close.
        m_closeListener = window.addCloseListener([this] { return onCloseRequest(); });
        ensureTray();
        m_initialized = true;
    }
    // Runs on every init call, so the mode and the shown window follow the stored setting even
    // when the tray was already built.
    co_await setEnabled(enabled);
}

QCoro::Task<> DesktopTrayService::setEnabled(bool enabled)
{
    m_trayMode = enabled;
    ensureTray();
    // Switching the mode either way also restores, shows and focuses the window.
    showWindow();
    co_return;
}

HostWindow& DesktopTrayService::hostWindow()
{
    if (!m_hostWindow) {
        // A null answer throws and is not cached, so the source is asked again next time; once a
        // window is found it is kept.
        m_hostWindow = m_windowSource();
        if (!m_hostWindow)
            throw HostWindowMissing();
    }
    return *m_hostWindow;
}

void DesktopTrayService::ensureTray()
{
    // Guards against adding this listener twice; destroyTray clears the flag, so a later
    // ensureTray builds the tray again.
    if (m_trayBuilt)
        return;
    m_tray->addListener(this);
    const AppLocalizations texts = m_texts();
    m_tray->setIcon(QLatin1String(iconAsset));
    m_tray->setToolTip(texts.trayTooltip());
    // The keys here must match the ones onTrayMenuItem compares against.
    m_tray->setContextMenu({
        TrayMenuItem::item(QLatin1String(showHideKey), texts.trayShowHide()),
        TrayMenuItem::divider(),
        TrayMenuItem::item(QLatin1String(quitKey), texts.trayQuit()),
    });
    m_trayBuilt = true;
}

void DesktopTrayService::showWindow()
{
    HostWindow& window = hostWindow();
    if (window.isMinimized())
        window.restore();
    window.show();
    window.focus();
}

void DesktopTrayService::toggleWindow()
{
    HostWindow& window = hostWindow();
    // Hides only a window that is both visible and focused; one that is visible but behind others
    // is brought forward instead.
    if (window.isVisible() && window.isFocused())
        window.hide();
    else
        showWindow();
}

void DesktopTrayService::destroyTray()
{
    if (!m_trayBuilt)
        return;
    if (m_closeListener) {
        hostWindow().removeCloseListener(*m_closeListener);
        m_closeListener.reset();
    }
    m_tray->removeListener(this);
    m_tray->destroy();
    m_trayBuilt = false;
}

bool DesktopTrayService::onCloseRequest()
{
    // Hidden without a tray, the app would go on with no window and no icon to bring it back.
    if (!m_trayMode || !m_tray->isAvailable())
        return false;
    // Hiding and returning true keeps the app running with only the tray icon to bring it back.
    hostWindow().hide();
    return true;
}

void DesktopTrayService::onTrayPointer(TrayPointerEvent event)
{
    switch (event) {
    case TrayPointerEvent::leftPress:
        showWindow();
        break;
    // Releases are ignored below, so each click acts once, on the press.
    case TrayPointerEvent::rightPress:
        m_tray->popUpContextMenu();
        break;
    case TrayPointerEvent::leftRelease:
    case TrayPointerEvent::rightRelease:
        break;
    }
}

void DesktopTrayService::onTrayMenuItem(const QString& key)
{
    if (key == QLatin1String(showHideKey)) {
        toggleWindow();
    } else if (key == QLatin1String(quitKey)) {
        // Removes the close listener first, so the close below cannot be turned into a hide by
        // tray mode and the app really ends.
        destroyTray();
        hostWindow().close();
    }
}
