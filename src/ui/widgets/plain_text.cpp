#include "ui/widgets/plain_text.h"

#include <QStyle>
#include <QTextDocument>
#include <QWidget>

QString buttonCaption(const QString& text)
{
    QString caption = text;
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

QString plainToolTip(const QString& text)
{
    // Escaped text alone would show its entities, so it becomes a paragraph of rich text that
    // keeps its spaces and line breaks.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void setPlainToolTip(QWidget* widget, const QString& text)
{
    widget->setToolTip(plainToolTip(text));
}

void nameIconButton(QWidget* button, const QString& text)
{
    setPlainToolTip(button, text);
    button->setAccessibleName(text);
}

void setStyleProperty(QWidget* widget, const char* name, const QString& value)
{
    if (widget->property(name).toString() == value)
        return;
    widget->setProperty(name, value);
    // Property selectors are matched when a widget is polished.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}
