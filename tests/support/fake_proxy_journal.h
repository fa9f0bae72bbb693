#pragma once

// The shared journal of a fake voucher proxy, served through the fake controller or a fake HTTP
// server: POST /proxy/journal appends the entries as events, GET /proxy/journal?after=n answers
// the events after n in pages of 100. Both need the proxy's token and the journal's scope header.

#include "api/http_transport.h"
#include "models/json_read.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

class FakeProxyJournal {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };

    FakeProxyJournal(QString profileUuid, QString scope, QString token);

    // One request to /proxy/journal: method, the target with its query, the headers and body.
    Answer answer(const QByteArray& method, const QUrl& target, const HttpHeaders& headers, const QByteArray& body);

    // Appends events as another device would (sequence numbers go on from the last one).
    void addEvents(int count, const QString& action = QStringLiteral("created"));
    // The event ids in sequence order.
    QStringList eventIds() const;

    const QString profileUuid;
    const QString scope;
    const QString token;
    // Every event object in sequence order; event i has the sequence i + 1.
    QList<Json> events;
    // The batches that POST received, in order, as sent.
    QList<QList<Json>> posted;
    // The "after" of every GET, in order.
    QList<qint64> reads;
    // Answers every journal request with this status (and an error body) while set.
    std::optional<int> failStatus;
};

// A voucher proxy's configuration that assigns this journal (managed, default site first of sites),
// granting the scopes.
QByteArray journalConfigurationJson(const QStringList& sites, const QString& profileUuid, const QString& scope,
    bool includeCodes, const QString& revision = QStringLiteral("r1"),
    const QStringList& scopes = { QStringLiteral("vouchers:read") });

} // namespace testsupport
