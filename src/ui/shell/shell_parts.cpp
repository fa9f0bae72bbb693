/*
 * Shared helpers that build the parts the shell rebuilds on each change and the transparent scroll
 * column that the side panels use.
 */
#include "ui/shell/shell_parts.h"

#include "ui/widgets/clear_scroll_area.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

QVBoxLayout* renewPart(QPointer<QWidget>& part, QWidget* focusHolder, int spacing)
{
    if (part) {
        // Focus moves before the hide, because hiding a focused widget would otherwise pass the
        // focus on to a widget Qt picks.
        if (focusHolder && part->isAncestorOf(QApplication::focusWidget()))
            focusHolder->setFocus();
        part->hide();
        part->deleteLater();
    }
    part = new QWidget;
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// The list's layout is handed back through the reference, while the scroll area is the return
// value.
QScrollArea* sideScrollArea(QVBoxLayout*& list)
{
    auto* scroll = new QScrollArea;
    makeClearScrollArea(scroll);
    auto* column = new QWidget;
    list = new QVBoxLayout(column);
    setClearWidget(scroll, column);
    return scroll;
}
