/*
 * Finds UniFi consoles by broadcasting one UDP request and collecting replies until a timer ends.
 * discover binds an IPv4 socket and sends the fixed request. On each readable signal it parses
 * every pending datagram with parseResponse and adds the result to a DiscoveredSet, which settles
 * duplicates by address and sender. parseResponse walks the reply's type-length-value records into
 * a Discovered, and the helpers turn raw bytes into MAC, IPv4 and printable text.
 */
#include "api/discovery.h"

#include "api/discovered_set.h"

#include <QNetworkDatagram>
#include <QStringList>
#include <QTimer>
#include <QUdpSocket>
#include <qcoro/qcorotimer.h>

#include <array>
#include <memory>

namespace {

constexpr std::array<char, 4> request { 1, 0, 0, 0 };

// A text record keeps its printable ASCII only; devices pad values with zero bytes and line ends.
QString printableText(QByteArrayView value)
{
    QString text;
    text.reserve(value.size());
    for (const char byte : value) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 32 && code <= 126)
            text.append(QChar(code));
    }
    // Bytes 32 to 126 are kept and surrounding spaces trimmed: "UDR" followed by zero bytes and CR
    // LF becomes "UDR".
    return text.trimmed();
}

QString macText(QByteArrayView value)
{
    QStringList parts;
    // Reads the first six bytes; both callers check for at least six.
    for (qsizetype i = 0; i < 6; ++i)
        parts.append(QStringLiteral("%1").arg(static_cast<unsigned char>(value[i]), 2, 16, QLatin1Char('0')));
    return parts.join(QLatin1Char(':'));
}

QString ipv4Text(QByteArrayView value)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(static_cast<unsigned char>(value[0]))
        .arg(static_cast<unsigned char>(value[1]))
        .arg(static_cast<unsigned char>(value[2]))
        .arg(static_cast<unsigned char>(value[3]));
}

QString senderText(const QHostAddress& sender)
{
    bool isIpv4 = false;
    // An IPv4 address, or an IPv6 address Qt maps to one, is printed dotted; other IPv6 addresses
    // keep Qt's text.
    const quint32 ipv4 = sender.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4).toString() : sender.toString();
}

} // namespace

bool Discovered::isLikelyController() const
{
    static const QStringList hints { QStringLiteral("uctrl"), QStringLiteral("udm"), QStringLiteral("udr"),
        QStringLiteral("uxg"), QStringLiteral("ucg"), QStringLiteral("uck"), QStringLiteral("cloudkey"),
        QStringLiteral("cloud-key"), QStringLiteral("unifios"), QStringLiteral("console"), QStringLiteral("dream"),
        QStringLiteral("gateway") };
    // Substring search over "model hostname" in lower case: model UDM-Pro matches "udm".
    const QString haystack = (model.value_or(QString()) + QLatin1Char(' ') + hostname.value_or(QString())).toLower();
    for (const QString& hint : hints) {
        if (haystack.contains(hint))
            return true;
    }
    return false;
}

QString Discovered::toString() const
{
    // The host name is preferred, then the model, then the address.
    const QString label = hostname ? *hostname : model ? *model : address;
    return QStringLiteral("Discovered(") + label + QStringLiteral(" @ ") + address + QLatin1Char(')');
}

Discovery::Discovery(QHostAddress target, quint16 port)
    : target_(std::move(target))
    , port_(port)
{
}

std::optional<Discovered> Discovery::parseResponse(QByteArrayView bytes, const QString& sourceAddress)
{
    // Shorter than the four-byte header that the record loop skips.
    if (bytes.size() < 4)
        return std::nullopt;
    Discovered found;
    std::optional<QString> ipv4;
    qsizetype offset = 4;
    while (bytes.size() - offset >= 3) {
        const auto type = static_cast<unsigned char>(bytes[offset]);
        // Each record is a type byte and a big-endian 16-bit length, then the value: bytes 02 00
        // 0A announce ten value bytes of type 2.
        const qsizetype length
            = (static_cast<unsigned char>(bytes[offset + 1]) << 8) | static_cast<unsigned char>(bytes[offset + 2]);
        const qsizetype start = offset + 3;
        // A length running past the end stops the walk; records read so far still count.
        if (length > bytes.size() - start)
            break;
        const QByteArrayView value = bytes.sliced(start, length);
        switch (type) {
        case 1:
            // The first MAC seen wins, whether it comes from type 1 or type 2.
            if (length >= 6 && !found.mac)
                found.mac = macText(value);
            break;
        case 2:
            if (length >= 10) {
                if (!found.mac)
                    found.mac = macText(value);
                // Bytes 6 to 9 of a type 2 value are the IPv4 address; a later such record
                // overrides it.
                ipv4 = ipv4Text(value.sliced(6, 4));
            }
            break;
        case 3:
            found.firmware = printableText(value);
            break;
        case 11:
            found.hostname = printableText(value);
            break;
        case 12:
        case 20:
            found.model = printableText(value);
            break;
        default:
            break;
        }
        offset = start + length;
    }
    if (!ipv4 && !found.mac)
        return std::nullopt;
    // Without an IPv4 record the datagram's sender address stands in.
    found.address = ipv4.value_or(sourceAddress);
    return found;
}

QCoro::Task<QList<Discovered>> Discovery::discover(std::chrono::milliseconds timeout) const
{
    // Copied into the coroutine frame so that nothing after the suspension reads through this.
    const QHostAddress target = target_;
    const quint16 port = port_;
    DiscoveredSet found; // outlives the socket whose handler fills it
    auto socket = std::make_unique<QUdpSocket>();
    // Qt sets SO_BROADCAST on every UDP socket it opens. Binding the IPv4 wildcard keeps sender
    // addresses in plain dotted form instead of "::ffff:" mapped ones.
    if (!socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0))
        throw DiscoveryFailure("Cannot open the discovery socket: " + socket->errorString().toStdString());

    QObject::connect(socket.get(), &QUdpSocket::readyRead, socket.get(), [&found, socket = socket.get()] {
        // Drains every pending datagram per signal, since one readyRead can stand for several.
        while (socket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket->receiveDatagram();
            const QString sender = senderText(datagram.senderAddress());
            if (auto record = parseResponse(datagram.data(), sender))
                found.add(std::move(*record), sender);
        }
    });

    // A short or failed write counts as failure; writeDatagram returns -1 on error.
    if (socket->writeDatagram(request.data(), request.size(), target, port) != qint64(request.size()))
        throw DiscoveryFailure("Cannot send the discovery request: " + socket->errorString().toStdString());

    // A coarse timer may fire up to 5 % early; the listening time is a minimum. The timer itself is
    // awaited: its timeout signal has a private argument that a signal awaiter cannot bind.
    QTimer listening;
    listening.setTimerType(Qt::PreciseTimer);
    listening.setSingleShot(true);
    listening.start(timeout);
    co_await listening;
    socket->close();
    co_return found.records();
}
