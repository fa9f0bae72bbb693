#include "ui/widgets/list_rows_on_screen.h"

#include <QListView>

QList<QPair<int, QRect>> listRowsOnScreen(const QListView& list)
{
    QList<QPair<int, QRect>> shown;
    const QAbstractItemModel* model = list.model();
    if (!model)
        return shown;
    const QRect area = list.viewport()->rect();
    // From the row at the top edge (or the gap before it) down to the bottom edge.
    const QModelIndex first = list.indexAt(QPoint(area.center().x(), 0));
    for (int i = first.isValid() ? qMax(0, first.row() - 1) : 0; i < model->rowCount(); ++i) {
        const QRect rect = list.visualRect(model->index(i, 0));
        if (rect.top() > area.bottom())
            break;
        if (rect.intersects(area))
            shown.append({ i, rect });
    }
    return shown;
}
