/*
 * Drives the modal dialog through a shown UiFixture window. The open helper builds a Box through
 * showModalDialog and records the page, box and handle the builder receives, plus the Pending
 * started on the returned task. Tests check the box's centring and relayout, each way of
 * dismissing the dialog, a confirmation stacked above the box, and what happens when the window or
 * the opener goes away. A Pending's value holds an optional int that stays empty when the dialog
 * ends without an answer. A last test checks that KitProgressBar runs only while it is visible.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/widgets/confirm_alert.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_progress_bar.h"
#include "ui/widgets/modal_dialog.h"

#include <QTest>
#include <QVBoxLayout>

using namespace testsupport;

namespace {

// A box that wants `height` px at any width, at most 520 px wide, with a "pick" button that
// closes it with 7 and an "ask" button that opens a confirmation over it.
class Box : public QWidget {
public:
    // The handle is captured by value in the pick lambda, so pick closes the dialog with 7 through
    // the same handle the builder received. The ask lambda keeps its pending confirmation in
    // m_asked so a test can wait for that answer.
    Box(int height, const ModalHandle<int>& handle)
        : m_height(height)
    {
        setMaximumWidth(520);
        auto* column = new QVBoxLayout(this);
        auto* pick = new KitButton(ButtonKind::primary, this);
        pick->setObjectName("pick");
        pick->setCaption("Pick");
        QObject::connect(pick, &QPushButton::clicked, pick, [handle] { handle.close(7); });
        auto* ask = new KitButton(ButtonKind::outline, this);
        ask->setObjectName("ask");
        ask->setCaption("Ask");
        QObject::connect(ask, &QPushButton::clicked, ask,
            [this] { m_asked = start(showConfirmAlert(this, "Sure?", "Really.", "confirm-go", "Go")); });
        column->addWidget(pick);
        column->addWidget(ask);
    }
    // The geometry tests expect the box's height to follow m_height whatever width it gets, for
    // example 300 in the wide row.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return m_height; }

    // Null until ask is pressed, which is why tests check it before reading done.
    std::shared_ptr<Pending<bool>> m_asked;

private:
    int m_height;
};

// One open call leaves this behind. page and box are QPointers, so they read null once those
// widgets are deleted, and handle stays empty if the builder never ran.
struct Opened {
    std::shared_ptr<Pending<std::optional<int>>> pending;
    QPointer<ModalPage> page;
    QPointer<Box> box;
    std::optional<ModalHandle<int>> handle;
};

// The builder captures opened by reference, so it must run during showModalDialog, before open
// returns its copy; the tests read page right after opening to confirm it did. When nothing can
// open, as with a widget outside any frame, page, box and handle stay empty.
Opened open(QWidget* context, int height = 200)
{
    Opened opened;
    ModalBuilder<int> builder = [&opened, height](const ModalHandle<int>& handle) -> QWidget* {
        opened.page = qobject_cast<ModalPage*>(handle.page());
        opened.handle = handle;
        opened.box = new Box(height, handle);
        return opened.box;
    };
    opened.pending = start(showModalDialog<int>(context, builder));
    return opened;
}

} // namespace

class ModalDialogTest : public QObject {
    Q_OBJECT
private slots:
    void theBoxIsCentredWithinTheGaps_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<QRect>("box");
        // Wide row: the 520 px maximum width and the 300 px wanted height both fit, so the box is
        // centred at x = (1200 - 520) / 2 = 340 and y = (820 - 300) / 2 = 260.
        QTest::newRow("wide") << QSize(1200, 820) << 300 << QRect(340, 260, 520, 300);
        // Narrow row: neither fits, so the box is clamped to the gaps. 16 px on each side gives a
        // width of 400 - 32 = 368, and 24 px above and below gives a height of 300 - 48 = 252.
        QTest::newRow("narrow and low") << QSize(400, 300) << 600 << QRect(16, 24, 368, 252);
    }
    void theBoxIsCentredWithinTheGaps()
    {
        QFETCH(QSize, window);
        QFETCH(int, wanted);
        QFETCH(QRect, box);
        UiFixture f;
        QVERIFY(f.show(window));
        Opened opened = open(f.frame()->content(), wanted);
        QVERIFY(opened.page && opened.box);
        // The page fills the frame's page layer, so a press anywhere on it outside the box reaches
        // the page itself.
        QCOMPARE(opened.page->size(), f.frame()->pageLayer()->size());
        QCOMPARE(opened.box->geometry(), box);
        QVERIFY(byKey(f.window(), "pick"));

        // Laid out again when the window changes and when the box asks for it.
        f.window()->resize(1200, 820);
        // In the wide window the wanted height fits again. For the narrow row's 600 that means
        // (820 - 600) / 2 = 110 px down and 600 px high.
        QVERIFY(spinUntil([&] { return opened.box->geometry() == QRect(340, (820 - wanted) / 2, 520, wanted); }));
        opened.box->setMaximumWidth(400);
        // Lowering only the box's maximum width must move it as well: (1200 - 400) / 2 = 400.
        QVERIFY(spinUntil([&] { return opened.box->geometry() == QRect(400, (820 - wanted) / 2, 400, wanted); }));
    }

    void theWaysOfClosingGiveNoValueUnlessBlocked_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a press outside") << "outside";
        QTest::newRow("a press inside the box on no control") << "inside";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("a back request") << "back";
    }
    void theWaysOfClosingGiveNoValueUnlessBlocked()
    {
        QFETCH(QString, how);
        UiFixture f;
        QVERIFY(f.show());
        // Performs one closing gesture on a given dialog, so the same gesture can be tried first
        // unblocked and then blocked. "inside" aims 2 px in from the box's bottom-right corner,
        // and "back" pops the route through the navigator.
        auto act = [&](const Opened& opened) {
            if (how == "outside")
                QTest::mouseClick(opened.page, Qt::LeftButton, {}, QPoint(5, 5));
            else if (how == "inside")
                QTest::mouseClick(opened.page, Qt::LeftButton, {}, opened.box->geometry().bottomRight() - QPoint(2, 2));
            else if (how == "esc")
                QTest::keyClick(opened.page, Qt::Key_Escape);
            else
                f.context().navigator().popRoute();
        };

        Opened unblocked = open(f.frame()->content());
        act(unblocked);
        // The "inside" case ends here. After one processEvents pass the page must not be closing,
        // and the dialog must still answer 7 through pick.
        if (how == "inside") {
            // The box's own area never closes it.
            QCoreApplication::processEvents();
            QVERIFY(unblocked.page && !unblocked.page->isClosing());
            QVERIFY(tapKey(f.window(), "pick"));
            QVERIFY(spinUntil([&] { return unblocked.pending->done; }));
            QCOMPARE(unblocked.pending->value->value_or(-1), 7);
            return;
        }
        QVERIFY(spinUntil([&] { return unblocked.pending->done; }));
        QVERIFY(!unblocked.pending->failure);
        QVERIFY(!unblocked.pending->value->has_value());

        // With closing blocked, the same gesture must leave the page open and the result pending
        // for 20 ms. dismiss still ends the dialog, also without a value.
        Opened blocked = open(f.frame()->content());
        blocked.handle->setCloseBlocked(true);
        act(blocked);
        QTest::qWait(20);
        QVERIFY(blocked.page && !blocked.page->isClosing());
        QVERIFY(!blocked.pending->done);
        blocked.handle->dismiss();
        QVERIFY(spinUntil([&] { return blocked.pending->done; }));
        QVERIFY(!blocked.pending->value->has_value());
    }

    void aConfirmationFromTheBoxOpensOnTop()
    {
        UiFixture f;
        QVERIFY(f.show());
        Opened opened = open(f.frame()->content());
        QVERIFY(tapKey(f.window(), "ask"));
        // The confirmation's cancel button shows that the alert is up. Its DialogPage must be the
        // navigator's top and differ from the modal page, so the alert stacks as a page of its
        // own.
        QWidget* cancel = waitForKey(f.window(), "confirm-cancel");
        QVERIFY(cancel);
        QCOMPARE(f.context().navigator().top(), DialogPage::of(cancel));
        QVERIFY(DialogPage::of(cancel) != opened.page);
        QVERIFY(tap(cancel));
        // m_asked is set only by the ask lambda, so checking it before done avoids reading a null
        // pointer.
        QVERIFY(spinUntil([&] { return opened.box->m_asked && opened.box->m_asked->done; }));
        // The box is still open, on top again, and answers.
        QCOMPARE(f.context().navigator().top(), opened.page.data());
        QVERIFY(!opened.pending->done);
        QVERIFY(tapKey(f.window(), "pick"));
        QVERIFY(spinUntil([&] { return opened.pending->done; }));
        QCOMPARE(opened.pending->value->value_or(-1), 7);
    }

    void aDestroyedWindowEndsTheDialogWithoutAValue()
    {
        auto f = std::make_unique<UiFixture>();
        QVERIFY(f->show());
        Opened opened = open(f->frame()->content());
        // Destroying the fixture tears down the window under the open dialog. The pending must
        // still complete, without failure and with no value.
        f.reset();
        QVERIFY(spinUntil([&] { return opened.pending->done; }));
        QVERIFY(!opened.pending->failure);
        QVERIFY(!opened.pending->value->has_value());
    }

    void aDeletedOpenerLeavesTheDialogWorking()
    {
        UiFixture f;
        QVERIFY(f.show());
        auto* opener = new QWidget;
        f.frame()->setContent(opener);
        Opened opened = open(opener);
        // Replacing the content removes the opener from the frame. The modal page must survive and
        // still deliver 7.
        f.frame()->setContent(new QWidget);
        QVERIFY(opened.page);
        QVERIFY(tapKey(f.window(), "pick"));
        QVERIFY(spinUntil([&] { return opened.pending->done; }));
        QCOMPARE(opened.pending->value->value_or(-1), 7);
        // Without a frame nothing opens.
        QWidget loose;
        // loose sits in no frame, so the task completes at once and no builder runs, which leaves
        // page null.
        Opened none = open(&loose);
        QVERIFY(none.pending->done);
        QVERIFY(!none.page);
    }

    void theProgressBarRunsOnlyWhileShown()
    {
        UiFixture f;
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* bar = new KitProgressBar(content);
        column->addWidget(bar);
        column->addStretch();
        f.frame()->setContent(content);
        // Before the window is shown the bar is not running. Showing it in a 400 x 300 window
        // starts it, and hide stops it.
        QVERIFY(!bar->isRunning());
        QVERIFY(f.show(QSize(400, 300)));
        QCOMPARE(bar->height(), 4);
        // The bar is 4 px high and spans the content's width minus the column layout's left and
        // right margins.
        QCOMPARE(bar->width(),
            content->contentsRect().width() - column->contentsMargins().left() - column->contentsMargins().right());
        QVERIFY(bar->isRunning());
        bar->hide();
        QVERIFY(!bar->isRunning());
    }
};

QTEST_MAIN(ModalDialogTest)
#include "tst_modal_dialog.moc"
