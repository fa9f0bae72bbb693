/*
 * Checks that a launch finding MCP settings already stored as enabled starts the MCP HTTP server
 * with no user action. The secure store is first seeded with the enabled flag, a fresh token and a
 * free port. tessevo_main then runs. The check polls by connecting and sending an authenticated
 * JSON-RPC ping over HTTP POST until a full response header arrives, and expects status 200.
 */
#include "main/entry.h"
#include "mcp/mcp_settings.h"
#include "storage/app_secure_store.h"
#include "support/run_task.h"
#include "support/spin_until.h"

#include <QApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using testsupport::runTask;
using testsupport::spinUntil;

// The launch alone starts the MCP server the user switched on: no screen, no settings card.
class EntryMcpTest : public QObject {
    Q_OBJECT
private slots:
    void theServerRunsFromLaunch()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        // Before the process store is first used, so that it lives in the temporary folder.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        // Listening on port 0 lets the OS pick a free port. It is read and released at once so the
        // server can bind to it.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        const QString token = generateMcpToken();
        const std::shared_ptr<KeyValueStore> store = appSecureStore();
        // Each write is awaited before the launch, so the launch reads all three values.
        runTask(store->write(QStringLiteral("mcp_enabled"), QStringLiteral("true")));
        runTask(store->write(QStringLiteral("mcp_token"), token));
        runTask(store->write(QStringLiteral("mcp_port"), QString::number(port)));

        QCOMPARE(tessevo_main(0, nullptr), 0);

        QByteArray reply;
        // The outer poll allows 15 s in total. Each attempt first tries to connect within 200 ms
        // and returns false, to be retried, when the server is not listening yet.
        QVERIFY(spinUntil(
            [&] {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, port);
                if (!socket.waitForConnected(200))
                    return false;
                // Content-Length is taken from body.size(), so the header always matches the JSON
                // sent.
                const QByteArray body = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
                socket.write("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                    + "\r\nAuthorization: Bearer " + token.toUtf8()
                    + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                    + "\r\n\r\n" + body);
                // Every chunk read is appended to the shared reply. The inner poll waits up to 2 s
                // for the blank line that ends the response header.
                QObject::connect(&socket, &QTcpSocket::readyRead, [&] { reply += socket.readAll(); });
                return spinUntil([&] { return reply.contains("\r\n\r\n"); }, 2000);
            },
            15000));
        // On failure, the raw reply is printed as the message.
        QVERIFY2(reply.startsWith("HTTP/1.1 200"), reply.constData());
        // Closing every top-level window lets the launched application shut down at the end of the
        // test.
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
    }
};

QTEST_MAIN(EntryMcpTest)
#include "tst_entry_mcp.moc"
