/*
 * Checks the finder helpers that UI tests use to locate and press widgets: byKey by object name,
 * byText by shown text, keysOnScreen, tap, tapKey and waitForKey. Each test builds content inside
 * a UiFixture, shows it, and then hides, layers or scrolls widgets to show how the finder picks
 * among matches. The last visible match in a pre-order walk of the window wins, hidden widgets and
 * the internal viewport name are skipped, and views implementing KeyedItems answer for their
 * items' keys. Taps go through the window's own hit-testing, so whatever is on top receives them.
 */
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/widgets/keyed_items.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace testsupport;

namespace {

// Builds an outline button whose object name is the key byKey looks for and whose caption is the
// text byText reads.
KitButton* keyed(const QString& key, const QString& caption, QWidget* parent = nullptr)
{
    auto* button = new KitButton(ButtonKind::outline, parent);
    button->setObjectName(key);
    button->setCaption(caption);
    return button;
}

// Paints two items side by side and records where it was clicked.
class TwoItems : public QWidget, public KeyedItems {
public:
    // The key at index i owns the i-th half of the width, so item-b in a 200 by 40 view is
    // QRect(100, 0, 100, 40).
    QStringList keys { "item-a", "item-b" };
    QList<QPoint> clicks;

    QStringList itemKeys() const override { return keys; }
    std::optional<QRect> itemRect(const QString& key) const override
    {
        // A key not in the list gives no rectangle, so the finder reports no item for it.
        const qsizetype at = keys.lastIndexOf(key);
        if (at < 0)
            return std::nullopt;
        return QRect(int(at) * width() / 2, 0, width() / 2, height());
    }

protected:
    // Records the press position in the view's own coordinates, so a tap on an item can be checked
    // against that item's rectangle.
    void mousePressEvent(QMouseEvent* event) override { clicks.append(event->position().toPoint()); }
};

} // namespace

class UiFinderTest : public QObject {
    Q_OBJECT
private slots:
    void theLastVisibleMatchInPreOrderWins()
    {
        UiFixture f;
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        KitButton* first = keyed("row", "First");
        auto* group = new QWidget;
        auto* inGroup = new QVBoxLayout(group);
        KitButton* nested = keyed("row", "Nested");
        inGroup->addWidget(nested);
        KitButton* hidden = keyed("row", "Hidden");
        KitButton* internal = keyed("qt_scrollarea_viewport", "Internal");
        layout->addWidget(first);
        layout->addWidget(group);
        layout->addWidget(hidden);
        layout->addWidget(internal);
        f.frame()->setContent(content);
        QVERIFY(f.show());
        // In pre-order the nested button comes after first and hidden is skipped, so nested is the
        // last visible match.
        hidden->hide();

        QVERIFY(byKey(f.window(), "row") == nested);
        nested->hide();
        QVERIFY(byKey(f.window(), "row") == first);
        // The internal viewport name is skipped by both byKey and keysOnScreen, even on a visible
        // button.
        QVERIFY(!byKey(f.window(), "qt_scrollarea_viewport"));
        const QStringList keys = keysOnScreen(f.window());
        QCOMPARE(keys.count("row"), 1);
        QVERIFY(!keys.contains("qt_scrollarea_viewport"));
        // Parents are listed before their descendants, so the content layer's key comes before the
        // row inside it.
        QVERIFY(keys.indexOf("content-layer") < keys.indexOf("row"));
    }

    void keyedViewsAnswerForTheirItems()
    {
        UiFixture f;
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        auto* items = new TwoItems;
        items->setObjectName("items");
        items->setFixedSize(200, 40);
        KitButton* widget = keyed("item-b", "A widget with an item's key");
        layout->addWidget(items);
        layout->addWidget(widget);
        f.frame()->setContent(content);
        QVERIFY(f.show());

        // A widget carrying the key wins over an item.
        QVERIFY(byKey(f.window(), "item-b") == widget);
        widget->hide();
        // With the widget hidden, the key falls to the view that lists it among its items.
        QVERIFY(byKey(f.window(), "item-b") == items);
        QVERIFY(!byKey(f.window(), "item-c"));
        const QStringList keys = keysOnScreen(f.window());
        // Item keys follow straight after the key of the view that owns them, in the order
        // itemKeys gives.
        QCOMPARE(keys.indexOf("items") + 1, keys.indexOf("item-a"));
        QCOMPARE(keys.indexOf("item-a") + 1, keys.indexOf("item-b"));

        QVERIFY(tapKey(f.window(), "item-b"));
        // The press lands at the centre of item-b's half, in the view's coordinates.
        QCOMPARE(items->clicks, QList<QPoint> { QRect(100, 0, 100, 40).center() });
        items->hide();
        // A hidden view answers for none of its items.
        QVERIFY(!byKey(f.window(), "item-a"));
    }

    void byTextReadsLabelsAndCaptions()
    {
        UiFixture f;
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        auto* label = new KitLabel("Guest WiFi & lobby");
        KitButton* button = keyed("save", "Save & close");
        layout->addWidget(label);
        layout->addWidget(button);
        f.frame()->setContent(content);
        QVERIFY(f.show());
        QVERIFY(byText(f.window(), "Guest WiFi & lobby") == label);
        QVERIFY(byText(f.window(), "Save & close") == button);
        // Matching is on the whole text as given, so neither the doubled ampersand nor a mere
        // prefix finds anything.
        QVERIFY(!byText(f.window(), "Save && close"));
        QVERIFY(!byText(f.window(), "Save"));
    }

    void aTapReachesTheControlOnTop()
    {
        UiFixture f;
        auto* content = new QWidget;
        KitButton* below = keyed("same", "Below", content);
        below->setGeometry(100, 100, 200, 50);
        f.frame()->setContent(content);
        KitButton* above = keyed("same", "Above", f.frame()->popupLayer());
        above->setGeometry(50, 80, 300, 100);
        // The popup layer's button rectangle covers the whole of the content button's rectangle.
        f.frame()->popupLayer()->setWanted(true);
        QVERIFY(f.show());
        QSignalSpy belowClicks(below, &QPushButton::clicked);
        QSignalSpy aboveClicks(above, &QPushButton::clicked);

        QVERIFY(byKey(f.window(), "same") == above);
        // Aimed at the control below: the window's hit-testing gives the click to the one above.
        QVERIFY(tap(below));
        QCOMPARE(belowClicks.size(), 0);
        QCOMPARE(aboveClicks.size(), 1);
        QVERIFY(tapKey(f.window(), "same"));
        QCOMPARE(aboveClicks.size(), 2);

        f.frame()->popupLayer()->setWanted(false);
        // With the layer turned off, only the content button is visible, so both the key and the
        // tap go to it.
        QVERIFY(byKey(f.window(), "same") == below);
        QVERIFY(tapKey(f.window(), "same"));
        QCOMPARE(belowClicks.size(), 1);
    }

    void aTapScrollsTheControlIntoView()
    {
        UiFixture f;
        auto* scroll = new QScrollArea;
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        for (int i = 0; i < 60; ++i)
            layout->addWidget(keyed(QStringLiteral("row-%1").arg(i), QStringLiteral("Row %1").arg(i)));
        scroll->setWidget(column);
        scroll->setWidgetResizable(true);
        f.frame()->setContent(scroll);
        // The tap scrolls the scroll area as needed before pressing, and the single counted click
        // shows it reached the last of sixty rows.
        QVERIFY(f.show(QSize(800, 600)));
        auto* last = qobject_cast<KitButton*>(byKey(f.window(), "row-59"));
        QSignalSpy clicks(last, &QPushButton::clicked);
        QVERIFY(tap(last));
        QCOMPARE(clicks.size(), 1);
    }

    void waitForKeySeesAControlThatAppearsLater()
    {
        UiFixture f;
        auto* content = new QWidget;
        f.frame()->setContent(content);
        QVERIFY(f.show());
        // The button is created 50 ms after showing, so only a polling wait finds it within the
        // 2000 ms limit, while a key that never appears makes waitForKey return false after its 50
        // ms.
        QTimer::singleShot(50, content, [content] { keyed("late", "Late", content)->show(); });
        QVERIFY(waitForKey(f.window(), "late", 2000));
        QVERIFY(!waitForKey(f.window(), "never", 50));
    }
};

QTEST_MAIN(UiFinderTest)
#include "tst_ui_finder.moc"
