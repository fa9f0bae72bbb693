#include "cloud/cloud_path.h"

#include "models/errors.h"

QString servicePath(const QStringList& segments)
{
    QString path;
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == u"." || segment == u"..")
            throw ArgumentError("Invalid cloud path segment");
        path += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    }
    return path;
}

QUrl serviceUrl(const QString& origin, const QStringList& segments, std::optional<qint64> after)
{
    QUrl url(origin, QUrl::StrictMode);
    // Strict mode keeps the encoded segments as they are: "%2F" stays one segment's slash.
    url.setPath(servicePath(segments), QUrl::StrictMode);
    if (after)
        url.setQuery(QStringLiteral("after=%1").arg(*after));
    return url;
}
