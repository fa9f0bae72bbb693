#pragma once

// LAN discovery of UniFi consoles: one UDP request to the discovery port, then every reply that
// arrives within the listening time, each read from its type-length-value records.

#include <QByteArrayView>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <stdexcept>

struct Discovered {
    QString address; // dotted IPv4
    std::optional<QString> mac; // six lower-case hex pairs joined by ":"
    std::optional<QString> hostname;
    std::optional<QString> model;
    std::optional<QString> firmware;

    bool operator==(const Discovered&) const = default;

    // Model and host name hint at a console (gateway, dream machine, cloud key, ...) rather than an
    // access point or a switch.
    bool isLikelyController() const;
    QString toString() const;
};

// Opening the socket or sending the request failed.
class DiscoveryFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Discovery {
public:
    static constexpr quint16 defaultPort = 10001;
    static constexpr std::chrono::milliseconds defaultTimeout { 3000 };

    // The target is the limited broadcast address in the product; tests point it at loopback.
    explicit Discovery(QHostAddress target = QHostAddress(QHostAddress::Broadcast), quint16 port = defaultPort);

    // Sends the request once and listens for the whole time-out, also when replies come at once.
    // The replies are returned in the order their addresses first answered; a later reply naming the
    // same address, or sent from the same host, replaces the earlier one (see DiscoveredSet). Throws DiscoveryFailure
    // when the socket cannot be opened or the request cannot be sent.
    QCoro::Task<QList<Discovered>> discover(std::chrono::milliseconds timeout = defaultTimeout) const;

    // Reads one reply datagram; none when it is too short or carries neither an address nor a MAC.
    static std::optional<Discovered> parseResponse(QByteArrayView bytes, const QString& sourceAddress);

private:
    QHostAddress target_;
    quint16 port_;
};
