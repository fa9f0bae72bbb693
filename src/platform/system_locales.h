#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

// The system's preferred interface languages, most wanted first, and the news that they changed.
class SystemLocales : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Language tags ("de-CH").
    virtual QStringList uiLanguages() const = 0;

signals:
    void changed();
};

// The operating system's list (QLocale::system()), announced again on every locale-change event
// the application object receives.
std::shared_ptr<SystemLocales> createSystemLocales();
