#pragma once

#include <QObject>

// Whether the lock gate has been passed in this run; false until it is.
class AppUnlocked : public QObject {
    Q_OBJECT
public:
    explicit AppUnlocked(QObject* parent = nullptr);

    bool value() const { return m_value; }
    // Announces only real changes.
    void set(bool value);

signals:
    void changed(bool value);

private:
    bool m_value = false;
};
