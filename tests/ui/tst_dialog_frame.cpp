/*
 * Checks how a scaffold dialog lays itself out and closes. The content column is capped at 560
 * pixels and centred, the header holds the title and a close control, and actions stack at full
 * width. The tests also cover how closeEnabled and onClose decide whether a tap on close ends the
 * dialog. open starts showScaffoldDialog over the frame's content and hands back the
 * EditorScaffold its builder made, so a test can inspect the scaffold while the dialog is still
 * pending. titled supplies the common options each test starts from.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/scaffold_dialog.h"

#include <QTest>

using namespace testsupport;

namespace {

// The key and the caption are the same string, so a test can find the button by key and read it by
// text.
KitButton* action(const QString& key)
{
    auto* button = new KitButton(ButtonKind::primary);
    button->setObjectName(key);
    button->setCaption(key);
    return button;
}

// Opens a scaffold dialog built from the options; the scaffold is handed back through `shown`.
std::shared_ptr<Pending<std::optional<int>>> open(
    UiFixture& f, std::function<EditorScaffoldOptions(const DialogHandle<int>&)> options, EditorScaffold** shown)
{
    // The builder runs when the dialog shows and writes the scaffold through shown. Callers pass a
    // pointer that starts as nullptr and check it after open returns, which relies on the builder
    // having run by then. The lambda captures options and shown by value, so neither depends on
    // open's stack frame.
    return start(showScaffoldDialog<int>(f.frame()->content(), [=](const DialogHandle<int>& handle) -> QWidget* {
        *shown = new EditorScaffold(options(handle));
        return *shown;
    }));
}

EditorScaffoldOptions titled(QList<QWidget*> actions = {})
{
    EditorScaffoldOptions options;
    options.title = "Rename profile";
    options.intro = EditorScaffold::introText("Choose a new name.");
    options.actions = std::move(actions);
    // A fresh body widget on each call, so no two dialogs share one.
    options.body = new QWidget;
    return options;
}

} // namespace

class DialogFrameTest : public QObject {
    Q_OBJECT
private slots:
    void theContentIsAtMost560PixelsWideAndCentred_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("contentWidth");
        QTest::newRow("wide window") << 1200 << 560;
        // A 480-pixel window is below the 560 cap, so the column takes the window's whole width.
        QTest::newRow("narrow window") << 480 << 480;
    }
    void theContentIsAtMost560PixelsWideAndCentred()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, contentWidth);
        UiFixture f;
        QVERIFY(f.show(QSize(windowWidth, 800)));
        EditorScaffold* scaffold = nullptr;
        open(
            f, [](const DialogHandle<int>&) { return titled(); }, &scaffold);
        QVERIFY(scaffold);
        // The column's width settles only after layout, so the test waits for it rather than
        // reading it at once.
        QVERIFY(spinUntil([&] { return scaffold->column()->width() == contentWidth; }));
        const int left = scaffold->column()->mapTo(f.window(), QPoint(0, 0)).x();
        // Centred means equal margins, within one pixel for rounding. For a 1200-pixel window that
        // is (1200 - 560) / 2 = 340 on the left.
        QVERIFY(qAbs(left - (windowWidth - contentWidth) / 2) <= 1);
    }

    void theHeaderHasTheTitleAndTheCloseControl()
    {
        UiFixture f;
        QVERIFY(f.show());
        EditorScaffold* scaffold = nullptr;
        open(
            f, [](const DialogHandle<int>&) { return titled(); }, &scaffold);
        QVERIFY(byText(f.window(), "Rename profile") == scaffold->titleLabel());
        QCOMPARE(scaffold->titleLabel()->font().pixelSize(), 22);
        QCOMPARE(scaffold->titleLabel()->font().weight(), QFont::Bold);
        auto* close = qobject_cast<KitButton*>(byKey(f.window(), "editor-close"));
        QVERIFY(close);
        // The close control may be larger than 44 by 44 but never smaller, even though its icon is
        // only 20.
        QVERIFY(close->width() >= 44 && close->height() >= 44);
        QCOMPARE(close->iconSize(), 20);
        QCOMPARE(close->toolTip(), QStringLiteral("Dismiss"));
        QCOMPARE(close->kind(), ButtonKind::tonalIcon);
    }

    void actionsStackLastOnTopAtFullWidth()
    {
        UiFixture f;
        QVERIFY(f.show());
        EditorScaffold* scaffold = nullptr;
        open(
            f,
            [](const DialogHandle<int>&) {
                return titled({ action("a"), action("b") });
            },
            &scaffold);
        // Waits until layout has widened the first action past 100 pixels, because before the
        // first layout pass the actions still have their initial size.
        QVERIFY(spinUntil([&] { return byKey(f.window(), "a") && byKey(f.window(), "a")->width() > 100; }));
        QWidget* a = byKey(f.window(), "a");
        QWidget* b = byKey(f.window(), "b");
        QCOMPARE(a->height(), 56);
        QCOMPARE(b->height(), 56);
        // geometry().bottom() is b's last row inside the widget, so the gap from it to a's top is
        // 8 pixels. This also places the later action b above a.
        QCOMPARE(a->y() - b->geometry().bottom() - 1, 8);
        // Each action is 48 pixels narrower than the action area that holds it.
        QCOMPARE(a->width(), scaffold->actionArea()->width() - 48);
        QCOMPARE(b->width(), a->width());
        // With actions present there are two dividers, whereas noActionsGiveNoActionArea sees only
        // one of them visible.
        QCOMPARE(scaffold->findChildren<QWidget*>("divider").size(), 2);

        // Recomputed actions: the one passed again stays the same widget, the other goes.
        QPointer<QWidget> kept = a;
        QPointer<QWidget> dropped = b;
        // a is passed again, so setActions must reuse the same widget, while b is not passed and
        // is deleted. a is now the last action, so it lies above c.
        scaffold->setActions({ action("c"), a });
        QVERIFY(kept);
        QVERIFY(!dropped);
        QVERIFY(byKey(f.window(), "a")->y() < byKey(f.window(), "c")->y());
    }

    void noActionsGiveNoActionArea()
    {
        UiFixture f;
        QVERIFY(f.show());
        EditorScaffold* scaffold = nullptr;
        open(
            f, [](const DialogHandle<int>&) { return titled(); }, &scaffold);
        QVERIFY(!scaffold->actionArea()->isVisible());
        int visibleDividers = 0;
        for (QWidget* line : scaffold->findChildren<QWidget*>("divider"))
            visibleDividers += line->isVisible() ? 1 : 0;
        // Exactly one divider stays visible when the dialog has no actions.
        QCOMPARE(visibleDividers, 1);
    }

    void theCloseControlFollowsItsOptions_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("withOnClose");
        QTest::addColumn<bool>("closes");
        // A disabled close control ignores the tap, and an onClose handler takes over so the
        // dialog stays open. Only an enabled close control without a handler ends the dialog.
        QTest::newRow("disabled") << false << false << false;
        QTest::newRow("with onClose") << true << true << false;
        QTest::newRow("without onClose") << true << false << true;
    }
    void theCloseControlFollowsItsOptions()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, withOnClose);
        QFETCH(bool, closes);
        UiFixture f;
        QVERIFY(f.show());
        int onCloseRuns = 0;
        EditorScaffold* scaffold = nullptr;
        auto pending = open(
            f,
            [&](const DialogHandle<int>&) {
                EditorScaffoldOptions options = titled();
                options.closeEnabled = enabled;
                if (withOnClose)
                    options.onClose = [&] { ++onCloseRuns; };
                return options;
            },
            &scaffold);
        QWidget* close = byKey(f.window(), "editor-close");
        QVERIFY(close);
        QCOMPARE(close->isEnabled(), enabled);
        QVERIFY(tap(close));
        QCOMPARE(onCloseRuns, withOnClose ? 1 : 0);
        if (closes) {
            QVERIFY(spinUntil([&] { return pending->done; }));
            // Closing this way finishes the dialog with an empty optional and pops its page, so
            // the navigator has nothing left to pop.
            QVERIFY(!pending->value->has_value());
            QVERIFY(!f.context().navigator().canPop());
        } else {
            // The short wait gives any queued close a chance to run before the test checks that
            // none did.
            QTest::qWait(20);
            QVERIFY(!pending->done);
            QVERIFY(byKey(f.window(), "editor-close"));
        }
    }
};

QTEST_MAIN(DialogFrameTest)
#include "tst_dialog_frame.moc"
