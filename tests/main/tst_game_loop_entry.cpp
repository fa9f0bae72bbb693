#include "main/entry.h"

#include <QTest>

// The scenario entry needs widgets: in a process without a QApplication it refuses, and starts
// nothing.
class GameLoopEntryTest : public QObject {
    Q_OBJECT
private slots:
    void withoutAWidgetApplicationItRefuses()
    {
        QCOMPARE(tessevo_game_loop(nullptr), 1);
        const TessevoGameLoopHost host { nullptr, nullptr, nullptr };
        QCOMPARE(tessevo_game_loop(&host), 1);
        QTest::qWait(50);
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("tst_main_game_loop_entry"));
    }
};

QTEST_GUILESS_MAIN(GameLoopEntryTest)
#include "tst_game_loop_entry.moc"
