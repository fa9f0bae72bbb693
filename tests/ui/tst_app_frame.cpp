/*
 * Checks the frame that hosts the app's widgets. Its five child layers keep a fixed stacking
 * order, and covering the frame hides the layers without destroying what they hold. A theme change
 * also restyles widgets that are already shown, and AppFrame::of finds the frame from any widget
 * under it. Each test builds a UiFixture, gives its frame content through fill or setContent,
 * shows it, and then inspects geometry, grabbed pixels or the widget tree.
 */
#include "support/spin_until.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/toaster.h"

#include <QTest>
#include <QVBoxLayout>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Content with a select at the top and a nested widget deep inside.
struct Scene {
    KitSelect* select;
    QWidget* deep;
};

// Hands the content to the frame and returns two pointers into it. The frame's widget tree holds
// both, so callers only use them and never delete them. The "site-" prefix gives the options the
// keys site-a and site-b that the tests look up.
Scene fill(UiFixture& f)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setAlignment(Qt::AlignTop);
    auto* select = new KitSelect;
    select->setObjectName("site-select");
    select->setOptions({ { "a", "Lobby" }, { "b", "Bar" } }, "site-");
    select->setFixedSize(200, 40);
    layout->addWidget(select);
    auto* outer = new QWidget;
    auto* inner = new QWidget(outer);
    // Parented through outer and inner rather than added to the layout, so AppFrame::of has to
    // walk up several parents to reach the frame.
    auto* deep = new QWidget(inner);
    layout->addWidget(outer);
    f.frame()->setContent(content);
    return { select, deep };
}

// Allows up to two units of difference on each of red, green and blue and ignores alpha, so
// rounding in a grab does not fail a colour match. For example (100,50,0) matches (102,48,1), but
// not (103,50,0).
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

} // namespace

class AppFrameTest : public QObject {
    Q_OBJECT
private slots:
    void layersLieInTheirFixedOrder()
    {
        UiFixture f(60s);
        Scene scene = fill(f);
        QVERIFY(f.show());
        QStringList order;
        // Only widget children are counted, so layouts or other QObjects under the frame do not
        // disturb the expected list of layer names.
        for (QObject* child : f.frame()->children()) {
            if (child->isWidgetType())
                order << child->objectName();
        }
        QCOMPARE(order, (QStringList { "content-layer", "page-layer", "popup-layer", "toast-layer", "notice-layer" }));

        // A page over the content, an open list and a toast over everything.
        auto* page = new KitButton(ButtonKind::primary, f.frame()->pageLayer());
        page->setObjectName("page-control");
        page->setGeometry(0, 0, 1180, 820);
        // The page layer is marked as wanted so that it shows over the content with the page
        // control in it.
        f.frame()->pageLayer()->setWanted(true);
        scene.select->openList();
        f.context().toaster().show(Toast { "Saved", std::nullopt, ToastVariant::plain, "saved-toast" });
        // The checks below rely on keysOnScreen listing keys from the bottom layer to the top, so
        // each covering widget comes after the one it covers.
        const QStringList keys = keysOnScreen(f.window());
        QVERIFY(keys.indexOf("site-select") < keys.indexOf("page-control"));
        QVERIFY(keys.indexOf("page-control") < keys.indexOf("site-a"));
        QVERIFY(keys.indexOf("site-a") < keys.indexOf("saved-toast"));

        // Drawn on top in the same order: each point goes to the highest layer that holds it.
        const QPoint onOption = byKey(f.window(), "site-a")->mapTo(f.frame(), QPoint(5, 5));
        // childAt returns the topmost widget at the point. The option must therefore belong to the
        // popup layer, even though the full-size page also lies under that point.
        QVERIFY(f.frame()->popupLayer()->isAncestorOf(f.frame()->childAt(onOption)));
        const QPoint onToast = f.context().toaster().current()->mapTo(f.frame(), QPoint(5, 5));
        QVERIFY(f.frame()->toastLayer()->isAncestorOf(f.frame()->childAt(onToast)));
        scene.select->closeList();
        // The option widgets go away after the list closes rather than at once, so the test spins
        // until site-a is gone before it checks what the point hits.
        QVERIFY(spinUntil([&] { return !byKey(f.window(), "site-a"); }));
        // With the popup gone, the same point falls through to the 1180 by 820 page control and
        // not to the select underneath.
        QVERIFY(f.frame()->childAt(onOption) == page);
    }

    void coveringHidesTheLayersAndKeepsWhatTheyHold()
    {
        UiFixture f(60s);
        Scene scene = fill(f);
        QVERIFY(f.show());
        auto* page = new QWidget(f.frame()->pageLayer());
        page->setObjectName("page");
        f.frame()->pageLayer()->setWanted(true);
        scene.select->openList();
        f.context().toaster().show(Toast { "Saved", std::nullopt, ToastVariant::plain, "saved-toast" });
        // A QPointer becomes null when its widget is deleted, so these three record whether
        // covering destroyed the page, the popup or the toast.
        QPointer<QWidget> pageAlive = page;
        QPointer<KitSelectPopup> popup = scene.select->popup();
        QPointer<KitToast> toast = f.context().toaster().current();

        f.frame()->setCovered(true);
        for (AppFrameLayer* layer : { f.frame()->pageLayer(), f.frame()->popupLayer(), f.frame()->toastLayer(),
                 f.frame()->noticeLayer() })
            QVERIFY(!layer->isVisible());
        QVERIFY(pageAlive && popup && toast);
        // The covered layers take their widgets off screen, while the content layer is not covered
        // and still shows the select.
        QVERIFY(!byKey(f.window(), "site-a"));
        QVERIFY(!byKey(f.window(), "saved-toast"));
        QVERIFY(byKey(f.window(), "site-select"));

        f.frame()->setCovered(false);
        QVERIFY(byKey(f.window(), "page"));
        QVERIFY(byKey(f.window(), "site-a"));
        QVERIFY(byKey(f.window(), "saved-toast"));
        QVERIFY(scene.select->isOpen());

        // A layer that had nothing to show stays hidden after covering.
        f.context().toaster().dismiss();
        // After the dismiss the toast layer holds nothing, so uncovering must not show it again
        // merely because it was visible before.
        f.frame()->setCovered(true);
        f.frame()->setCovered(false);
        QVERIFY(!f.frame()->toastLayer()->isVisible());
    }

    void aThemeChangeRestylesAShownButton()
    {
        UiFixture f;
        auto* button = new KitButton(ButtonKind::primary);
        button->setCaption("Create");
        button->setFixedSize(160, 44);
        auto* content = new QWidget;
        (new QVBoxLayout(content))->addWidget(button);
        f.frame()->setContent(content);
        QVERIFY(f.show());
        QPointer<KitButton> same = button;
        // A point near the button's left edge, where the fill colour shows rather than the
        // caption.
        const QPoint edge(6, 22);
        QVERIFY(near(button->grab().toImage().pixelColor(edge), Theme::light().primary));
        QVERIFY(near(f.frame()->grab().toImage().pixelColor(2, 2), Theme::light().background));

        f.context().theme().setTheme(Theme::dark());
        // The button survives the theme change, so the restyling happens in place on the existing
        // widget.
        QVERIFY(same);
        QVERIFY(near(button->grab().toImage().pixelColor(edge), Theme::dark().primary));
        QVERIFY(near(f.frame()->grab().toImage().pixelColor(2, 2), Theme::dark().background));
        QCOMPARE(ThemeHolder::of(button).isDark, true);
    }

    void ofFindsTheFrameFromAnyOfItsWidgets()
    {
        UiFixture f;
        Scene scene = fill(f);
        QVERIFY(f.show());
        QVERIFY(AppFrame::of(scene.deep) == f.frame());
        scene.select->openList();
        QVERIFY(AppFrame::of(byKey(f.window(), "site-b")) == f.frame());
        QVERIFY(&AppFrame::of(scene.deep)->context() == &f.context());
        // A widget that belongs to no frame gets null from AppFrame::of, and ThemeHolder::of
        // reports the light theme for it.
        QWidget elsewhere;
        QVERIFY(!AppFrame::of(&elsewhere));
        QCOMPARE(ThemeHolder::of(&elsewhere).isDark, false);
    }
};

QTEST_MAIN(AppFrameTest)
#include "tst_app_frame.moc"
