/*
 * A child widget sized to its parent that accepts every mouse press, release, double-click, move
 * and wheel event, so none reaches the widgets beneath. It watches the parent's resizes through an
 * event filter, matches the new size and raises itself to stay on top. It starts hidden; showing
 * it blocks pointer input, and hiding it lets input through again.
 */
#include "ui/screens/setup/input_blocker.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWheelEvent>

InputBlocker::InputBlocker(QWidget* covered)
    : QWidget(covered)
{
    setObjectName(QStringLiteral("input-blocker"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setGeometry(covered->rect());
    covered->installEventFilter(this);
    // Hidden until the owner decides to block input.
    hide();
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // Raising on each resize keeps the cover above siblings added after it. The event then
        // still goes on to the base filter, so the parent handles its own resize.
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void InputBlocker::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void InputBlocker::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void InputBlocker::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void InputBlocker::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void InputBlocker::wheelEvent(QWheelEvent* event)
{
    event->accept();
}
