/*
 * Looks up response headers, joining repeated ones, and builds the two transport exceptions, which
 * keep their message as UTF-8 text in std::runtime_error.
 */
#include "api/http_transport.h"

std::optional<QByteArray> HttpResponse::header(QByteArrayView name) const
{
    std::optional<QByteArray> joined;
    const QByteArray separator = name.compare("set-cookie", Qt::CaseInsensitive) == 0 ? "\n" : ", ";
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Two "Accept" entries "a" and "b" give "a, b"; with no matching entry the result stays
        // empty (nullopt).
        if (joined)
            *joined += separator + value;
        else
            joined = value;
    }
    return joined;
}

TransportFailure::TransportFailure(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

ClientClosed::ClientClosed()
    : std::runtime_error("The client was closed")
{
}
