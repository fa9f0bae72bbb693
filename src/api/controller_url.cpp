/*
 * Turns a typed host into canonical controller URLs and the text used as their identity.
 */
#include "api/controller_url.h"

namespace {

const QString kIntegrationPath = QStringLiteral("/proxy/network/integration/v1");

QUrl parseNormalised(const QString& text)
{
    QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // port() is -1 when no port was written, so only an explicit default port is dropped.
    if ((scheme == u"https" && url.port() == 443) || (scheme == u"http" && url.port() == 80))
        url.setPort(-1);
    return url;
}

QString rootText(const QString& host)
{
    QString text = host.trimmed();
    if (!text.startsWith(QLatin1String("http://")) && !text.startsWith(QLatin1String("https://")))
        text.prepend(QLatin1String("https://"));
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

} // namespace

QUrl normalizeRoot(const QString& host)
{
    return parseNormalised(rootText(host));
}

QUrl normalizeBase(const QString& host)
{
    return parseNormalised(urlText(normalizeRoot(host)) + kIntegrationPath);
}

QString urlText(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

QString controllerIdFor(const QString& host)
{
    return urlText(normalizeBase(host));
}
