/*
 * Keeps guarded pointers to a row's chips, chains them into the Tab order and filters their key
 * presses, so the arrow keys move focus within the row.
 */
#include "ui/widgets/chip_group_keys.h"

#include <QKeyEvent>
#include <QWidget>

ChipGroupKeys::ChipGroupKeys(QObject* parent)
    : QObject(parent)
{
}

void ChipGroupKeys::setChips(const QList<QWidget*>& chips, QWidget* before)
{
    // Detaches from the previous row's chips; chips already deleted are null and skipped.
    for (const QPointer<QWidget>& chip : std::as_const(m_chips)) {
        if (chip)
            chip->removeEventFilter(this);
    }
    m_chips.clear();
    QWidget* previous = before;
    for (QWidget* chip : chips) {
        chip->setFocusPolicy(Qt::StrongFocus);
        chip->installEventFilter(this);
        m_chips.append(chip);
        // With no `before`, the first chip keeps its Tab position and each later one is chained
        // after the chip before it.
        if (previous)
            QWidget::setTabOrder(previous, chip);
        previous = chip;
    }
}

bool ChipGroupKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    int step = 0;
    if (key == Qt::Key_Left || key == Qt::Key_Up)
        step = -1;
    else if (key == Qt::Key_Right || key == Qt::Key_Down)
        step = 1;
    if (step == 0)
        return QObject::eventFilter(watched, event);
    // A watched object that is not in the row leaves the key unhandled.
    const qsizetype at = m_chips.indexOf(qobject_cast<QWidget*>(watched));
    if (at < 0)
        return false;
    // The next chip that can take the focus, stopping at the row's ends.
    for (qsizetype i = at + step; i >= 0 && i < m_chips.size(); i += step) {
        QWidget* chip = m_chips.at(i);
        if (chip && chip->isVisible() && chip->isEnabled()) {
            // A keyboard reason, so the focus ring follows.
            chip->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    // Every arrow key on a chip is consumed, even when no chip takes the focus.
    return true;
}
