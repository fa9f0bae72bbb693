/*
 * Keeps one watcher for the whole application. It records whether the last press was a key or a
 * pointer, and which widget held focus before the current change. isKeyboardFocus trusts a
 * keyboard focus reason unless the watcher reports focus handed on from a disabled or hidden
 * widget after a pointer press. watchFocusOrigin creates the watcher once, on first call.
 */
#include "ui/widgets/focus_origin.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

namespace {

class FocusOriginWatch : public QObject {
public:
    explicit FocusOriginWatch(QApplication* app)
        : QObject(app)
        , m_focus(QApplication::focusWidget())
    {
        app->installEventFilter(this);
        // Emitted after the focus-in event, so while that is handled this still holds the
        // widget the focus leaves.
        connect(app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { m_focus = now; });
    }

    bool handedOnAfterAPointerPress() const
    {
        // Before the first pointer press m_keyPressedLast is true, so keyboard reasons count as
        // given.
        if (m_keyPressedLast)
            return false;
        const QWidget* from = m_focus;
        return from && (!from->isEnabled() || !from->isVisible());
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            m_keyPressedLast = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            m_keyPressedLast = false;
            break;
        default:
            break;
        }
        // Only observes; no event is consumed.
        return false;
    }

private:
    QPointer<QWidget> m_focus;
    bool m_keyPressedLast = true;
};

QPointer<FocusOriginWatch> watch;

} // namespace

void watchFocusOrigin()
{
    // Only a QApplication gets a watcher; without one, isKeyboardFocus goes by the focus reason
    // alone. The watcher is the application's child, so the QPointer clears when it is destroyed.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!watch && app)
        watch = new FocusOriginWatch(app);
}

bool isKeyboardFocus(const QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    const bool keyboardReason
        = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    return keyboardReason && !(watch && watch->handedOnAfterAPointerPress());
}
