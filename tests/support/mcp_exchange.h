#pragma once

// Talks to the MCP endpoint over loopback as a client would, for the suites that start it.

#include "support/spin_until.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

namespace testsupport {

// A loopback port nothing listens on at the moment of asking.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// One request on a fresh connection: the status and the body, or 0 when nothing came back.
inline std::pair<int, QByteArray> exchange(quint16 port, const QString& token, const QByteArray& body)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return { 0, {} };
    socket.write("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nAuthorization: Bearer "
        + token.toUtf8() + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\n\r\n" + body);
    QByteArray buffer;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { buffer += socket.readAll(); });
    int status = 0;
    QByteArray content;
    spinUntil(
        [&] {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return false;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            qsizetype length = 0;
            for (const QByteArray& line : lines) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            if (buffer.size() < end + 4 + length)
                return false;
            status = lines.front().split(' ').value(1).toInt();
            content = buffer.mid(end + 4, length);
            return true;
        },
        5000);
    return { status, content };
}

} // namespace testsupport
