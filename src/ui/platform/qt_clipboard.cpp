#include "ui/platform/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void QtClipboard::setText(QString text)
{
    QGuiApplication::clipboard()->setText(text);
}

QCoro::Task<std::optional<QString>> QtClipboard::readText()
{
    // Data without a text form (an image, files) pastes nothing rather than an empty text.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        co_return std::nullopt;
    co_return data->text();
}
