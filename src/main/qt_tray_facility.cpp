/*
 * Puts the tray icon and its menu behind the tray facility interface. The icon is created on first
 * use, and its clicks and the menu's items go to one registered listener. The menu opens only when
 * popUpContextMenu asks. destroy, also run on destruction, hides and drops both.
 */
#include "main/qt_tray_facility.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QIcon>

QString applicationAssetPath(const QString& assetPath)
{
    // Example: asset "tray/icon.png" with the executable in /opt/app/bin gives
    // /opt/app/bin/data/tray/icon.png.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("data/") + assetPath);
}

QtTrayFacility::QtTrayFacility() = default;

QtTrayFacility::~QtTrayFacility()
{
    destroy();
}

QSystemTrayIcon& QtTrayFacility::ensureIcon()
{
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        connect(m_icon.get(), &QSystemTrayIcon::activated, this, &QtTrayFacility::onActivated);
    }
    return *m_icon;
}

bool QtTrayFacility::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayFacility::addListener(TrayListener* listener)
{
    // Only one listener is kept: a second call replaces the first.
    m_listener = listener;
}

void QtTrayFacility::removeListener(TrayListener* listener)
{
    // A listener other than the current one is ignored, so a stale removal cannot detach its
    // successor.
    if (m_listener == listener)
        m_listener = nullptr;
}

void QtTrayFacility::setIcon(const QString& assetPath)
{
    QSystemTrayIcon& icon = ensureIcon();
    icon.setIcon(QIcon(applicationAssetPath(assetPath)));
    // Setting an icon is what makes it visible; setting a tooltip or a menu alone creates the icon
    // but does not show it.
    icon.show();
}

void QtTrayFacility::setToolTip(const QString& text)
{
    ensureIcon().setToolTip(text);
}

void QtTrayFacility::setContextMenu(const QList<TrayMenuItem>& items)
{
    auto menu = std::make_unique<QMenu>();
    for (const TrayMenuItem& item : items) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        // Plain text: "&" would otherwise mark a shortcut letter.
        QAction* action = menu->addAction(QString(item.label).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setObjectName(item.key);
        // The key is copied into the lambda, so the action still reports it after the items list
        // is gone.
        const QString key = item.key;
        connect(action, &QAction::triggered, this, [this, key] {
            if (m_listener)
                m_listener->onTrayMenuItem(key);
        });
    }
    // Not attached to the icon: Qt would then open it by itself as well as on the listener's request.
    ensureIcon();
    m_menu = std::move(menu);
}

void QtTrayFacility::popUpContextMenu()
{
    if (m_menu)
        m_menu->popup(QCursor::pos());
}

void QtTrayFacility::destroy()
{
    if (m_icon) {
        m_icon->hide();
        m_icon.reset();
    }
    m_menu.reset();
}

void QtTrayFacility::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (!m_listener)
        return;
    if (reason == QSystemTrayIcon::Trigger)
        m_listener->onTrayPointer(TrayPointerEvent::leftPress);
    else if (reason == QSystemTrayIcon::Context)
        m_listener->onTrayPointer(TrayPointerEvent::rightPress);
}
