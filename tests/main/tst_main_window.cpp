/*
 * Shows the main window centred and checks its title, its 1180 × 820 opening size, its 720 × 560
 * minimum and that it is visible.
 */
#include "main/main_window.h"

#include <QApplication>
#include <QTest>

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithTitleAndSizes()
    {
        MainWindow window;
        window.showCentred();
        QCOMPARE(window.windowTitle(), QStringLiteral("Tessevo for UniFi"));
        QCOMPARE(window.size(), QSize(1180, 820));
        QCOMPARE(window.minimumSize(), QSize(720, 560));
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
