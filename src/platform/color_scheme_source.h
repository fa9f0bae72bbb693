#pragma once

#include <QObject>

// The system's light or dark setting for applications. Qt 6.4 has no colour-scheme API, so each
// platform reads its own setting; tests set it by hand.
class ColorSchemeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isDark() const = 0;

signals:
    // The setting changed; isDark() holds the new value.
    void changed();
};
