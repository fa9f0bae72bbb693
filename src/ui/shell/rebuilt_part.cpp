/*
 * Replaces a rebuilt part with a fresh empty widget and returns its margin-free column of the
 * given spacing, moving focus out of the old part first.
 */
#include "ui/shell/rebuilt_part.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

QVBoxLayout* renewPart(QPointer<QWidget>& part, QWidget* focusHolder, int spacing)
{
    if (part) {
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
