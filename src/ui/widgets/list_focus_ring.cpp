/*
 * Tracks whether the keyboard is working a list view by filtering the view's focus and key events
 * and the mouse presses on the view and its viewport, and tells a delegate whether the current row
 * gets the ring. All of these events feed one flag through setKeyboard, which repaints only the
 * current row when the flag changes. An application-wide focus handler clears the flag once focus
 * is outside the view and everything inside it.
 */
#include "ui/widgets/list_focus_ring.h"

#include "ui/widgets/focus_origin.h"
#include "ui/widgets/theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

// The ring is a child of the view, so it is deleted with the view.
ListFocusRing::ListFocusRing(QAbstractItemView* view)
    : QObject(view)
    , m_view(view)
{
    watchFocusOrigin();
    view->installEventFilter(this);
    // Mouse presses land on the viewport rather than the view, so both are filtered; focus and key
    // events count only when they come to the view itself.
    view->viewport()->installEventFilter(this);
    // Focus may go from the list to an editor in one of its rows and on from there.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        // Checked after every focus change, so focus moving into a widget inside the view keeps
        // the flag.
        if (!focusInside())
            setKeyboard(false);
    });
}

bool ListFocusRing::shows(const QModelIndex& index) const
{
    // Even with the flag set, only the current row qualifies, and only while focus is still inside
    // the view.
    return m_keyboard && index.isValid() && index == m_view->currentIndex() && focusInside();
}

bool ListFocusRing::focusInside() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == m_view || m_view->isAncestorOf(focus));
}

void ListFocusRing::paint(QPainter* painter, const QRectF& shape, qreal radius, const Theme& theme)
{
    // Save and restore leave the caller's pen, brush and render hints as they were.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(theme.ring, 2));
    painter->setBrush(Qt::NoBrush);
    // Inside the shape, so a neighbouring row never covers part of it.
    painter->drawRoundedRect(shape.adjusted(1, 1, -1, -1), radius, radius);
    painter->restore();
}

bool ListFocusRing::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == m_view) {
            const auto* focus = static_cast<QFocusEvent*>(event);
            // Focus gained for any other reason leaves the flag unchanged; only a mouse focus
            // clears it.
            if (isKeyboardFocus(focus))
                setKeyboard(true);
            else if (focus->reason() == Qt::MouseFocusReason)
                setKeyboard(false);
        }
        break;
    case QEvent::KeyPress:
        if (watched == m_view) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Tab leaves the list; any other key works it.
            if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
                setKeyboard(true);
        }
        break;
    // Any press or double-click on the view or its viewport clears the flag, whatever focus does.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        setKeyboard(false);
        break;
    default:
        break;
    }
    // No event is consumed; the view still handles each one.
    return false;
}

void ListFocusRing::setKeyboard(bool keyboard)
{
    // Repeated key presses leave the flag as it is and cause no repaint.
    if (keyboard == m_keyboard)
        return;
    m_keyboard = keyboard;
    const QModelIndex current = m_view->currentIndex();
    // Only the current row can show the ring, so only it is repainted; with no current row nothing
    // is.
    if (current.isValid())
        m_view->update(current);
}
