#include "ui/platform/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QtClipboard::QtClipboard(std::chrono::milliseconds secretLifetime, TimerFactory timers)
    : m_secretLifetime(secretLifetime)
    , m_timers(std::move(timers))
{
}

void QtClipboard::setText(QString text)
{
    QGuiApplication::clipboard()->setText(text);
}

void QtClipboard::setSecretText(QString text)
{
    auto* data = new QMimeData;
    data->setText(text);
    // Clipboard managers on KDE and the history and cloud clipboard of Windows skip data that
    // carries these formats.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    const QByteArray zero(4, '\0');
    for (const char* format :
        { "ExcludeClipboardContentFromMonitorProcessing", "CanIncludeInClipboardHistory", "CanUploadToCloudClipboard" })
        data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(format)), zero);
    QGuiApplication::clipboard()->setMimeData(data);
    m_secret = data;
    m_timer = m_timers(m_secretLifetime, [this] { dropSecret(); });
}

void QtClipboard::dropSecret()
{
    // Stopped, not destroyed: this runs inside the timer's own tick.
    m_timer->cancel();
    // A copy made since replaced (and deleted) the secret's data: that copy stays.
    if (m_secret && QGuiApplication::clipboard()->mimeData() == m_secret.data())
        QGuiApplication::clipboard()->clear();
    m_secret.clear();
}

QCoro::Task<std::optional<QString>> QtClipboard::readText()
{
    // Data without a text form (an image, files) pastes nothing rather than an empty text.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        co_return std::nullopt;
    co_return data->text();
}
