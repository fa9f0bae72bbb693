#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The request line and headers of one HTTP request, as the endpoint checks them. Header names are
// lower case and values trimmed of surrounding blanks and tabs; repeated headers stay separate.
struct McpRequestHead {
    QByteArray method;
    QByteArray target;
    QList<std::pair<QByteArray, QByteArray>> headers;

    QList<QByteArray> values(const QByteArray& name) const;
};

// A refusal as plain text: the status, the text and any header the refusal adds.
struct McpRefusal {
    int status = 500;
    QByteArray text;
    QList<std::pair<QByteArray, QByteArray>> headers;

    friend bool operator==(const McpRefusal&, const McpRefusal&) = default;
};

// The path of a request target: what comes before "?", and for an absolute-form target the path
// after its authority.
QByteArray requestPathOf(const QByteArray& target);
// The host part of a Host value: the value without a final ":digits". A colon inside the brackets
// of an IPv6 literal does not count.
QByteArray hostPartOf(const QByteArray& hostValue);
// The host of a Host value is one of the loopback names, compared exactly and case-sensitively.
bool isLoopbackHost(const QByteArray& hostValue);
// The Origin value is a URI whose host is a loopback name, of any scheme and port.
bool isLoopbackOrigin(const QByteArray& originValue);
// The token of an Authorization value of the scheme "Bearer " (capital B, one blank), trimmed.
std::optional<QByteArray> bearerToken(const QByteArray& authorization);
// Equality whose work depends only on the length of the presented value, never on where the two
// first differ, so that timing tells a caller nothing about the token.
bool constantTimeEquals(const QByteArray& presented, const QByteArray& expected);
// The media type, without parameters and in any case, is application/json.
bool isJsonMediaType(const QByteArray& contentType);

// The first of the checks on the path, Host, Origin, Authorization, method, MCP-Protocol-Version and
// Content-Type that the request fails, as its refusal; none when the request may send its body.
// The token source is called once, when the Authorization check is reached.
std::optional<McpRefusal> refusalFor(const McpRequestHead& head, const std::function<QString()>& currentToken);
