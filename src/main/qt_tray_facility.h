#pragma once

#include "platform/tray_facility.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

// The system tray through Qt. Qt reports a click once (left: Trigger, right: Context), so
// a click is passed on as a press; releases are not reported.
class QtTrayFacility : public QObject, public TrayFacility {
    Q_OBJECT
public:
    QtTrayFacility();
    ~QtTrayFacility() override;

    bool isAvailable() const override;
    void addListener(TrayListener* listener) override;
    void removeListener(TrayListener* listener) override;
    void setIcon(const QString& assetPath) override;
    void setToolTip(const QString& text) override;
    void setContextMenu(const QList<TrayMenuItem>& items) override;
    void popUpContextMenu() override;
    void destroy() override;

    // For tests: the menu as built, or null.
    QMenu* menu() const { return m_menu.get(); }
    QSystemTrayIcon* icon() const { return m_icon.get(); }

private:
    QSystemTrayIcon& ensureIcon();
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    TrayListener* m_listener = nullptr;
};

// The application's asset file: assets travel in the data folder beside the executable.
QString applicationAssetPath(const QString& assetPath);
