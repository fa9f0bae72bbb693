/*
 * Tests afterFirstPaint, which arranges for a callback on a window to run once, from the event
 * loop, after that window has painted. PaintedChild covers the whole window and counts its paints,
 * so the callback can record how many paints it saw. The other tests show that paints of a
 * different window never trigger the callback, and that deleting the window before it paints means
 * the callback never runs.
 */
#include "main/after_first_paint.h"

#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace {

// A child that covers its window and notes when it was painted.
class PaintedChild : public QWidget {
public:
    explicit PaintedChild(QWidget* parent)
        : QWidget(parent)
    {
        // The child fills its whole rect itself, so Qt need not clear the background before each
        // paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Read by the callback to prove it ran after at least one paint.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        ++paints;
    }
};

} // namespace

class AfterFirstPaintTest : public QObject {
    Q_OBJECT
private slots:
    void runsOnceFromTheLoopAfterTheFirstPaintOfTheWindow()
    {
        QWidget window;
        window.resize(200, 100);
        auto* child = new PaintedChild(&window);
        child->resize(window.size());
        int runs = 0;
        int paintsSeen = -1;
        afterFirstPaint(&window, [&] {
            ++runs;
            paintsSeen = child->paints;
        });
        window.show();
        // show() alone does not run the callback; it waits for a paint delivered through the event
        // loop.
        QCOMPARE(runs, 0);
        QVERIFY(QTest::qWaitFor([&] { return runs > 0; }, 5000));
        // After the paint, not inside it.
        QVERIFY(paintsSeen >= 1);
        // Forces a second paint. The following processEvents lets any further queued call run, so
        // a count still at 1 proves the callback runs only once.
        child->update();
        QVERIFY(QTest::qWaitFor([&] { return child->paints >= 2; }, 5000));
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
    }

    void anotherWindowsPaintDoesNotCount()
    {
        QWidget watched;
        QWidget other;
        other.resize(100, 100);
        bool ran = false;
        afterFirstPaint(&watched, [&] { ran = true; });
        other.show();
        // The other window is exposed and the loop has run, while the watched window has never
        // been shown, so nothing may fire yet.
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QCoreApplication::processEvents();
        QVERIFY(!ran);
        watched.resize(100, 100);
        watched.show();
        QVERIFY(QTest::qWaitFor([&] { return ran; }, 5000));
    }

    void aWindowGoneBeforeItsPaintRunsNothing()
    {
        bool ran = false;
        auto* window = new QWidget;
        window->resize(100, 100);
        afterFirstPaint(window, [&] { ran = true; });
        window->show();
        // The window is deleted before any event loop pass could paint it. The later window then
        // gives the loop real paints, and qWait(50) lets anything queued run, so a callback bound
        // to the deleted window must stay silent.
        delete window;
        QWidget later;
        later.resize(100, 100);
        later.show();
        QVERIFY(QTest::qWaitForWindowExposed(&later));
        QTest::qWait(50);
        QVERIFY(!ran);
    }
};

// Unlike the label tests, this one needs a full QApplication because it uses widgets.
QTEST_MAIN(AfterFirstPaintTest)
#include "tst_after_first_paint.moc"
