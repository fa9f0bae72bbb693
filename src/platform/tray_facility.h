#pragma once

#include <QList>
#include <QString>

// One entry of the tray's context menu: an item with its key and label, or a separator.
struct TrayMenuItem {
    QString key;
    QString label;
    bool separator = false;

    static TrayMenuItem item(QString key, QString label) { return { std::move(key), std::move(label), false }; }
    static TrayMenuItem divider() { return { {}, {}, true }; }
    bool operator==(const TrayMenuItem&) const = default;
};

enum class TrayPointerEvent { leftPress, leftRelease, rightPress, rightRelease };

// Receives what the user does with the tray icon and its menu.
class TrayListener {
public:
    virtual ~TrayListener() = default;
    virtual void onTrayPointer(TrayPointerEvent event) = 0;
    virtual void onTrayMenuItem(const QString& key) = 0;
};

// The system tray: one icon with a tool tip and a context menu.
class TrayFacility {
public:
    virtual ~TrayFacility() = default;

    // Whether the desktop has a tray to show the icon in; it may come and go while the app runs.
    virtual bool isAvailable() const = 0;

    virtual void addListener(TrayListener* listener) = 0;
    virtual void removeListener(TrayListener* listener) = 0;
    // assetPath is relative to the application's assets, such as "assets/tray/tray_icon.ico".
    virtual void setIcon(const QString& assetPath) = 0;
    virtual void setToolTip(const QString& text) = 0;
    virtual void setContextMenu(const QList<TrayMenuItem>& items) = 0;
    virtual void popUpContextMenu() = 0;
    // Removes the icon from the tray.
    virtual void destroy() = 0;
};
