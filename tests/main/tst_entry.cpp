#include "main/entry.h"
#include "main/main_window.h"
#include "state/registry.h"

#include <QApplication>
#include <QTest>

class EntryTest : public QObject {
    Q_OBJECT
private slots:
    void entryPointOpensTheWindowAndCreatesTheRegistry()
    {
        QCOMPARE(tessevo_main(0, nullptr), 0);
        MainWindow* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* main = qobject_cast<MainWindow*>(widget))
                window = main;
        }
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Tessevo for UniFi"));
        QCOMPARE(window->size(), QSize(1180, 820));
        window->resize(300, 200);
        QCOMPARE(window->size(), QSize(720, 560));
        QCOMPARE(QCoreApplication::instance()->findChildren<Registry*>(Qt::FindDirectChildrenOnly).size(), 1);
        window->close();
    }
};

QTEST_MAIN(EntryTest)
#include "tst_entry.moc"
