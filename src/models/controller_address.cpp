#include "models/controller_address.h"

#include <QUrl>

#include <algorithm>

bool isValidControllerAddress(const QString& host)
{
    if (host.isEmpty() || std::any_of(host.begin(), host.end(), [](QChar c) { return c.isSpace(); }))
        return false;
    const QString text = host.contains(QLatin1String("://")) ? host : QStringLiteral("https://") + host;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == u"https" || scheme == u"http") && !url.host().isEmpty() && url.userInfo().isEmpty();
}
