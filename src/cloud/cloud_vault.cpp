#include "cloud/cloud_vault.h"

#include "cloud/cloud_exception.h"

#include <QUrl>

QString cloudScope(const CloudProfileBinding& binding)
{
    return binding.server + u'/' + binding.id;
}

QString CloudVault::origin(const QString& text)
{
    const auto refuse = [] { return CloudException(QStringLiteral("invalid_service_url")); };
    // QUrl lower-cases scheme and host itself.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw refuse();
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        throw refuse();
    if (!url.path().isEmpty() && url.path() != u"/")
        throw refuse();
    // Plain host() gives some international names in Unicode and others in their "xn--" form; this
    // text feeds the cloud scope and the recovery salt, so it is always the ASCII form.
    const QString host = url.host(QUrl::EncodeUnicode);
    const QString scheme = url.scheme();
    const bool loopback = host == u"127.0.0.1" || host == u"localhost" || host == u"::1";
    if (scheme != u"https" && !(scheme == u"http" && loopback))
        throw refuse();
    QString result = scheme + QStringLiteral("://") + (host.contains(u':') ? u'[' + host + u']' : host);
    const int port = url.port();
    if (port != -1 && port != (scheme == u"https" ? 443 : 80))
        result += u':' + QString::number(port);
    return result;
}
