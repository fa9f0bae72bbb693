#include "ui/platform/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void QtClipboard::setText(QString text)
{
    QGuiApplication::clipboard()->setText(text);
}
