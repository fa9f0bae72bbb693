/*
 * Tests LiveDriver, which finds widgets in a live window by object name, painted item key or shown
 * text and acts on them through a PointerInput. Each action or skip is recorded as a line in
 * notes. Stage shows a bare window and by default gives the driver a FakePointer that only records
 * gestures. Built with false, Stage gives the driver a null pointer, so the driver uses its
 * default pointer, which sends real clicks through the window. TwoItems implements KeyedItems so
 * that its painted items count as keys. PaintCounter shows whether settle waited for a repaint.
 */
#include "game_loop/live_driver.h"
#include "support/run_task.h"
#include "support/ui/ui_fixture.h"
#include "ui/widgets/keyed_items.h"
#include "ui/widgets/navigator.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace game_loop;
using namespace std::chrono_literals;
using testsupport::runTask;

namespace {

struct Gesture {
    // One of "down", "move" or "up".
    QString kind;
    int pointer;
    // In the driver window's coordinates, as the tests compare positions computed from window
    // geometry.
    QPointF at;
    // Zero for down and up.
    QPointF delta;
};

// Records each call in order instead of delivering any event.
class FakePointer : public PointerInput {
public:
    QList<Gesture> gestures;
    void down(int pointer, QPointF at) override { gestures.append({ "down", pointer, at, {} }); }
    void move(int pointer, QPointF at, QPointF delta) override { gestures.append({ "move", pointer, at, delta }); }
    void up(int pointer, QPointF at) override { gestures.append({ "up", pointer, at, {} }); }
    // The pointer id of each down in order; every tap or drag starts with one down.
    QList<int> downs() const
    {
        QList<int> ids;
        for (const Gesture& g : gestures) {
            if (g.kind == "down")
                ids.append(g.pointer);
        }
        return ids;
    }
};

// A bare window of 400 × 300 with widgets placed by hand.
struct Stage {
    QWidget window;
    std::shared_ptr<FakePointer> pointer = std::make_shared<FakePointer>();
    std::shared_ptr<LiveDriver> driver;

    explicit Stage(bool fakePointer = true)
    {
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A null pointer is passed when fakePointer is false.
        driver = std::make_shared<LiveDriver>(&window, fakePointer ? pointer : nullptr);
        driver->settlePause = 0ms;
    }

    // The key is the object name; geometry is relative to the parent, which defaults to the
    // window.
    QWidget* place(const QString& key, QRect geometry, QWidget* parent = nullptr)
    {
        auto* widget = new QPushButton(parent ? parent : &window);
        widget->setObjectName(key);
        widget->setGeometry(geometry);
        widget->show();
        return widget;
    }
};

// Paints two items side by side.
class TwoItems : public QWidget, public KeyedItems {
public:
    using QWidget::QWidget;
    QStringList itemKeys() const override { return { "item-a", "item-b" }; }
    // Splits the widget into equal halves: at a width of 200, item-a spans x 0–99 and item-b spans
    // x 100–199. An unknown key gives nullopt.
    std::optional<QRect> itemRect(const QString& key) const override
    {
        const qsizetype at = itemKeys().indexOf(key);
        if (at < 0)
            return std::nullopt;
        return QRect(int(at) * width() / 2, 0, width() / 2, height());
    }
};

class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    // Paints nothing and only counts.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

class LiveDriverTest : public QObject {
    Q_OBJECT
private slots:
    void theLastOfTwoEqualKeysIsTappedAndIdsCountUp()
    {
        Stage s;
        // Two widgets share the key "row"; the second lies inside group, which starts at y 100.
        s.place("row", QRect(10, 10, 100, 20));
        auto* group = new QWidget(&s.window);
        group->setGeometry(0, 100, 400, 100);
        group->show();
        s.place("row", QRect(10, 10, 100, 20), group);
        QVERIFY(runTask(s.driver->tap("row")));
        // The later widget is chosen: centre x 10 + 50 = 60, and y 100 + 10 + 10 = 120.
        QCOMPARE(s.pointer->gestures.first().at, QPointF(60, 120));
        QVERIFY(runTask(s.driver->tap("row")));
        s.place("count-slider", QRect(50, 250, 300, 20));
        QVERIFY(runTask(s.driver->dragHorizontal()));
        QVERIFY(runTask(s.driver->tap("row")));
        // Every gesture takes a new pointer id, drags included, so four actions use ids 1 to 4 and
        // leave nextPointer at 5.
        QCOMPARE(s.pointer->downs(), (QList<int> { 1, 2, 3, 4 }));
        QCOMPARE(s.driver->nextPointer, 5);
        QCOMPARE(s.driver->notes, (QStringList { "tap row", "tap row", "drag count-slider", "tap row" }));
    }

    void aDragMovesFromTheCentreByAThirdOfTheWidth()
    {
        Stage s;
        // The slider spans x 50–350 and y 100–120, so its centre is (200, 110).
        s.place("count-slider", QRect(50, 100, 300, 20));
        QVERIFY(runTask(s.driver->dragHorizontal()));
        const QList<Gesture>& g = s.pointer->gestures;
        QCOMPARE(g.size(), 8);
        QCOMPARE(g.first().kind, "down");
        QCOMPARE(g.first().at, QPointF(200, 110));
        QCOMPARE(g.last().kind, "up");
        QCOMPARE(g.last().at, QPointF(305, 110));
        // Six moves of 17.5 each; delta is the total from the down point, not the step. It ends at
        // 105 px, so the up lands at 200 + 105 = 305.
        const QList<double> deltas { 17.5, 35, 52.5, 70, 87.5, 105 };
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(g.at(i + 1).kind, "move");
            QCOMPARE(g.at(i + 1).pointer, 1);
            QVERIFY(qFuzzyCompare(g.at(i + 1).delta.x(), deltas.at(i)));
            QCOMPARE(g.at(i + 1).delta.y(), 0);
            QVERIFY(qFuzzyCompare(g.at(i + 1).at.x(), 200 + deltas.at(i)));
        }
    }

    void aLateControlIsTappedOnTheFirstAttempt()
    {
        Stage s;
        // The widget appears only after 400 ms, so tap has to keep looking until then; one down
        // and no skip note show it found the widget on the first attempt.
        QTimer::singleShot(400, &s.window, [&] { s.place("late", QRect(0, 0, 40, 20)); });
        QVERIFY(runTask(s.driver->tap("late")));
        QCOMPARE(s.pointer->downs().size(), 1);
        QCOMPARE(s.driver->notes, QStringList { "tap late" });
    }

    void theSkipNoteListsUpToTwelveKeys_data()
    {
        QTest::addColumn<int>("keys");
        QTest::addColumn<QString>("note");
        QTest::newRow("none") << 0 << "skip tap absent — on screen: ";
        QTest::newRow("three") << 3 << "skip tap absent — on screen: k0, k1, k2";
        QTest::newRow("thirteen") << 13
                                  << "skip tap absent — on screen: k0, k1, k2, k3, k4, k5, k6, k7, k8, k9, k10, k11";
    }
    void theSkipNoteListsUpToTwelveKeys()
    {
        QFETCH(int, keys);
        QFETCH(QString, note);
        Stage s;
        for (int i = 0; i < keys; ++i)
            s.place(QStringLiteral("k%1").arg(i), QRect(i * 20, 0, 20, 20));
        // Hidden ones are not on screen.
        s.place("hidden", QRect(0, 50, 20, 20))->hide();
        // With a wait of 0 ms the call gives up at once and writes a single note.
        QVERIFY(!runTask(s.driver->tapIfPresent("absent", 0ms)));
        QCOMPARE(s.driver->notes, QStringList { note });
        QVERIFY(s.pointer->gestures.isEmpty());
    }

    void aCentreOffScreenIsTriedThreeTimes()
    {
        Stage s;
        // The centre (500, 110) lies right of the 400-wide window.
        s.place("far", QRect(480, 100, 40, 20));
        QVERIFY(!runTask(s.driver->tap("far", 5s)));
        const QString off = "skip tap far (off screen at QPointF(500,110))";
        // Three off-screen notes, then the final skip note, which still lists "far" as a key on
        // screen.
        QCOMPARE(s.driver->notes, (QStringList { off, off, off, "skip tap far — on screen: far" }));
        QVERIFY(s.pointer->gestures.isEmpty());
    }

    void aCentreOnTheEdgeIsOnScreen()
    {
        Stage s;
        // Its centre falls exactly on the window's corner (400, 300).
        s.place("edge", QRect(380, 290, 40, 20));
        QVERIFY(runTask(s.driver->tap("edge")));
        // That point counts as on screen, so both edges are inclusive.
        QCOMPARE(s.pointer->gestures.first().at, QPointF(400, 300));
    }

    void aControlGoneBeforeTheTapLeavesOnlyTheSkip()
    {
        Stage s;
        QWidget* flicker = s.place("flicker", QRect(0, 0, 40, 20));
        int runs = 0;
        // Found by every wait, gone by every tap.
        const Finder finder = [&]() -> std::optional<LiveNode> {
            // Odd-numbered calls find nothing, so each attempt's search succeeds and its tap-time
            // look fails.
            if (runs++ % 2 == 1)
                return std::nullopt;
            return LiveNode { flicker, std::nullopt };
        };
        QVERIFY(!runTask(s.driver->tapWhere(finder, "tap flicker", 5s)));
        // Six calls mean three attempts with two looks each, ending in a single skip and no
        // gesture.
        QCOMPARE(runs, 6);
        QCOMPARE(s.driver->notes, QStringList { "skip tap flicker — on screen: flicker" });
        QVERIFY(s.pointer->gestures.isEmpty());
    }

    void itemsOfAPaintedViewAreTappedWhereTheyAreDrawn()
    {
        Stage s;
        auto* items = new TwoItems(&s.window);
        items->setObjectName("list");
        items->setGeometry(0, 100, 200, 40);
        items->show();
        // The widget's own key comes before the keys of its items.
        QCOMPARE(s.driver->keysOnScreen(), (QStringList { "list", "item-a", "item-b" }));
        QVERIFY(runTask(s.driver->tap("item-b")));
        // item-b's rect within the widget is (100, 0, 100, 40); with the widget at y 100, the
        // centre is (150, 120).
        QCOMPARE(s.pointer->gestures.first().at, QPointF(150, 120));
    }

    void aControlBelowTheFoldIsScrolledIntoView()
    {
        Stage s;
        auto* area = new QScrollArea(&s.window);
        area->setGeometry(0, 0, 400, 300);
        auto* content = new QWidget;
        content->resize(380, 2000);
        area->setWidget(content);
        area->show();
        // The widget sits at y 1800 inside a 2000-high content, far below the area's 300-pixel
        // view.
        s.place("deep", QRect(10, 1800, 100, 30), content);
        QVERIFY(runTask(s.driver->tap("deep")));
        // Tapping scrolled the area, and the tapped centre then lies within the window's height.
        QVERIFY(area->verticalScrollBar()->value() > 1000);
        const QPointF at = s.pointer->gestures.first().at;
        QVERIFY2(at.y() >= 0 && at.y() <= 300, qPrintable(QString::number(at.y())));
    }

    void textsAreFoundAsShown()
    {
        Stage s;
        auto* button = qobject_cast<QPushButton*>(s.place("b", QRect(0, 0, 80, 20)));
        // The doubled ampersand is shown as a single "&", so only "R&D" matches.
        button->setText("R&&D");
        auto* rich = new QLabel("<b>Bold</b>", &s.window);
        rich->show();
        auto* hidden = new QLabel("Hidden", &s.window);
        hidden->hide();
        auto* plain = new QLabel("<b>Bold</b>", &s.window);
        plain->setTextFormat(Qt::PlainText);
        plain->setObjectName("plain");
        plain->show();
        // The rich label shows "Bold", not its markup, so only the plain-text label matches the
        // markup string.
        QCOMPARE(s.driver->byText("R&D")->widget.data(), button);
        QVERIFY(!s.driver->byText("R&&D"));
        QCOMPARE(s.driver->byText("<b>Bold</b>")->widget.data(), plain);
        plain->hide();
        QVERIFY(!s.driver->byText("<b>Bold</b>"));
        QVERIFY(!s.driver->byText("Hidden"));
    }

    void theDefaultPointerClicksThroughTheWindow()
    {
        Stage s(false);
        auto* button = qobject_cast<QPushButton*>(s.place("real", QRect(20, 20, 100, 30)));
        // Counts real clicks, since Stage(false) leaves the driver on its default pointer.
        QSignalSpy clicked(button, &QPushButton::clicked);
        QVERIFY(runTask(s.driver->tap("real")));
        QCOMPARE(clicked.size(), 1);
        // A control under another gets nothing: Qt's hit-testing decides.
        auto* cover = new QWidget(&s.window);
        cover->setGeometry(0, 0, 400, 300);
        cover->show();
        // The tap still counts as done, but the cover receives the click instead of the button.
        QVERIFY(runTask(s.driver->tap("real")));
        QCOMPARE(clicked.size(), 1);
    }

    void settleEndsAfterAPaint()
    {
        Stage s;
        auto* counter = new PaintCounter(&s.window);
        counter->setGeometry(0, 0, 400, 300);
        counter->show();
        // Lets the first paints finish so that "before" is a settled count.
        QTest::qWait(50);
        const int before = counter->paints;
        // settle returns only after at least one more paint.
        runTask(s.driver->settle(0ms));
        QVERIFY(counter->paints > before);
    }

    void backPopsOnlyAnOpenPage()
    {
        testsupport::UiFixture f;
        QVERIFY(f.show());
        auto driver = std::make_shared<LiveDriver>(f.window(), std::make_shared<FakePointer>());
        driver->settlePause = 0ms;
        int rootBacks = 0;
        Navigator& navigator = f.context().navigator();
        navigator.setRootBackHandler([&] { ++rootBacks; });
        // Nothing is pushed yet, so back only notes a skip and leaves the root back handler alone.
        runTask(driver->back());
        QCOMPARE(driver->notes, QStringList { "skip back (nothing to pop)" });
        QCOMPARE(rootBacks, 0);

        auto* page = new DialogPage(new QLabel("page"));
        navigator.push(page);
        // Tracks the page in case closing it deletes it.
        const QPointer<DialogPage> open(page);
        runTask(driver->back());
        QCOMPARE(driver->notes.last(), "back");
        QVERIFY(!open || open->isClosing());
        QCOMPARE(rootBacks, 0);
        // Clears the handler, whose lambda refers to a local of this test.
        navigator.setRootBackHandler({});
    }

    void dismissPrefersOkAndGoesBackWithoutADialog()
    {
        Stage s;
        auto* cancel = qobject_cast<QPushButton*>(s.place("c", QRect(0, 0, 80, 20)));
        cancel->setText("Cancel");
        auto* ok = qobject_cast<QPushButton*>(s.place("o", QRect(100, 0, 80, 20)));
        ok->setText("OK");
        runTask(s.driver->dismissDialog(1s));
        QCOMPARE(s.driver->notes, QStringList { "dismiss dialog" });
        // OK is tapped although Cancel also exists; OK's centre is (140, 10).
        QCOMPARE(s.pointer->gestures.first().at, QPointF(140, 10));

        ok->hide();
        cancel->hide();
        runTask(s.driver->dismissDialog(0ms));
        // With neither button shown, dismiss notes that no dialog exists and then tries back,
        // which finds nothing to pop.
        QCOMPARE(s.driver->notes.mid(1), (QStringList { "no dialog to dismiss", "skip back (nothing to pop)" }));
    }
};

QTEST_MAIN(LiveDriverTest)
#include "tst_live_driver.moc"
