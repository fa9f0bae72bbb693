#pragma once

#include <QObject>

// Tells the lock gate of a change of the stored app lock flag in this run, so the change counts at
// once rather than at the next start. Only the settings announce, after the change is stored.
class AppLockSwitch : public QObject {
    Q_OBJECT
public:
    explicit AppLockSwitch(QObject* parent = nullptr);

    void announce(bool enabled);

signals:
    void switched(bool enabled);
};
