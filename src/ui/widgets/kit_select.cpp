/*
 * A select button and its popup list. A click calls openList, which builds a KitSelectPopup of
 * option buttons in the AppFrame's popup layer, places it and focuses the checked option. Clicking
 * an option calls choose, which closes the list and emits chosen. The popup handles Escape, arrows
 * and Return both itself and through a filter on each option. closeList deletes the popup later
 * and keeps the layer wanted only while another list there is visible.
 */
#include "ui/widgets/kit_select.h"

#include "ui/widgets/app_frame.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/clear_scroll_area.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kOptionHeight = 36;
constexpr int kPadding = 4;
constexpr int kMaxShown = 8;
constexpr int kGap = 4;

} // namespace

KitSelectPopup::KitSelectPopup(KitSelect* select, QWidget* layer)
    : QFrame(layer)
    , m_select(select)
    , m_scroll(new QScrollArea(this))
{
    setAttribute(Qt::WA_StyledBackground);
    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(m_scroll);
    makeClearScrollArea(m_scroll);

    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    rows->setSpacing(0);
    // Each button is keyed by the prefix plus its value, and the current value starts checked.
    for (const SelectOption& option : select->options()) {
        auto* button = new KitButton(ButtonKind::ghost, column);
        button->setObjectName(select->keyPrefix() + option.value);
        button->setCaption(option.text);
        button->setSelectable(true);
        button->setChecked(select->value() == option.value);
        button->setFixedHeight(kOptionHeight);
        // The value is copied into the lambda. Because m_select is a QPointer, a click after the
        // select is gone does nothing.
        const QString value = option.value;
        connect(button, &QPushButton::clicked, this, [this, value] {
            if (m_select)
                m_select->choose(value);
        });
        button->installEventFilter(this);
        rows->addWidget(button);
        m_options.append(button);
    }
    setClearWidget(m_scroll, column);
}

int KitSelectPopup::preferredHeight(int rows)
{
    // Polished first: the style sheet's border decides the frame's width.
    ensurePolished();
    m_scroll->ensurePolished();
    // With 12 options and rows = 8, this gives 8 * 36 + 2 * 4 = 296 px, plus both frames' widths.
    const int shown = int(qMin<qsizetype>(m_options.size(), rows));
    return shown * kOptionHeight + 2 * kPadding + 2 * frameWidth() + 2 * m_scroll->frameWidth();
}

void KitSelectPopup::moveFocus(int step)
{
    if (m_options.isEmpty())
        return;
    // The window's focus widget, which is known even while the window is not the active one.
    const qsizetype at = m_options.indexOf(qobject_cast<KitButton*>(window()->focusWidget()));
    // With no option focused, the first one gets focus. Otherwise the step is clamped, so Down on
    // the last option stays there.
    const qsizetype next = qBound<qsizetype>(0, at < 0 ? 0 : at + step, m_options.size() - 1);
    m_options[next]->setFocus(Qt::TabFocusReason);
    m_scroll->ensureWidgetVisible(m_options[next]);
}

void KitSelectPopup::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event->key()))
        QFrame::keyPressEvent(event);
}

bool KitSelectPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QFrame::eventFilter(watched, event);
}

bool KitSelectPopup::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        if (m_select)
            m_select->closeList();
        return true;
    case Qt::Key_Down:
        moveFocus(1);
        return true;
    case Qt::Key_Up:
        moveFocus(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return clicks the focused widget only if it is one of this list's options; the key is
        // consumed either way.
        if (auto* option = qobject_cast<KitButton*>(window()->focusWidget()); m_options.contains(option))
            option->click();
        return true;
    default:
        return false;
    }
}

KitSelect::KitSelect(QWidget* parent)
    : KitButton(ButtonKind::outline, parent)
{
    setProperty("select", QStringLiteral("true"));
    connect(this, &QPushButton::clicked, this, [this] {
        if (isOpen())
            closeList();
        else
            openList();
    });
}

KitSelect::~KitSelect()
{
    // The popup's parent is the frame's layer, so it does not die with the select. The QPointer
    // makes this a no-op once the popup is gone.
    delete m_popup.data();
}

void KitSelect::setOptions(const QList<SelectOption>& options, const QString& keyPrefix)
{
    // Unchanged options keep an open list. Otherwise the list closes, because its buttons were
    // built from the old options.
    if (options == m_options && keyPrefix == m_keyPrefix)
        return;
    m_options = options;
    m_keyPrefix = keyPrefix;
    closeList();
    showCurrent();
}

void KitSelect::setValue(const std::optional<QString>& value)
{
    m_value = value;
    showCurrent();
    if (m_popup) {
        const QList<KitButton*> buttons = m_popup->options();
        // The buttons were made in option order, so index i pairs each button with its option.
        for (qsizetype i = 0; i < buttons.size() && i < m_options.size(); ++i)
            buttons[i]->setChecked(m_options[i].value == value);
    }
}

void KitSelect::setPlaceholder(const QString& placeholder)
{
    m_placeholder = placeholder;
    showCurrent();
}

void KitSelect::showCurrent()
{
    for (const SelectOption& option : m_options) {
        // An empty m_value matches no option, so the placeholder shows.
        if (option.value == m_value) {
            setCaption(option.text);
            return;
        }
    }
    setCaption(m_placeholder);
}

void KitSelect::openList()
{
    AppFrame* frame = AppFrame::of(this);
    if (!frame || m_popup)
        return;
    AppFrameLayer* layer = frame->popupLayer();
    m_popup = new KitSelectPopup(this, layer);
    // A press on the layer's background closes the list.
    connect(layer, &AppFrameLayer::backgroundPressed, m_popup, [this] { closeList(); });

    // As wide as the select; shorter (and scrolled) when the window ends first.
    const QPoint below = mapTo(frame, QPoint(0, height() + kGap));
    const int wanted = m_popup->preferredHeight(kMaxShown);
    // Below the select; above it when the window leaves more room there than three options.
    const int roomBelow = frame->height() - below.y() - kGap;
    const int roomAbove = mapTo(frame, QPoint(0, 0)).y() - 2 * kGap;
    int height = qMin(wanted, roomBelow);
    int top = below.y();
    // With wanted 296, 80 below and 400 above: 80 is under min(296, 108) and above has more room,
    // so the list opens above at 296 px, ending kGap over the select.
    if (height < qMin(wanted, 3 * kOptionHeight) && roomAbove > roomBelow) {
        height = qMin(wanted, roomAbove);
        top = mapTo(frame, QPoint(0, 0)).y() - kGap - height;
    }
    m_popup->setGeometry(below.x(), top, width(), height);
    layer->setWanted(true);
    m_popup->show();
    m_popup->raise();
    // Only a checked option is scrolled to and focused. Otherwise the popup takes focus so its
    // keyPressEvent gets the keys.
    for (KitButton* option : m_popup->options()) {
        if (option->isChecked()) {
            m_popup->scrollArea()->ensureWidgetVisible(option);
            option->setFocus(Qt::PopupFocusReason);
        }
    }
    if (!m_popup->focusWidget())
        m_popup->setFocus(Qt::PopupFocusReason);
}

void KitSelect::closeList()
{
    if (!m_popup)
        return;
    QWidget* layer = m_popup->parentWidget();
    // Deleted later: the list may be closing from one of its own option's clicks.
    m_popup->hide();
    m_popup->deleteLater();
    // Cleared at once so isOpen is false immediately, even though the widget lives until the event
    // loop deletes it.
    m_popup = nullptr;
    if (auto* popups = qobject_cast<AppFrameLayer*>(layer)) {
        bool others = false;
        for (auto* child : popups->findChildren<KitSelectPopup*>(Qt::FindDirectChildrenOnly))
            others = others || child->isVisibleTo(popups);
        popups->setWanted(others);
    }
    setFocus(Qt::PopupFocusReason);
}

void KitSelect::choose(const QString& value)
{
    closeList();
    // The list is closed before emitting, so handlers already see isOpen false.
    emit chosen(value);
}

void KitSelect::paintEvent(QPaintEvent* event)
{
    KitButton::paintEvent(event);
    QPainter painter(this);
    const QSize box(16, 16);
    const QPixmap chevron = KitIcon::render(
        QStringLiteral("chevron-down"), box, contentColor(ThemeHolder::of(this)), devicePixelRatioF());
    // A 16 px chevron, 12 px in from the right edge and centred vertically.
    painter.drawPixmap(QRect(QPoint(width() - 12 - box.width(), (height() - box.height()) / 2), box), chevron);
}
