/*
 * Checks the kit's controls one behaviour at a time. The cases cover switches that wait for their
 * owner, a focus ring that marks keyboard focus only, slider ticks and destructive captions in
 * both themes, eliding and wrapping labels, and scroll bars that appear only when needed. They
 * also cover select lists in the popup layer, toasts shown one at a time on their own timers,
 * icon-and-label buttons, and texts shown exactly as written. Each test places controls in the
 * frame's content through column or its own layout, shows the fixture, then drives the controls
 * with taps, key clicks or pixel grabs. screenshotsInBothThemes saves a combined view in the light
 * and dark themes.
 */
#include "support/spin_until.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/widgets/button_label.h"
#include "ui/widgets/clear_scroll_area.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/kit_check_box.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/kit_slider.h"
#include "ui/widgets/kit_switch.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/text_block.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/toaster.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QKeySequence>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// A column of widgets as the frame's content, laid out from the top.
QVBoxLayout* column(UiFixture& f)
{
    // The new content replaces whatever the frame held. The returned layout places widgets from
    // the top-left at their size hints.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    f.frame()->setContent(content);
    return layout;
}

KitSelect* languageSelect(QVBoxLayout* layout)
{
    auto* select = new KitSelect;
    select->setObjectName("language-select");
    select->setFixedSize(240, 40);
    // The prefix gives the options the keys language-en, language-de and language-fr. en is the
    // starting value, so the caption starts as English.
    select->setOptions({ { "en", "English" }, { "de", "Deutsch" }, { "fr", "Français" } }, "language-");
    select->setValue("en");
    layout->addWidget(select);
    return select;
}

} // namespace

class KitControlsTest : public QObject {
    Q_OBJECT
private slots:
    void switchShowsOnlyTheOwnersValue_data()
    {
        QTest::addColumn<bool>("ownerAccepts");
        QTest::newRow("the owner applies the change") << true;
        QTest::newRow("the change fails") << false;
    }
    void switchShowsOnlyTheOwnersValue()
    {
        QFETCH(bool, ownerAccepts);
        UiFixture f;
        auto* toggle = new KitSwitch;
        toggle->setObjectName("lock-switch");
        column(f)->addWidget(toggle);
        QList<bool> requested;
        QList<bool> shownWhenAsked;
        // Records what was asked for and what the switch showed at that moment. Only when
        // ownerAccepts is true does the handler call setValue, which is the one way the switch's
        // value changes here.
        QObject::connect(toggle, &KitSwitch::changeRequested, toggle, [&](bool on) {
            requested << on;
            shownWhenAsked << toggle->value();
            if (ownerAccepts)
                toggle->setValue(on);
        });
        QVERIFY(f.show());

        QVERIFY(tapKey(f.window(), "lock-switch"));
        QCOMPARE(requested, QList<bool> { true });
        QCOMPARE(shownWhenAsked, QList<bool> { false }); // the switch itself has not moved
        // A refused change leaves the switch off, because the owner never set it.
        QCOMPARE(toggle->value(), ownerAccepts);
        QCOMPARE(toggle->isChecked(), ownerAccepts);

        // The keyboard asks the same way.
        toggle->setFocus();
        QTest::keyClick(toggle, Qt::Key_Space);
        QCOMPARE(requested.size(), 2);
        // Space asks for the opposite of the shown value. If the owner accepted the first change,
        // the value was true and Space asks for false. If the owner refused, the value stayed
        // false and Space asks for true again.
        QCOMPARE(requested.last(), !ownerAccepts);
        // Either way the value ends false. When the owner accepts, it went true and then back to
        // false. When the owner refuses, it never left false.
        QCOMPARE(toggle->value(), false);
    }

    // The ring marks focus from the keyboard only: a click focuses without it.
    void theFocusRingShowsForTabFocusOnly()
    {
        UiFixture f;
        QVBoxLayout* layout = column(f);
        auto* first = new KitButton(ButtonKind::primary);
        first->setObjectName("first-button");
        first->setCaption("First");
        auto* second = new KitButton(ButtonKind::outline);
        second->setObjectName("second-button");
        second->setCaption("Second");
        auto* toggle = new KitSwitch;
        toggle->setObjectName("lock-switch");
        for (QWidget* widget : std::initializer_list<QWidget*> { first, second, toggle })
            layout->addWidget(widget);
        QVERIFY(f.show(QSize(400, 240)));

        QTest::mouseClick(first, Qt::LeftButton);
        QVERIFY(first->hasFocus());
        QVERIFY(!first->focusRingShown());
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY(second->hasFocus());
        QVERIFY(second->focusRingShown());
        // The ring state is mirrored into a string property, true or false.
        QCOMPARE(second->property("focusRing").toString(), QString("true"));
        grabTo(f.window(), "kit-focus-ring");
        QTest::keyClick(second, Qt::Key_Tab);
        QVERIFY(toggle->hasFocus());
        QVERIFY(toggle->focusRingShown());
        // The ring moves with focus, so the control that lost focus drops its ring.
        QVERIFY(!second->focusRingShown());
        QCOMPARE(second->property("focusRing").toString(), QString("false"));

        // A click after Tab focus takes the ring away from both the control that loses focus and
        // the one that gains it.
        QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY(second->hasFocus());
        QVERIFY(!second->focusRingShown());
        QVERIFY(!toggle->focusRingShown());
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(toggle->hasFocus());
        QVERIFY(!toggle->focusRingShown());
    }

    // A button that disables itself while its action runs hands the focus on, with Tab's reason:
    // after a click nothing rings, after a key the next control does.
    void focusHandedOnRingsOnlyAfterAKey_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("hide");
        QTest::newRow("click, disabled") << false << false;
        QTest::newRow("click, hidden") << false << true;
        QTest::newRow("space, disabled") << true << false;
        QTest::newRow("space, hidden") << true << true;
    }
    void focusHandedOnRingsOnlyAfterAKey()
    {
        QFETCH(bool, byKey);
        QFETCH(bool, hide);
        UiFixture f;
        QVBoxLayout* layout = column(f);
        auto* busy = new KitButton(ButtonKind::outline);
        busy->setCaption("Paste");
        auto* next = new KitButton(ButtonKind::primary);
        next->setCaption("Save");
        auto* box = new KitCheckBox("Remember");
        layout->addWidget(busy);
        layout->addWidget(box);
        layout->addWidget(next);
        // Disabling or hiding the focused button forces focus onward. The box is next in layout
        // order, so it receives focus.
        connect(busy, &QPushButton::clicked, busy, [busy, hide] {
            if (hide)
                busy->hide();
            else
                busy->setEnabled(false);
        });
        QVERIFY(f.show(QSize(400, 240)));

        if (byKey) {
            // Focus is set with Tab's reason before the key press, matching the state a user
            // reaches by tabbing.
            busy->setFocus(Qt::TabFocusReason);
            QTest::keyClick(busy, Qt::Key_Space);
        } else {
            QVERIFY(tap(busy));
        }
        QVERIFY(box->hasFocus());
        // The box rings only when focus was handed on after Space, never after a tap.
        QCOMPARE(box->focusRingShown(), byKey);
        // Tab itself always rings.
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(next->hasFocus());
        QVERIFY(next->focusRingShown());
    }

    void aCheckBoxMarksKeyboardFocusAndTogglesOnAPress()
    {
        UiFixture f;
        QVBoxLayout* layout = column(f);
        auto* before = new KitButton(ButtonKind::outline);
        before->setCaption("Before");
        // byText must find the box by its plain text, so the ampersand has to come through as
        // written.
        auto* box = new KitCheckBox(buttonCaption("Open & free WiFi"));
        layout->addWidget(before);
        layout->addWidget(box);
        QVERIFY(f.show(QSize(400, 200)));

        QVERIFY(byText(f.window(), "Open & free WiFi") == box);
        // Clicking the button and then pressing Tab puts keyboard focus on the box, which is what
        // earns it the ring.
        QTest::mouseClick(before, Qt::LeftButton);
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(box->hasFocus());
        QVERIFY(box->focusRingShown());
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(box->isChecked());
        // A press on the text toggles it too, and takes the ring away.
        QVERIFY(tap(box));
        QVERIFY(!box->isChecked());
        QVERIFY(!box->focusRingShown());
    }

    void sliderTicksTakeTheMutedForeground_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void sliderTicksTakeTheMutedForeground()
    {
        QFETCH(bool, dark);
        UiFixture f;
        const Theme& theme = dark ? Theme::dark() : Theme::light();
        f.context().theme().setTheme(theme);
        auto* slider = new KitSlider(Qt::Horizontal);
        // A range of 1 to 5 with a tick every 1 gives five tick positions, the five ticks counted
        // below.
        slider->setRange(1, 5);
        slider->setTickInterval(1);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setFixedWidth(240);
        column(f)->addWidget(slider);
        QVERIFY(f.show(QSize(400, 200)));

        // Five ticks of four pixels each, in the muted foreground.
        const QImage image = slider->grab().toImage();
        int tickPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                tickPixels += image.pixelColor(x, y).rgb() == theme.mutedForeground.rgb();
        // At least 5 × 4 = 20 such pixels. More are allowed, for longer ticks or other muted
        // paint.
        QVERIFY2(tickPixels >= 5 * 4, qPrintable(QString::number(tickPixels)));

        // Drawing the ticks ourselves must leave the groove and the handle to the style.
        slider->setValue(3);
        // Builds the same style option the slider paints with, so subControlRect reports the
        // handle and the groove where the style placed them.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        option.tickPosition = slider->tickPosition();
        option.tickInterval = slider->tickInterval();
        option.rect = slider->rect();
        const QRect handle
            = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        const QRect groove
            = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
        const QImage drawn = slider->grab().toImage();
        // The top-right pixel is taken as the background the rest of the grab is compared against.
        const QColor behind = drawn.pixelColor(drawn.width() - 1, 0);
        const auto paintedIn = [&](const QRect& area) {
            int painted = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    painted += drawn.valid(x, y) && drawn.pixelColor(x, y) != behind;
            return painted;
        };
        QVERIFY(!handle.isEmpty() && !groove.isEmpty());
        // More than half of the handle's area differs from the background, so the style did draw
        // the handle.
        QVERIFY2(paintedIn(handle) * 2 > handle.width() * handle.height(), qPrintable(QString::number(paintedIn(handle))));
        // The groove from its left end to the handle, on its middle line.
        const QRect grooveLeft(groove.left() + 2, groove.center().y(), handle.left() - groove.left() - 4, 1);
        // More than half of that line is painted, so the groove still shows to the left of the
        // handle.
        QVERIFY2(paintedIn(grooveLeft) * 2 > grooveLeft.width(), qPrintable(QString::number(paintedIn(grooveLeft))));
    }

    // A destructive caption is red while the button can be pressed and muted while it cannot,
    // as every disabled caption is.
    void aDestructiveToneFollowsTheEnabledState_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void aDestructiveToneFollowsTheEnabledState()
    {
        QFETCH(bool, dark);
        UiFixture f;
        const Theme& theme = dark ? Theme::dark() : Theme::light();
        f.context().theme().setTheme(theme);
        auto* revoke = new KitButton(ButtonKind::ghost);
        revoke->setCaption("Revoke everything");
        revoke->setTone("destructive");
        revoke->setFixedSize(220, 36);
        QFont bold = revoke->font();
        bold.setPixelSize(18);
        bold.setBold(true);
        // A large bold caption gives enough coloured pixels for the counts below to be meaningful.
        revoke->setFont(bold);
        column(f)->addWidget(revoke);
        QVERIFY(f.show(QSize(400, 200)));

        // Counts pixels whose summed channel distance from the colour is under 24. For example,
        // (200,30,30) against (210,25,30) differs by 15 and counts.
        const auto pixelsNear = [&](const QColor& colour) {
            const QImage image = revoke->grab().toImage();
            int near = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    near += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                            + std::abs(pixel.blue() - colour.blue())
                        < 24;
                }
            }
            return near;
        };
        QCOMPARE(revoke->contentColor(theme), theme.destructive);
        QVERIFY(pixelsNear(theme.destructive) > 20);
        revoke->setEnabled(false);
        QCOMPARE(revoke->contentColor(theme), theme.mutedForeground);
        // Once the button is disabled, not one pixel near the destructive colour remains.
        QCOMPARE(pixelsNear(theme.destructive), 0);
        QVERIFY(pixelsNear(theme.mutedForeground) > 20);
    }

    void anElidingLabelKeepsItsTail_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("room for all") << 300 << false;
        QTest::newRow("the name gives way") << 130 << true;
    }
    void anElidingLabelKeepsItsTail()
    {
        QFETCH(int, width);
        QFETCH(bool, cut);
        UiFixture f;
        auto* label = new ElidingLabel("Gutscheine (300)");
        label->setPixelSize(22, QFont::Bold);
        // The kept tail always stays whole at the end, so only the part before it gives way to the
        // ellipsis.
        label->setKeptTail(" (300)");
        label->setFixedWidth(width);
        column(f)->addWidget(label);
        QVERIFY(f.show(QSize(400, 200)));
        QCOMPARE(label->isElided(), cut);
        QVERIFY(label->shownText().endsWith(" (300)"));
        // QChar 0x2026 is the horizontal ellipsis, present only when the text was cut.
        QCOMPARE(label->shownText().contains(QChar(0x2026)), cut);
        QVERIFY(label->fontMetrics().horizontalAdvance(label->shownText()) <= width);
        // text() still returns the full string, and only shownText() is shortened.
        QCOMPARE(label->text(), QString("Gutscheine (300)"));
    }

    void anElidingLabelWrapsOverItsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        QTest::newRow("one line") << "Reception" << 1 << false;
        QTest::newRow("two lines") << "Reception tablet behind the front desk" << 2 << false;
        QTest::newRow("cut on the second line")
            << "Reception tablet behind the front desk, next to the printer in the back office" << 2 << true;
        // Sixty characters with no space still fill both lines and are cut, with no word boundary
        // to break at.
        QTest::newRow("one word longer than a line") << QString(60, 'x') << 2 << true;
    }
    void anElidingLabelWrapsOverItsLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        UiFixture f;
        auto* label = new ElidingLabel(text);
        label->setPixelSize(14);
        label->setMaxLines(2);
        label->setFixedWidth(160);
        auto* below = new KitLabel("below");
        // Top-aligned rather than the column's alignment, which measures by the size hint.
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->setSpacing(0);
        layout->addWidget(label);
        layout->addWidget(below);
        layout->addStretch(1);
        f.frame()->setContent(content);
        QVERIFY(f.show(QSize(400, 300)));

        QCOMPARE(label->text(), text);
        const QStringList shown = label->shownText().split('\n');
        QCOMPARE(shown.size(), lines);
        QCOMPARE(label->isElided(), cut);
        QCOMPARE(shown.last().endsWith(QChar(0x2026)), cut);
        const int lineHeight = label->fontMetrics().height();
        // heightForWidth reports whole lines, one or two times the font's line height.
        QCOMPARE(label->heightForWidth(160), lines * lineHeight);
        // The layout gives it that height, so what follows starts below its last line.
        QCOMPARE(label->height(), lines * lineHeight);
        // bottom() is the label's last row inside it, so with spacing 0 the next widget starts
        // exactly one pixel below it.
        QCOMPARE(below->y(), label->geometry().bottom() + 1);
        for (const QString& line : shown)
            QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= 160, qPrintable(line));
        // Wrapped at word boundaries: the first line ends with a whole word, and the second goes
        // on with the text's next word.
        if (lines == 1 || !text.contains(' '))
            return;
        // The first line plus one space must be a prefix of the text, which shows that the line
        // ended on a whole word.
        QVERIFY2(text.startsWith(shown.first() + ' '), qPrintable(shown.first()));
        QString second = shown.last();
        // Drops the ellipsis so the rest of the second line can be matched against the text.
        if (cut)
            second.chop(1);
        // The second line picks up right after the first line and the space that followed it.
        QVERIFY2(text.mid(shown.first().size() + 1).startsWith(second), qPrintable(second));
    }

    // The bar shows only while something scrolls, and then thin.
    void aScrollBarShowsOnlyWhenTheContentIsTaller_data()
    {
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<bool>("barShown");
        QTest::newRow("fits") << 100 << false;
        QTest::newRow("taller") << 1000 << true;
    }
    void aScrollBarShowsOnlyWhenTheContentIsTaller()
    {
        QFETCH(int, contentHeight);
        QFETCH(bool, barShown);
        UiFixture f;
        auto* area = new QScrollArea;
        makeClearScrollArea(area);
        auto* content = new QWidget;
        content->setMinimumHeight(contentHeight);
        setClearWidget(area, content);
        area->setFixedSize(300, 200);
        column(f)->addWidget(area);
        QVERIFY(f.show(QSize(400, 300)));

        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(area->verticalScrollBar()->isVisible(), barShown);
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        if (barShown) {
            // A visible bar is 8 pixels wide.
            QCOMPARE(area->verticalScrollBar()->width(), 8);
            grabTo(f.window(), "kit-scroll-bar");
        }
    }

    // Wrapped text takes the height it needs at the width it is shown at, and the view's height
    // when it needs less: it scrolls only when its lines are taller than the view. (The set-up's
    // and the WiFi password page's suites show the fault this guards against.)
    void wrappedTextScrollsOnlyWhenTallerThanTheView_data()
    {
        QTest::addColumn<int>("sentences");
        QTest::addColumn<bool>("barShown");
        QTest::newRow("one sentence") << 1 << false;
        QTest::newRow("a paragraph that fits") << 6 << false;
        QTest::newRow("more than the view holds") << 60 << true;
    }
    void wrappedTextScrollsOnlyWhenTallerThanTheView()
    {
        QFETCH(int, sentences);
        QFETCH(bool, barShown);
        UiFixture f;
        auto* area = new QScrollArea;
        makeClearScrollArea(area);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(24, 20, 24, 24);
        // In a card of its own, as the set-up's intro is.
        auto* card = new KitCard;
        auto* inCard = new QVBoxLayout(card);
        // One, six or sixty copies of the same sentence joined by spaces, so the block's height
        // grows with the row's count.
        auto* block = new TextBlock(QStringList(sentences, "The guest network asks for a voucher code.").join(' '), 1.5);
        inCard->addWidget(block);
        layout->addWidget(card);
        layout->addStretch(1);
        setClearWidget(area, content);
        area->setFixedSize(600, 400);
        column(f)->addWidget(area);
        QVERIFY(f.show(QSize(700, 500)));
        // The area shows or hides its bar on a queued call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();

        QCOMPARE(area->verticalScrollBar()->isVisible(), barShown);
        // A maximum above zero means there is something to scroll, which is checked apart from
        // whether the bar is drawn.
        QCOMPARE(area->verticalScrollBar()->maximum() > 0, barShown);
        // The whole text is reached, and no more than it: the content is as tall as its lines
        // at its width, or the view when they are fewer.
        const int needed = layout->totalHeightForWidth(content->width());
        // For example, content that needs 150 pixels in a 400-pixel viewport is 400 tall, while
        // content that needs 3000 is 3000 tall.
        QCOMPARE(content->height(), std::max(needed, area->viewport()->height()));
        // The card ends inside the content, so its last line can be scrolled to.
        QVERIFY(card->geometry().bottom() < content->height());
    }

    void selectOptionsAreKeyedWidgetsInThePopupLayer()
    {
        UiFixture f;
        KitSelect* select = languageSelect(column(f));
        QSignalSpy chosen(select, &KitSelect::chosen);
        QVERIFY(f.show());
        QCOMPARE(select->caption(), QStringLiteral("English"));

        QVERIFY(tapKey(f.window(), "language-select"));
        QWidget* german = byKey(f.window(), "language-de");
        QVERIFY(german);
        // The options live in the main window, not in a separate popup window.
        QCOMPARE(german->window(), f.window());
        QVERIFY(f.frame()->popupLayer()->isAncestorOf(german));
        // The option for the current value shows as checked.
        QCOMPARE(qobject_cast<KitButton*>(byKey(f.window(), "language-en"))->isChecked(), true);
        // Below the select.
        QVERIFY(german->mapTo(f.frame(), QPoint(0, 0)).y() > select->mapTo(f.frame(), QPoint(0, select->height())).y());

        QVERIFY(tap(german));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("de"));
        QVERIFY(!select->isOpen());
        QVERIFY(spinUntil([&] { return !byKey(f.window(), "language-de"); }));
        QVERIFY(!f.frame()->popupLayer()->isVisible());
        // The owner decides what is shown.
        QCOMPARE(select->caption(), QStringLiteral("English"));
        select->setValue("de");
        QCOMPARE(select->caption(), QStringLiteral("Deutsch"));
    }

    void selectClosesWithoutAChoice_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("a click outside") << "outside";
    }
    void selectClosesWithoutAChoice()
    {
        QFETCH(QString, how);
        UiFixture f;
        QVBoxLayout* layout = column(f);
        KitSelect* select = languageSelect(layout);
        auto* below = new KitButton(ButtonKind::primary);
        below->setObjectName("below");
        layout->addStretch();
        // Added through the content's layout after the stretch, so the button sits at the bottom,
        // away from the open list.
        f.frame()->content()->layout()->addWidget(below);
        QSignalSpy chosen(select, &KitSelect::chosen);
        QSignalSpy belowClicked(below, &QPushButton::clicked);
        QVERIFY(f.show());
        QVERIFY(tapKey(f.window(), "language-select"));
        QVERIFY(select->isOpen());

        if (how == "esc") {
            // The open popup holds focus on one of its options, so key presses go to that option.
            QWidget* focused = select->popup()->focusWidget();
            QVERIFY(focused);
            QTest::keyClick(focused, Qt::Key_Down); // moving through the list chooses nothing
            QTest::keyClick(select->popup()->focusWidget(), Qt::Key_Escape);
        } else {
            QVERIFY(tap(below));
            QCOMPARE(belowClicked.size(), 0); // the press closes the list and goes no further
        }
        QVERIFY(!select->isOpen());
        QVERIFY(spinUntil([&] { return !byKey(f.window(), "language-en"); }));
        QCOMPARE(chosen.size(), 0);
        // Once the list is closed, a second tap reaches the button normally.
        QVERIFY(tap(below));
        QCOMPARE(belowClicked.size(), 1);
    }

    void selectAnswersTheKeyboard()
    {
        UiFixture f;
        KitSelect* select = languageSelect(column(f));
        QSignalSpy chosen(select, &KitSelect::chosen);
        QVERIFY(f.show());
        select->setFocus();
        QTest::keyClick(select, Qt::Key_Space);
        QVERIFY(select->isOpen());
        // Opening the list focuses the current option, en, so two presses of Down reach fr.
        QCOMPARE(select->popup()->focusWidget()->objectName(), QStringLiteral("language-en"));
        QTest::keyClick(select->popup()->focusWidget(), Qt::Key_Down);
        QTest::keyClick(select->popup()->focusWidget(), Qt::Key_Down);
        QTest::keyClick(select->popup()->focusWidget(), Qt::Key_Return);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("fr"));
        QVERIFY(!select->isOpen());
    }

    void aLongListScrollsInsideTheWindow()
    {
        UiFixture f;
        QVBoxLayout* layout = column(f);
        // Bottom alignment places the select low in the window, so the 40-option list cannot
        // simply open below it.
        layout->setAlignment(Qt::AlignBottom | Qt::AlignLeft);
        auto* select = new KitSelect;
        select->setObjectName("site-select");
        QList<SelectOption> options;
        for (int i = 0; i < 40; ++i)
            options.append({ QString::number(i), QStringLiteral("Site %1").arg(i) });
        select->setOptions(options, "site-");
        select->setFixedSize(240, 40);
        layout->addWidget(select);
        QVERIFY(f.show(QSize(800, 600)));
        QVERIFY(tapKey(f.window(), "site-select"));
        KitSelectPopup* popup = select->popup();
        QVERIFY(popup);
        // The whole popup must lie inside the frame, even though the list has 40 options.
        QVERIFY(f.frame()->rect().contains(popup->geometry()));
        // The last option is reached by scrolling, and a tap chooses it.
        QSignalSpy chosen(select, &KitSelect::chosen);
        QVERIFY(tapKey(f.window(), "site-39"));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("39"));
    }

    void toastsShowOneAtATime()
    {
        UiFixture f(10s);
        column(f);
        QVERIFY(f.show());
        Toaster& toaster = f.context().toaster();
        toaster.show(Toast { "Saved", std::nullopt, ToastVariant::primary, "first-toast" });
        QPointer<KitToast> first = toaster.current();
        QVERIFY(byKey(f.window(), "first-toast"));
        toaster.show(
            Toast { "Could not save", QString("The disk is full."), ToastVariant::destructive, "save-failed-toast" });
        // Showing a second toast deletes the first rather than queueing it.
        QVERIFY(!first);
        QVERIFY(!byKey(f.window(), "first-toast"));
        KitToast* shown = qobject_cast<KitToast*>(byKey(f.window(), "save-failed-toast"));
        QVERIFY(shown);
        QCOMPARE(shown->toast().variant, ToastVariant::destructive);
        // The variant is mirrored into a string property.
        QCOMPARE(shown->property("variant").toString(), QStringLiteral("destructive"));
        QVERIFY(byText(f.window(), "The disk is full."));
        // At the bottom centre.
        const QRect area(shown->mapTo(f.frame(), QPoint(0, 0)), shown->size());
        // Centred to within a pixel, with its bottom inside the frame's last 60 pixels.
        QVERIFY(qAbs(area.center().x() - f.frame()->width() / 2) <= 1);
        QVERIFY(area.bottom() < f.frame()->height());
        QVERIFY(area.bottom() > f.frame()->height() - 60);
    }

    void aToastClosesByItselfAfterFiveSeconds()
    {
        UiFixture f;
        column(f);
        QVERIFY(f.show());
        f.context().toaster().show(Toast { "Copied" });
        // At 4.5 seconds the toast is still shown, and it must be gone within the next 1.5
        // seconds, which brackets the five-second close.
        QTest::qWait(4500);
        QVERIFY(byText(f.window(), "Copied"));
        QVERIFY(spinUntil([&] { return !byText(f.window(), "Copied"); }, 1500));
        // With no toast left, the toast layer hides as well.
        QVERIFY(!f.frame()->toastLayer()->isVisible());
    }

    void aNewToastStartsItsOwnTime()
    {
        UiFixture f(300ms);
        column(f);
        QVERIFY(f.show());
        f.context().toaster().show(Toast { "One" });
        QTest::qWait(200);
        // Two is still shown 200 ms after it appeared, although 400 ms have passed since One
        // appeared, so its timer began when it showed.
        f.context().toaster().show(Toast { "Two" });
        QTest::qWait(200);
        QVERIFY(byText(f.window(), "Two"));
        QVERIFY(spinUntil([&] { return !f.context().toaster().current(); }, 2000));
    }

    void buttonLabelKeepsItsIconAndElidesItsLabel()
    {
        UiFixture f;
        QVBoxLayout* layout = column(f);
        auto* wide = new KitButton(ButtonKind::outline);
        wide->setLabel("copy", "Copy all codes");
        wide->setFixedSize(300, 44);
        auto* narrow = new KitButton(ButtonKind::outline);
        narrow->setObjectName("narrow");
        // setLabel returns the ButtonLabel it builds, which is kept here to inspect its icon and
        // its label.
        ButtonLabel* label = narrow->setLabel("copy", "Copy all codes to the clipboard");
        narrow->setFixedSize(110, 44);
        layout->addWidget(wide);
        layout->addWidget(narrow);
        QVERIFY(f.show());

        QVERIFY(!wide->buttonLabel()->label()->isElided());
        // The icon stays 18 by 18 at both widths, and only the label shrinks.
        QCOMPARE(label->icon()->size(), QSize(18, 18));
        QCOMPARE(wide->buttonLabel()->icon()->size(), QSize(18, 18));
        QVERIFY(label->label()->isElided());
        QVERIFY(label->label()->shownText().endsWith(QChar(0x2026)));
        QCOMPARE(label->label()->text(), QStringLiteral("Copy all codes to the clipboard"));
        // The whole label fits inside the narrow button.
        QVERIFY(narrow->rect().contains(label->geometry()));
        // The caption leaves the click to the button.
        QSignalSpy clicked(narrow, &QPushButton::clicked);
        // A tap on the caption's text still counts as exactly one click on the button.
        QVERIFY(tap(byText(f.window(), "Copy all codes to the clipboard")));
        QCOMPARE(clicked.size(), 1);
    }

    void textsAppearAsTheyAre_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << "<b>x</b>";
        QTest::newRow("ampersand") << "A & B";
        QTest::newRow("catalogue text with a host from the network") << "host";
    }
    void textsAppearAsTheyAre()
    {
        QFETCH(QString, text);
        UiFixture f;
        // certWarningBody inserts a host containing tags and an ampersand into catalogue text, and
        // all of it must show literally.
        if (text == "host")
            text = f.context().l10n().certWarningBody("<i>gw</i> & co");
        QVBoxLayout* layout = column(f);
        auto* label = new KitLabel(text);
        auto* block = new TextBlock(text, 1.5);
        auto* button = new KitButton(ButtonKind::primary);
        button->setObjectName("button");
        button->setCaption(text);
        setPlainToolTip(button, text);
        auto* select = new KitSelect;
        select->setOptions({ { "x", text } }, "option-");
        select->setValue("x");
        layout->addWidget(label);
        layout->addWidget(block);
        layout->addWidget(button);
        layout->addWidget(select);
        QVERIFY(f.show());

        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(block->textFormat(), Qt::PlainText);
        QCOMPARE(block->text(), text);
        QCOMPARE(button->caption(), text);
        QVERIFY(byText(f.window(), text) == select); // the last of all that show it
        f.context().toaster().show(Toast { text, text });
        // The toast carries the text in both of its fields, and byText returns its body, the last
        // match.
        QVERIFY(byText(f.window(), text) == f.context().toaster().current()->body());
        // "&" is no mnemonic: it shows once and no key activates the button.
        QVERIFY(QKeySequence::mnemonic(button->text()).isEmpty());
        QVERIFY(QKeySequence::mnemonic(select->text()).isEmpty());
        for (QLabel* toastLabel : f.context().toaster().current()->findChildren<QLabel*>())
            QCOMPARE(toastLabel->textFormat(), Qt::PlainText);
        // The tooltip reads the same text.
        QTextDocument tip;
        // A rich-text tooltip must read as the text once its markup is parsed, and any other
        // tooltip must equal the text exactly.
        tip.setHtml(button->toolTip());
        if (Qt::mightBeRichText(button->toolTip()))
            QCOMPARE(tip.toPlainText(), text);
        else
            QCOMPARE(button->toolTip(), text);
    }

    void screenshotsInBothThemes()
    {
        for (const bool dark : { false, true }) {
            // Each theme gets its own fixture, so the two screenshots share no widgets.
            UiFixture f(60s);
            f.context().theme().setTheme(dark ? Theme::dark() : Theme::light());
            QVBoxLayout* layout = column(f);
            auto* card = new KitCard;
            auto* inCard = new QVBoxLayout(card);
            const QList<QPair<ButtonKind, QString>> kinds { { ButtonKind::primary, "Primary" },
                { ButtonKind::outline, "Outline" }, { ButtonKind::destructive, "Destructive" },
                { ButtonKind::ghost, "Ghost" }, { ButtonKind::secondary, "Secondary" } };
            for (const auto& [kind, caption] : kinds) {
                auto* button = new KitButton(kind);
                button->setCaption(caption);
                button->setFixedWidth(200);
                inCard->addWidget(button);
            }
            auto* muted = new KitButton(ButtonKind::primary);
            muted->setCaption("Muted look");
            muted->setMutedLook(true);
            inCard->addWidget(muted);
            auto* withLabel = new KitButton(ButtonKind::primary);
            withLabel->setLabel("plus", "Icon and text");
            withLabel->setFixedSize(200, 40);
            inCard->addWidget(withLabel);
            auto* icons = new QHBoxLayout;
            for (const ButtonKind kind : { ButtonKind::tonalIcon, ButtonKind::plainIcon }) {
                auto* icon = new KitButton(kind);
                icon->setIconName("close");
                icon->setFixedSize(44, 44);
                icons->addWidget(icon);
            }
            auto* off = new KitSwitch;
            auto* on = new KitSwitch;
            on->setValue(true);
            icons->addWidget(off);
            icons->addWidget(on);
            inCard->addLayout(icons);
            layout->addWidget(card);
            KitSelect* select = languageSelect(layout);
            QVERIFY(f.show(QSize(720, 640)));
            // The list is opened and a toast shown so that the screenshot includes the popup and
            // toast layers.
            QVERIFY(tapKey(f.window(), "language-select"));
            f.context().toaster().show(
                Toast { "Settings saved", QString("Your changes are stored."), ToastVariant::plain, "saved-toast" });
            QVERIFY(select->isOpen());
            const QString name = QStringLiteral("kit_controls_%1").arg(dark ? "dark" : "light");
            // grabAsShown returns the path of the file it saved, and that file must exist.
            QVERIFY(QFile::exists(grabAsShown(f.window(), name)));
        }
    }
};

QTEST_MAIN(KitControlsTest)
#include "tst_kit_controls.moc"
