/*
 * Exercises CloudDialog, the titled frame around scrolling content, and CloudDialogActions, its
 * row holding a primary button and a cancel button. showDialog builds both inside a modal over a
 * UiFixture window. It keeps guarded pointers and the pending modal result, so tests can tap
 * buttons and then check how the modal finished. The tests cover when the row switches from side
 * by side to stacked, a disabled primary when there is no callback, the callbacks themselves and
 * the localized cancel text. They also check how the frame sizes itself and scrolls long content
 * while the title and actions stay in place.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/cloud/sharing/cloud_dialog.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/modal_dialog.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace testsupport;

namespace {

QString lines(int count)
{
    QStringList text;
    for (int line = 1; line <= count; ++line)
        text.append(QStringLiteral("Line %1").arg(line));
    return text.join('\n');
}

// The QPointer fields turn null if the modal deletes its widgets, so tests can still test them
// after the dialog closes.
struct Shown {
    std::shared_ptr<Pending<std::optional<bool>>> pending;
    QPointer<CloudDialog> dialog;
    QPointer<CloudDialogActions> actions;
};

// A cloud dialog over the fixture's window whose content is a label of that many lines.
Shown showDialog(UiFixture& f, int contentLines, CloudDialogActionsOptions options)
{
    Shown shown;
    // shown is captured by reference, so the pointers the builder sets land in the same Shown that
    // is returned below.
    ModalBuilder<bool> builder = [&](const ModalHandle<bool>&) -> QWidget* {
        auto* content = new KitLabel(lines(contentLines));
        content->setObjectName("dialog-content");
        shown.actions = new CloudDialogActions(f.context(), options);
        shown.dialog = new CloudDialog("Title", "A description of what happens.", content, shown.actions);
        return shown.dialog;
    };
    // start wraps the modal's result so tests can poll pending->done and pending->value; an empty
    // optional value means the modal closed without a result.
    shown.pending = start(showModalDialog<bool>(f.frame()->content(), builder));
    return shown;
}

// Options with a Save label and key and a press callback. The callback counts into presses when a
// counter is given and otherwise does nothing, so tests that only need an enabled primary pass no
// counter.
CloudDialogActionsOptions pressable(int* presses = nullptr)
{
    CloudDialogActionsOptions options;
    options.label = "Save";
    options.buttonKey = "dialog-save";
    options.onPressed = [presses] {
        if (presses)
            ++*presses;
    };
    return options;
}

} // namespace

class CloudDialogTest : public QObject {
    Q_OBJECT
private slots:
    void theRowStacksBelowItsThreshold_data()
    {
        QTest::addColumn<int>("stackBelow");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        // Each threshold is tried at its exact value, where the row stays side by side, and one
        // pixel below it, where the row stacks.
        QTest::newRow("380 at 380") << 380 << 380 << false;
        QTest::newRow("380 at 379") << 380 << 379 << true;
        QTest::newRow("the join's 360 at 360") << 360 << 360 << false;
        QTest::newRow("the join's 360 at 359") << 360 << 359 << true;
    }
    void theRowStacksBelowItsThreshold()
    {
        QFETCH(int, stackBelow);
        QFETCH(int, width);
        QFETCH(bool, stacked);
        UiFixture f;
        QVERIFY(f.show(QSize(800, 600)));
        CloudDialogActionsOptions options = pressable();
        options.stackBelow = stackBelow;
        auto* row = new CloudDialogActions(f.context(), options, f.frame()->content());
        row->show();
        // The stacked height of 112 is the 56-pixel primary plus the 48-pixel secondary plus the
        // 8-pixel gap; side by side, only the primary's 56 counts.
        QCOMPARE(row->heightForWidth(width), stacked ? 112 : 56);
        row->setGeometry(0, 0, width, row->heightForWidth(width));
        const QRect primary = row->primary()->geometry();
        const QRect secondary = row->secondary()->geometry();
        QCOMPARE(row->isStacked(), stacked);
        QCOMPARE(primary.height(), 56);
        QCOMPARE(secondary.height(), 48);
        QCOMPARE(primary.right(), width - 1);
        if (stacked) {
            QCOMPARE(primary.topLeft(), QPoint(0, 0));
            // When stacked, the primary sits on top and the secondary starts 8 pixels below its
            // last row, spanning the full width.
            QCOMPARE(secondary.top(), primary.bottom() + 1 + 8);
            QCOMPARE(secondary.width(), width);
        } else {
            QCOMPARE(secondary.left(), 0);
            // Side by side, the secondary sits at the left and the primary starts 12 pixels after
            // it, flush with the right edge, with both centred on the same line.
            QCOMPARE(primary.left(), secondary.right() + 1 + 12);
            QCOMPARE(secondary.center().y(), primary.center().y());
        }
        // The same buttons take new options; the width alone decides the direction.
        KitButton* before = row->primary();
        // Moves the threshold across the current width. If the row is stacked, setting the
        // threshold equal to the width makes it side by side; otherwise width + 1 makes it stack,
        // so width 380 gets threshold 381.
        options.stackBelow = stacked ? width : width + 1;
        row->setOptions(options);
        QCOMPARE(row->primary(), before);
        QCOMPARE(row->isStacked(), !stacked);
        QCOMPARE(row->primary()->geometry().top(), 0);
        // After the flip, the primary starts at x = 0 only when the row is now stacked.
        QCOMPARE(row->primary()->geometry().left() == 0, !stacked);
    }

    void withoutAnActionThePrimaryIsDisabledAndCancelStillCloses()
    {
        UiFixture f;
        QVERIFY(f.show(QSize(720, 560)));
        CloudDialogActionsOptions options;
        options.label = "Save";
        options.buttonKey = "dialog-save";
        Shown shown = showDialog(f, 2, options);
        auto* save = qobject_cast<KitButton*>(byKey(f.window(), "dialog-save"));
        QVERIFY(save);
        QCOMPARE(save->kind(), ButtonKind::primary);
        // With no onPressed, the primary stays disabled, yet the ghost Cancel stays enabled and
        // closes the modal with no value.
        QVERIFY(!save->isEnabled());
        QCOMPARE(shown.actions->secondary()->kind(), ButtonKind::ghost);
        QVERIFY(shown.actions->secondary()->isEnabled());
        QVERIFY(tap(byText(f.window(), "Cancel")));
        QVERIFY(spinUntil([&] { return shown.pending->done; }));
        QVERIFY(!shown.pending->value->has_value());
    }

    void theActionsCallTheirOwnCallbacks()
    {
        UiFixture f;
        QVERIFY(f.show(QSize(720, 560)));
        int presses = 0;
        int cancels = 0;
        CloudDialogActionsOptions options = pressable(&presses);
        options.cancelLabel = "Later";
        options.onCancel = [&cancels] { ++cancels; };
        Shown shown = showDialog(f, 2, options);
        QVERIFY(tapKey(f.window(), "dialog-save"));
        QVERIFY(tap(byText(f.window(), "Later")));
        QCOMPARE(presses, 1);
        QCOMPARE(cancels, 1);
        // A custom onCancel takes the place of closing, so the modal is still pending after
        // "Later" is tapped.
        QVERIFY(!shown.pending->done);
        options.cancelEnabled = false;
        shown.actions->setOptions(options);
        QVERIFY(!shown.actions->secondary()->isEnabled());
    }

    void theDefaultCancelFollowsTheLanguage()
    {
        UiFixture f;
        f.localization.setLocale(AppLocale(QStringLiteral("de")));
        CloudDialogActions row(f.context(), pressable());
        // The German locale is set before the row is built, and no window needs to be shown for
        // the default caption to follow it.
        QCOMPARE(row.secondary()->caption(), QStringLiteral("Abbrechen"));
    }

    void aLongContentScrollsBetweenTheTitleAndTheActions()
    {
        UiFixture f;
        QVERIFY(f.show(QSize(720, 560)));
        Shown shown = showDialog(f, 40, pressable());
        QVERIFY(shown.dialog);
        // 512 is the 560-pixel window less 48, the same margin the short-content test checks
        // against 820 - 48; the content asks for more height than that.
        QCOMPARE(shown.dialog->size(), QSize(520, 512));
        QVERIFY(shown.dialog->heightForWidth(520) > 512);
        QCOMPARE(shown.dialog->titleLabel()->y(), 24);
        // The actions end 24 pixels above the bottom, and the 24-pixel inset on both sides leaves
        // 520 - 48 = 472 for their width.
        QCOMPARE(shown.actions->geometry().bottom(), 512 - 24 - 1);
        QCOMPARE(shown.actions->width(), 472);
        QScrollBar* bar = shown.dialog->scrollArea()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        const QRect title = shown.dialog->titleLabel()->geometry();
        const QRect actions = shown.actions->geometry();
        QWidget* content = byKey(f.window(), "dialog-content");
        const QPoint contentAt = content->mapTo(shown.dialog, QPoint(0, 0));
        // Scrolling to the end moves only the content, by exactly the bar's maximum; the title and
        // actions keep their geometry.
        bar->setValue(bar->maximum());
        QCOMPARE(content->mapTo(shown.dialog, QPoint(0, 0)).y(), contentAt.y() - bar->maximum());
        QCOMPARE(shown.dialog->titleLabel()->geometry(), title);
        QCOMPARE(shown.actions->geometry(), actions);
    }

    void aShortContentGetsExactlyItsHeight()
    {
        UiFixture f;
        QVERIFY(f.show(QSize(1180, 820)));
        Shown shown = showDialog(f, 3, pressable());
        QVERIFY(shown.dialog);
        QCOMPARE(shown.dialog->width(), 520);
        QCOMPARE(shown.dialog->height(), shown.dialog->heightForWidth(520));
        // 820 - 48 is the most height the dialog could take, so staying under it shows that the
        // dialog got its own height rather than the cap.
        QVERIFY(shown.dialog->height() < 820 - 48);
        QCOMPARE(shown.dialog->scrollArea()->verticalScrollBar()->maximum(), 0);
        QCOMPARE(shown.actions->geometry().bottom(), shown.dialog->height() - 24 - 1);
        // A new description is laid out again in place.
        const int before = shown.dialog->height();
        shown.dialog->setDescription(lines(4));
        // The new layout may be applied later, so the test waits for the height to grow instead of
        // reading it at once.
        QVERIFY(spinUntil([&] { return shown.dialog->height() > before; }));
        QCOMPARE(shown.dialog->height(), shown.dialog->heightForWidth(520));
    }
};

QTEST_MAIN(CloudDialogTest)
#include "tst_cloud_dialog.moc"
