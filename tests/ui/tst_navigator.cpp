/*
 * Exercises the Navigator, which stacks dialog pages above a frame's content. openChooser opens a
 * scaffolded dialog whose choose button closes it with 7, and can hand back its DialogPage through
 * a QPointer. Tests tap, press Esc, pop routes and call close on that page, then wait on the
 * Pending, whose inner optional holds a value only when one was given. They show that a dialog
 * completes only after its page is deleted. They also show that back requests go to a page's hook,
 * or to the root handler when no page is open, and that the first close wins.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scaffold_dialog.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace testsupport;

namespace {

// A dialog with a "choose" button that closes it with 7 and a scaffold around it.
std::shared_ptr<Pending<std::optional<int>>> openChooser(UiFixture& f, QPointer<DialogPage>* page = nullptr)
{
    // page may be null. When it is given, the builder stores handle.page() into it, and as a
    // QPointer it reads null once the page is deleted.
    return start(showScaffoldDialog<int>(f.frame()->content(), [page](const DialogHandle<int>& handle) -> QWidget* {
        if (page)
            *page = handle.page();
        auto* choose = new KitButton(ButtonKind::primary);
        choose->setObjectName("choose");
        choose->setCaption("Choose");
        // handle is copied into the lambda, so the button can close the dialog with 7 for as long
        // as the button exists.
        QObject::connect(choose, &QPushButton::clicked, choose, [handle] { handle.close(7); });
        EditorScaffoldOptions options;
        options.title = "Pick";
        options.actions = { choose };
        return new EditorScaffold(std::move(options));
    }));
}

} // namespace

class NavigatorTest : public QObject {
    Q_OBJECT
private slots:
    void aPushedPageLiesOnTopAndTakesTheTap()
    {
        UiFixture f;
        auto* content = new QWidget;
        auto* below = new KitButton(ButtonKind::primary, content);
        below->setObjectName("choose");
        // The content's own button is also named choose and covers 1180 x 820. Finding and tapping
        // choose therefore reaches the page's button only if the page lies above it.
        below->setGeometry(0, 0, 1180, 820);
        f.frame()->setContent(content);
        QVERIFY(f.show());
        QSignalSpy belowClicks(below, &QPushButton::clicked);
        auto pending = openChooser(f);
        QWidget* onPage = byKey(f.window(), "choose");
        QVERIFY(onPage != below);
        const QStringList keys = keysOnScreen(f.window());
        // keysOnScreen lists the content layer before the page layer, which is the stacking order
        // the tap relies on.
        QVERIFY(keys.indexOf("content-layer") < keys.indexOf("page-layer"));
        QVERIFY(tap(onPage));
        QCOMPARE(belowClicks.size(), 0);
        QVERIFY(spinUntil([&] { return pending->done; }));
        // value wraps the dialog's optional result, hence the double dereference.
        QCOMPARE(**pending->value, 7);
    }

    void aDialogCompletesOnceItsPageIsGone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("withValue");
        QTest::newRow("a value") << "choose" << true;
        QTest::newRow("the close control") << "close" << false;
        QTest::newRow("a back request") << "back" << false;
        QTest::newRow("Esc") << "esc" << false;
    }
    void aDialogCompletesOnceItsPageIsGone()
    {
        QFETCH(QString, how);
        QFETCH(bool, withValue);
        UiFixture f;
        QVERIFY(f.show());
        QPointer<DialogPage> page;
        auto pending = openChooser(f, &page);
        QVERIFY(page);
        QVERIFY(f.context().navigator().canPop());
        if (how == "choose")
            QVERIFY(tapKey(f.window(), "choose"));
        else if (how == "close")
            QVERIFY(tapKey(f.window(), "editor-close"));
        else if (how == "back")
            f.context().navigator().popRoute();
        else
            QTest::keyClick(page, Qt::Key_Escape);
        // The pending completes only once page turns null, not when the page is merely hidden.
        QVERIFY(!pending->done); // the page is hidden, but not gone yet
        QVERIFY(!byKey(f.window(), "choose"));
        QVERIFY(spinUntil([&] { return pending->done; }));
        QVERIFY(!page);
        // Only choose gives a value. The close control, a back request and Esc all end with an
        // empty optional.
        QCOMPARE(pending->value->has_value(), withValue);
        QVERIFY(!f.context().navigator().canPop());
        // Once the last page is gone nothing is left to pop and the page layer is hidden.
        QVERIFY(!f.frame()->pageLayer()->isVisible());
    }

    void aBackRequestWithoutPagesGoesToTheRootHandler()
    {
        UiFixture f;
        QVERIFY(f.show());
        Navigator& navigator = f.context().navigator();
        QVERIFY(!navigator.canPop());
        navigator.popRoute(); // nothing set: nothing happens
        int rootBacks = 0;
        navigator.setRootBackHandler([&] { ++rootBacks; });
        navigator.popRoute();
        QCOMPARE(rootBacks, 1);
        // While a page is open, popRoute closes that page instead, so the root handler's count
        // stays at 1.
        auto pending = openChooser(f);
        navigator.popRoute();
        QCOMPARE(rootBacks, 1);
        QVERIFY(spinUntil([&] { return pending->done; }));
    }

    void aPageWithABackHookStaysUntilTheHookClosesIt()
    {
        UiFixture f;
        QVERIFY(f.show());
        QPointer<DialogPage> page;
        auto pending = openChooser(f, &page);
        int steps = 0;
        // The hook receives every back request, from popRoute and from Esc, in place of the page
        // closing. It closes the page, with 3, only on its third call.
        page->setBackHook([&] {
            if (++steps == 3)
                f.context().navigator().close(page, 3);
        });
        f.context().navigator().popRoute();
        QTest::keyClick(page, Qt::Key_Escape);
        QTest::qWait(20);
        QVERIFY(page && page->isVisible());
        // So far there have been two requests, popRoute and Esc, so the page must still be visible
        // after 20 ms.
        QCOMPARE(steps, 2);
        f.context().navigator().popRoute();
        QVERIFY(spinUntil([&] { return pending->done; }));
        QCOMPARE(**pending->value, 3);
    }

    void aSecondCloseIsIgnored()
    {
        UiFixture f;
        QVERIFY(f.show());
        QPointer<DialogPage> page;
        auto pending = openChooser(f, &page);
        // Three closes in a row: the first one's value, 1, is the result. The later two, including
        // the one without a value, change nothing.
        f.context().navigator().close(page, 1);
        f.context().navigator().close(page, 2);
        f.context().navigator().close(page);
        QVERIFY(spinUntil([&] { return pending->done; }));
        QCOMPARE(**pending->value, 1);
    }

    void theOpenerMayGoWhileItsDialogIsOpen()
    {
        UiFixture f;
        auto* opener = new QWidget;
        f.frame()->setContent(opener);
        QVERIFY(f.show());
        int callbacks = 0;
        QPointer<QWidget> owner = opener;
        // owner is a QPointer copied into the button's lambda, the way an owner guards its
        // callback: once the opener is deleted, the click returns early.
        auto pending = start(showScaffoldDialog<int>(opener, [&, owner](const DialogHandle<int>& handle) -> QWidget* {
            auto* apply = new KitButton(ButtonKind::primary);
            apply->setObjectName("apply");
            // What an owner hands its dialog: it does nothing once the owner is gone.
            QObject::connect(apply, &QPushButton::clicked, apply, [&callbacks, owner, handle] {
                if (!owner)
                    return;
                ++callbacks;
                handle.close(1);
            });
            EditorScaffoldOptions options;
            options.title = "Apply";
            options.actions = { apply };
            return new EditorScaffold(std::move(options));
        }));
        // setContent replaces the opener, which deletes it, as owner reading null shows. The
        // dialog stays open regardless.
        f.frame()->setContent(new QWidget); // a state change replaced the opener
        QVERIFY(!owner);
        QVERIFY(tapKey(f.window(), "apply"));
        QCOMPARE(callbacks, 0);
        // While the guarded button is inert, the scaffold's close control still ends the dialog,
        // with no value.
        QVERIFY(tapKey(f.window(), "editor-close"));
        QVERIFY(spinUntil([&] { return pending->done; }));
        QVERIFY(!pending->value->has_value());
    }

    void theFrameTornDownEndsTheDialogWithoutAValue()
    {
        auto f = std::make_unique<UiFixture>();
        QVERIFY(f->show());
        auto pending = openChooser(*f);
        // Destroying the fixture while the dialog is open ends it without failure and without a
        // value.
        f.reset();
        QVERIFY(spinUntil([&] { return pending->done; }));
        QVERIFY(!pending->failure);
        QVERIFY(!pending->value->has_value());
    }
};

QTEST_MAIN(NavigatorTest)
#include "tst_navigator.moc"
