/*
 * Implements SystemLocales over QLocale::system(). The application object's events are watched,
 * and each locale-change event it receives is emitted again as changed(), after which readers call
 * uiLanguages() for the new list.
 */
#include "platform/system_locales.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>

namespace {

class QtSystemLocales : public SystemLocales {
public:
    QtSystemLocales()
    {
        // Without an application object no filter is installed, so changed() never fires.
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
    }

    QStringList uiLanguages() const override { return QLocale::system().uiLanguages(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Widgets get locale-change events of their own; only the application's means the system.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
            emit changed();
        // Returning false lets every event go on to its target unchanged.
        return false;
    }
};

} // namespace

std::shared_ptr<SystemLocales> createSystemLocales()
{
    return std::make_shared<QtSystemLocales>();
}
