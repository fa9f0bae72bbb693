#pragma once

#include "models/json_read.h"

#include <QByteArray>
#include <QList>

#include <utility>

// One HTTP reply of the endpoint. bytes() gives the status line, the headers and the body as one
// buffer, written with one write so that Nagle's algorithm and delayed acknowledgements cannot stall
// a keep-alive client between the head and the body.
struct McpReply {
    int status = 200;
    QByteArray contentType;
    bool noStore = false;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // A refusal as plain UTF-8 text.
    static McpReply plain(int status, QByteArray text, QList<std::pair<QByteArray, QByteArray>> headers = {});
    // Compact JSON, never stored by a cache.
    static McpReply json(int status, const Json& value);
    // 202: no body and no content type.
    static McpReply accepted();

    // `close` adds "connection: close" for a reply after which the server closes the connection.
    QByteArray bytes(bool close) const;
};

// The interim reply that lets a client waiting on "Expect: 100-continue" send its body.
QByteArray continueReply();
