/*
 * Checks three shared UI helpers with Qt data-driven tests: the window-size rule that picks the
 * compact workspace, the styled section label, and the web sheet that passes its address to the
 * URL launcher. Each _data slot fills a table, and the matching slot reads one row per run with
 * QFETCH. The web-sheet test uses a shown UiFixture and switches its fake launcher from success,
 * to a false answer, to a thrown failure.
 */
#include "support/run_task.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/shared_views.h"

#include <QTest>

using namespace testsupport;

class SharedViewsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row sits on one side of an edge: 899 against 900 wide, 1199 against 1200 wide, and 719
    // against 720 high. Only rows at least 900 wide that are under 1200 wide or under 720 high are
    // compact.
    void compactWorkspaceFollowsTheWindowSize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("compact");
        QTest::newRow("899 x 600") << QSize(899, 600) << false;
        QTest::newRow("900 x 800") << QSize(900, 800) << true;
        QTest::newRow("1199 x 900") << QSize(1199, 900) << true;
        QTest::newRow("1280 x 719") << QSize(1280, 719) << true;
        QTest::newRow("1280 x 720") << QSize(1280, 720) << false;
        QTest::newRow("1200 x 720") << QSize(1200, 720) << false;
    }
    void compactWorkspaceFollowsTheWindowSize()
    {
        QFETCH(QSize, window);
        QFETCH(bool, compact);
        QCOMPARE(compactWorkspace(window), compact);
    }

    void sectionLabelIsSmallUpperCaseAndSpaced_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("English") << "Saved controllers"
                                 << "SAVED CONTROLLERS";
        QTest::newRow("Greek loses its accents") << "Ελεγκτές δικτύου"
                                                 << "ΕΛΕΓΚΤΕΣ ΔΙΚΤΥΟΥ";
        // Because the plain-text format is checked below, the tags are shown as upper-case
        // characters rather than rendered as bold.
        QTest::newRow("markup stays text") << "<b>lobby</b>"
                                           << "<B>LOBBY</B>";
    }
    void sectionLabelIsSmallUpperCaseAndSpaced()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QWidget parent;
        KitLabel* label = sectionLabel(&parent, text);
        QCOMPARE(label->text(), shown);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->font().pixelSize(), 11);
        QCOMPARE(label->font().weight(), QFont::DemiBold);
        QCOMPARE(label->font().letterSpacingType(), QFont::AbsoluteSpacing);
        QVERIFY(qAbs(label->font().letterSpacing() - 0.6) < 1.0 / 64); // kept in 1/64 px
        QCOMPARE(label->property("tone").toString(), QStringLiteral("muted"));
        QVERIFY(label->alignment() & Qt::AlignLeft);
    }

    void showWebSheetHandsTheAddressToTheLauncher()
    {
        UiFixture f;
        QVERIFY(f.show());
        const QUrl page("https://tessevo.example/how-it-works");
        runTask(showWebSheet(f.frame()->content(), "How it works", page));
        QCOMPARE(f.urlLauncher->opened, QList<QUrl> { page });
        // A successful launch shows no sheet of its own, so the title never appears in the window.
        QVERIFY(!byText(f.window(), "How it works"));

        f.urlLauncher->answer = false; // the browser did not open: nothing to tell
        runTask(showWebSheet(f.frame()->content(), "How it works", page));
        QVERIFY(!byText(f.window(), "How it works"));

        f.urlLauncher->fail = true;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(showWebSheet(f.frame()->content(), "How it works", page)));
        // Every call reaches the launcher, the throwing one included, so three calls leave three
        // recorded addresses.
        QCOMPARE(f.urlLauncher->opened.size(), 3);
    }
};

QTEST_MAIN(SharedViewsTest)
#include "tst_shared_views.moc"
