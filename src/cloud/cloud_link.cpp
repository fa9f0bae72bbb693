/*
 * Reads and writes the app's kivora links: kivoraUrl separates link text from bare values,
 * linkValues checks one link's host and query against an exact list of names, and linkStart builds
 * the prefix that both link kinds extend with their own parameters.
 */
#include "cloud/cloud_link.h"

#include <QUrlQuery>

std::optional<QUrl> kivoraUrl(const QString& text)
{
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"kivora")
        return std::nullopt;
    return url;
}

std::optional<QStringList> linkValues(const QUrl& url, const QString& host, const QStringList& names)
{
    if (url.host() != host || !url.userInfo().isEmpty() || url.port() != -1 || !url.path().isEmpty())
        return std::nullopt;
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    if (items.size() != names.size())
        return std::nullopt;
    QList<std::optional<QString>> values(names.size());
    for (const auto& [name, value] : items) {
        const qsizetype index = names.indexOf(name);
        // An unknown or repeated name refuses the link; since the counts already match, every slot
        // is filled once this loop ends.
        if (index < 0 || values[index])
            return std::nullopt;
        values[index] = value;
    }
    QStringList result;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i] == u"v" && *values[i] != u"1")
            return std::nullopt;
        result.append(*values[i]);
    }
    return result;
}

QString linkStart(const QString& host, const QString& server)
{
    // The server is encoded as a single query component, so its ':' and '/' become %3A and %2F.
    return QStringLiteral("kivora://") + host + QStringLiteral("?v=1&server=")
        + QString::fromLatin1(QUrl::toPercentEncoding(server));
}
