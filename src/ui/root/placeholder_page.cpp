/*
 * Keys the blank page by its object name and paints only the theme's background over its whole
 * area.
 */
#include "ui/root/placeholder_page.h"

#include "ui/widgets/theme_holder.h"

#include <QPainter>

PlaceholderPage::PlaceholderPage(const QString& key, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(key);
}

void PlaceholderPage::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), ThemeHolder::of(this).background);
}
