/*
 * Checks that SystemLocales reports at least one UI language. It must emit changed only for a
 * LocaleChange event sent to the application instance, and not for the same event sent to another
 * object.
 */
#include "platform/system_locales.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>
#include <QTest>

class SystemLocalesTest : public QObject {
    Q_OBJECT
private slots:
    void onlyTheApplicationsLocaleChangeIsNews()
    {
        std::shared_ptr<SystemLocales> locales = createSystemLocales();
        QVERIFY(!locales->uiLanguages().isEmpty());
        QSignalSpy changed(locales.get(), &SystemLocales::changed);
        QObject other;
        QEvent event(QEvent::LocaleChange);
        QCoreApplication::sendEvent(&other, &event);
        QCOMPARE(changed.size(), 0);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
        QCOMPARE(changed.size(), 1);
    }
};

QTEST_MAIN(SystemLocalesTest)
#include "tst_system_locales.moc"
