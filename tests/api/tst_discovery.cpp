/*
 * Tests the discovery reply parser, the Discovered helpers, the DiscoveredSet table that merges
 * replies, and Discovery::discover end to end over loopback UDP. Replies are built from a fixed
 * header followed by records, each a type byte, a two-byte big-endian length and the value;
 * Responder plays the devices, answering each request with its scripted replies from one or more
 * bound sockets. The parser and set tests are pure data tables, while the discover tests run the
 * coroutine to completion and check its timing, the single request it sends and the merged result.
 */
#include "api/discovered_set.h"
#include "api/discovery.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>

#include <memory>

Q_DECLARE_METATYPE(std::optional<Discovered>)

namespace {

QByteArray header()
{
    return QByteArray::fromHex("01000000");
}

// The length is written high byte first, so values over 255 bytes still encode; for example a
// six-byte MAC gives the type byte, then 0x00 and 0x06.
QByteArray record(int type, const QByteArray& value)
{
    QByteArray bytes;
    bytes.append(char(type));
    bytes.append(char((value.size() >> 8) & 0xff));
    bytes.append(char(value.size() & 0xff));
    return bytes + value;
}

const QByteArray mac = QByteArray::fromHex("AABBCC0102FF");
const QByteArray otherMac = QByteArray::fromHex("112233445566");

// Builds the expected Discovered with only the fields a row names; the rest stay empty.
Discovered found(QString address, std::optional<QString> macText = {}, std::optional<QString> hostname = {},
    std::optional<QString> model = {}, std::optional<QString> firmware = {})
{
    return Discovered { std::move(address), std::move(macText), std::move(hostname), std::move(model),
        std::move(firmware) };
}

// Answers every request it receives from one or more loopback sockets, as a device and its
// neighbours would answer a broadcast.
class Responder : public QObject {
public:
    struct Reply {
        int socket; // index into the sockets
        QByteArray bytes;
    };

    // Each address gets its own socket bound to a free port; only the first listens, while the
    // others send replies so that those arrive from a different sender address.
    explicit Responder(QList<QHostAddress> addresses)
    {
        for (const QHostAddress& address : addresses) {
            auto socket = std::make_unique<QUdpSocket>();
            if (!socket->bind(address, 0))
                qFatal("cannot bind the test responder");
            sockets.push_back(std::move(socket));
        }
        // Every request is recorded and answered at the sender's address and port, starting from
        // the first scripted reply.
        connect(sockets.front().get(), &QUdpSocket::readyRead, this, [this] {
            QUdpSocket* front = sockets.front().get();
            while (front->hasPendingDatagrams()) {
                const QNetworkDatagram request = front->receiveDatagram();
                requests.append(request.data());
                answer(request.senderAddress(), request.senderPort(), 0);
            }
        });
    }

    // Sends the replies in batches, one per turn of the event loop when batch is set, so that a
    // flood is not lost to a full loopback buffer.
    void answer(const QHostAddress& to, quint16 port, qsizetype from)
    {
        // With batch 0 every reply goes out at once; otherwise at most batch replies per call, so
        // batch 50 sends replies 0 to 49, then 50 to 99 a millisecond later, and so on.
        const qsizetype end = batch > 0 ? std::min(replies.size(), from + batch) : replies.size();
        for (qsizetype i = from; i < end; ++i)
            sockets[replies[i].socket]->writeDatagram(replies[i].bytes, to, port);
        if (end < replies.size())
            QTimer::singleShot(1, this, [this, to, port, end] { answer(to, port, end); });
    }

    quint16 port() const { return sockets.front()->localPort(); }

    std::vector<std::unique_ptr<QUdpSocket>> sockets;
    QList<Reply> replies;
    qsizetype batch = 0;
    QList<QByteArray> requests;
};

} // namespace

class DiscoveryTest : public QObject {
    Q_OBJECT
private slots:
    void parsesReplies_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<Discovered>>("expected");
        // The sender address handed to the parser, used whenever no address record is present.
        const QString source = QStringLiteral("10.9.8.7");
        const QByteArray ip = QByteArray::fromHex("C0A80101");

        QTest::newRow("address record wins over the sender")
            << header() + record(2, mac + ip) << std::optional(found("192.168.1.1", "aa:bb:cc:01:02:ff"));
        QTest::newRow("mac only takes the sender")
            << header() + record(1, mac) << std::optional(found(source, "aa:bb:cc:01:02:ff"));
        QTest::newRow("texts without mac or address")
            << header() + record(3, "4.0.6") + record(11, "udm") + record(12, "UDM") << std::optional<Discovered>();
        // The size is given explicitly because the literal holds zero bytes, which a plain
        // char-pointer constructor would stop at; the leading space, the line feed and the zeros
        // are all stripped.
        QTest::newRow("host name cleaned of zero bytes and line feed")
            << header() + record(1, mac) + record(11, QByteArray(" udm-pro\n\0\0", 11))
            << std::optional(found(source, "aa:bb:cc:01:02:ff", "udm-pro"));
        QTest::newRow("all text records")
            << header() + record(1, mac) + record(3, "4.0.6") + record(11, "host") + record(12, "UDM")
                + record(20, "UDM-Pro")
            << std::optional(found(source, "aa:bb:cc:01:02:ff", "host", "UDM-Pro", "4.0.6"));
        // Two zero bytes clean to an empty string, which is kept as a present host name rather
        // than none.
        QTest::newRow("empty text stays empty") << header() + record(1, mac) + record(11, QByteArray(2, '\0'))
                                                << std::optional(found(source, "aa:bb:cc:01:02:ff", QString()));
        // chopped(1) leaves the last record one byte short of its declared length, so parsing
        // stops there and keeps what came before.
        QTest::newRow("truncated record keeps the earlier ones") << header() + record(1, mac) + record(11, "host")
                + record(12, "UDM").chopped(1) << std::optional(found(source, "aa:bb:cc:01:02:ff", "host"));
        // The address record is one byte short and so ignored; with no MAC or address left, the
        // reply yields nothing.
        QTest::newRow("short address record is skipped")
            << header() + record(2, (mac + ip).chopped(1)) + record(11, "host") << std::optional<Discovered>();
        QTest::newRow("short mac record is skipped") << header() + record(1, mac.chopped(1)) + record(2, otherMac + ip)
                                                     << std::optional(found("192.168.1.1", "11:22:33:44:55:66"));
        QTest::newRow("later address replaces, first mac stays")
            << header() + record(1, mac) + record(2, otherMac + ip)
                + record(2, otherMac + QByteArray::fromHex("0A000002"))
            << std::optional(found("10.0.0.2", "aa:bb:cc:01:02:ff"));
        // The two trailing bytes are too few for a record head and are ignored.
        QTest::newRow("unknown records skipped, trailing bytes ignored") << header() + record(6, "xyz") + record(1, mac)
                + QByteArray::fromHex("0B00") << std::optional(found(source, "aa:bb:cc:01:02:ff"));
        QTest::newRow("header only") << header() << std::optional<Discovered>();
        // Three bytes are shorter than the header, so nothing is parsed.
        QTest::newRow("shorter than a header") << QByteArray::fromHex("010000") << std::optional<Discovered>();
    }
    void parsesReplies()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<Discovered>, expected);
        const auto parsed = Discovery::parseResponse(bytes, QStringLiteral("10.9.8.7"));
        QCOMPARE(parsed.has_value(), expected.has_value());
        // The text form is compared first so that a failure prints readable values; the full
        // equality below also covers the remaining fields.
        if (parsed)
            QCOMPARE(parsed->toString() + " " + parsed->mac.value_or("-") + " " + parsed->firmware.value_or("-"),
                expected->toString() + " " + expected->mac.value_or("-") + " " + expected->firmware.value_or("-"));
        QVERIFY(parsed == expected);
    }

    void likelyControllers_data()
    {
        QTest::addColumn<std::optional<QString>>("model");
        QTest::addColumn<std::optional<QString>>("hostname");
        QTest::addColumn<bool>("likely");
        QTest::newRow("dream machine") << std::optional<QString>("UDM-Pro") << std::optional<QString>("udm-pro")
                                       << true;
        QTest::newRow("access point") << std::optional<QString>("U6-Lite") << std::optional<QString>("ap-lobby")
                                      << false;
        QTest::newRow("gateway in the host name")
            << std::optional<QString>() << std::optional<QString>("Main-GateWay") << true;
        QTest::newRow("cloud key model") << std::optional<QString>("UCK-G2") << std::optional<QString>() << true;
        QTest::newRow("nothing known") << std::optional<QString>() << std::optional<QString>() << false;
    }
    void likelyControllers()
    {
        QFETCH(std::optional<QString>, model);
        QFETCH(std::optional<QString>, hostname);
        QFETCH(bool, likely);
        // Either the model or the host name may mark a controller, and the host-name match ignores
        // letter case, as Main-GateWay shows.
        QCOMPARE(found("10.0.0.1", {}, hostname, model).isLikelyController(), likely);
    }

    void textFormNamesTheDevice()
    {
        // The text form names the device by its host name, else its model, else its address.
        QCOMPARE(found("10.0.0.1", {}, "host", "UDM").toString(), "Discovered(host @ 10.0.0.1)");
        QCOMPARE(found("10.0.0.1", {}, {}, "UDM").toString(), "Discovered(UDM @ 10.0.0.1)");
        QCOMPARE(found("10.0.0.1").toString(), "Discovered(10.0.0.1 @ 10.0.0.1)");
    }

    void collectsRepliesForTheWholeTimeout()
    {
        Responder responder({ QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("127.0.0.2")) });
        responder.replies = {
            { 0, header() + record(1, mac) + record(11, "first") },
            { 1, header() + record(1, otherMac) + record(11, "second") },
            { 0, QByteArray::fromHex("0100") }, // garbage from a known address changes nothing
            { 0, header() + record(1, mac) + record(11, "first-again") },
        };
        const Discovery discovery(QHostAddress(QStringLiteral("127.0.0.1")), responder.port());

        QElapsedTimer clock;
        clock.start();
        // discover listens for the whole timeout rather than returning at the first reply, which
        // the elapsed-time check confirms.
        const QList<Discovered> result = testsupport::runTask(discovery.discover(std::chrono::milliseconds(400)));
        QVERIFY2(clock.elapsed() >= 400, qPrintable(QString::number(clock.elapsed())));

        // A single request is sent, consisting of the header alone.
        QCOMPARE(responder.requests, QList<QByteArray> { QByteArray::fromHex("01000000") });
        QCOMPARE(result.size(), 2);
        QCOMPARE(result[0], found("127.0.0.1", "aa:bb:cc:01:02:ff", "first-again"));
        QCOMPARE(result[1], found("127.0.0.2", "11:22:33:44:55:66", "second"));
    }

    // Each reply is (sender, embedded address, host name); the records are (address, host name).
    void keepsOneRecordPerAddressAndPerSender_data()
    {
        using Replies = QList<QStringList>;
        QTest::addColumn<Replies>("replies");
        QTest::addColumn<Replies>("expected");
        QTest::newRow("an address answering again replaces its record") << Replies {
            { "10.0.0.1", "10.0.0.1", "a" }, { "10.0.0.2", "10.0.0.2", "b" }, { "10.0.0.1", "10.0.0.1", "a2" }
        } << Replies { { "10.0.0.1", "a2" }, { "10.0.0.2", "b" } };
        QTest::newRow("the embedded address is kept whoever sent it")
            << Replies { { "10.0.0.9", "192.168.1.1", "console" } } << Replies { { "192.168.1.1", "console" } };
        QTest::newRow("a sender naming another address moves its record") << Replies {
            { "10.0.0.1", "192.168.1.1", "a" }, { "10.0.0.2", "10.0.0.2", "b" }, { "10.0.0.1", "192.168.1.7", "a2" }
        } << Replies { { "192.168.1.7", "a2" }, { "10.0.0.2", "b" } };
        QTest::newRow("a sender naming a known address takes that record over")
            << Replies { { "10.0.0.1", "10.0.0.1", "a" }, { "10.0.0.2", "10.0.0.2", "b" },
                   { "10.0.0.2", "10.0.0.1", "b-as-a" }, { "10.0.0.3", "10.0.0.2", "c" } }
            << Replies { { "10.0.0.1", "b-as-a" }, { "10.0.0.2", "c" } };
    }
    void keepsOneRecordPerAddressAndPerSender()
    {
        using Replies = QList<QStringList>;
        QFETCH(Replies, replies);
        QFETCH(Replies, expected);
        DiscoveredSet set;
        for (const QStringList& reply : replies)
            set.add(found(reply[1], {}, reply[2]), reply[0]);
        Replies records;
        for (const Discovered& record : set.records())
            records.append({ record.address, record.hostname.value_or(QString()) });
        QCOMPARE(records, expected);
        QCOMPARE(set.size(), expected.size());
    }

    void floodsStayBounded()
    {
        DiscoveredSet fromOne;
        // From one sender each new address replaces the previous record, so only the last
        // survives: i = 99999 is 1·65536 + 134·256 + 159, hence 10.1.134.159.
        for (int i = 0; i < 100'000; ++i)
            fromOne.add(found(QStringLiteral("10.%1.%2.%3").arg(i >> 16).arg((i >> 8) & 255).arg(i & 255)),
                QStringLiteral("10.0.0.1"));
        QCOMPARE(fromOne.records(), QList<Discovered> { found(QStringLiteral("10.1.134.159")) });

        DiscoveredSet fromMany;
        for (int i = 0; i < 1000; ++i) {
            const QString address = QStringLiteral("10.0.%1.%2").arg(i >> 8).arg(i & 255);
            fromMany.add(found(address), address);
        }
        const QList<Discovered> records = fromMany.records();
        QCOMPARE(records.size(), DiscoveredSet::maxRecords);
        QCOMPARE(records.front().address, QStringLiteral("10.0.0.0"));
        QCOMPARE(records.back().address, QStringLiteral("10.0.0.255"));
    }

    // One host answering the request with thousands of replies, each naming another address.
    void floodFromOneSenderGivesOneRecord()
    {
        Responder responder({ QHostAddress(QStringLiteral("127.0.0.1")) });
        constexpr int flood = 10'000;
        for (int i = 0; i < flood; ++i) {
            // i stays under 65536, so the second byte is always 0 and every address starts with
            // 10.0.; for example i = 9999 gives 10.0.39.15.
            const char address[] = { char(10), char(i >> 16), char((i >> 8) & 255), char(i & 255) };
            responder.replies.append({ 0, header() + record(2, mac + QByteArray(address, 4)) });
        }
        // Batches of 50 spread the 10,000 replies over about 200 event-loop turns.
        responder.batch = 50;
        const Discovery discovery(QHostAddress(QStringLiteral("127.0.0.1")), responder.port());
        const QList<Discovered> result = testsupport::runTask(discovery.discover(std::chrono::milliseconds(1000)));
        // Which reply came last depends on what the loopback buffer kept and what the listening time
        // saw (the table's own test shows that the latest wins): one record, naming one of the flood.
        QCOMPARE(result.size(), 1);
        QVERIFY(result[0].address.startsWith(QStringLiteral("10.0.")));
        // Every flood reply carries the same MAC, so whichever one won, the record shows it.
        QCOMPARE(result[0].mac, QStringLiteral("aa:bb:cc:01:02:ff"));
    }

    void noReplyGivesNothing()
    {
        Responder responder({ QHostAddress(QStringLiteral("127.0.0.1")) });
        const Discovery discovery(QHostAddress(QStringLiteral("127.0.0.1")), responder.port());
        QCOMPARE(testsupport::runTask(discovery.discover(std::chrono::milliseconds(100))), QList<Discovered>());
        // Nothing answered, yet exactly one request went out: discover sent no second request
        // within the 100 ms timeout.
        QCOMPARE(responder.requests.size(), 1);
    }

    void sendFailureFailsDiscover()
    {
        // An IPv6 target cannot be reached from the IPv4 socket, so the send fails before any traffic.
        const Discovery discovery(QHostAddress(QStringLiteral("::1")), 10001);
        QVERIFY_THROWS_EXCEPTION(
            DiscoveryFailure, testsupport::runTask(discovery.discover(std::chrono::milliseconds(50))));
    }
};

QTEST_GUILESS_MAIN(DiscoveryTest)
#include "tst_discovery.moc"
