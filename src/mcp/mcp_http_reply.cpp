/*
 * Builds the raw bytes of each HTTP/1.1 reply the endpoint sends. The static constructors pick a
 * content type, the no-store flag and any extra headers, and bytes() turns the reply into a status
 * line, header lines, a content-length and the body in one buffer.
 */
#include "mcp/mcp_http_reply.h"

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 202:
        return "Accepted";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 431:
        return "Request Header Fields Too Large";
    // Any status not listed above gets this phrase, while the numeric code is still sent as given.
    default:
        return "Internal Server Error";
    }
}

} // namespace

McpReply McpReply::plain(int status, QByteArray text, QList<std::pair<QByteArray, QByteArray>> headers)
{
    return McpReply { status, "text/plain; charset=utf-8", false, std::move(headers), std::move(text) };
}

McpReply McpReply::json(int status, const Json& value)
{
    return McpReply { status, "application/json; charset=utf-8", true, {}, QByteArray::fromStdString(value.dump()) };
}

McpReply McpReply::accepted()
{
    return McpReply { 202, {}, false, {}, {} };
}

QByteArray McpReply::bytes(bool close) const
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        text += "content-type: " + contentType + "\r\n";
    if (noStore)
        text += "cache-control: no-store\r\n";
    for (const auto& [name, value] : headers)
        text += name + ": " + value + "\r\n";
    // A content-length is written for every reply, 0 for an accepted one, so a keep-alive client
    // can find where each reply ends, even an empty one.
    text += "content-length: " + QByteArray::number(body.size()) + "\r\n";
    if (close)
        text += "connection: close\r\n";
    return text + "\r\n" + body;
}

QByteArray continueReply()
{
    return QByteArrayLiteral("HTTP/1.1 100 Continue\r\n\r\n");
}
