#pragma once

// An in-process cloud sync service on 127.0.0.1 over real HTTP: it keeps profiles, journal events,
// grants, shares and recovery packets, checks bearers and body shapes the way the service does, and
// lets a test break any route. Routes are named "METHOD /path" with placeholders, for example
// "PUT /v1/profiles/{id}" or "POST /v1/shares/{loc}/claim".
//
// Bearer rules: no bearer or a wrong one is 401, a grant token on an owner-only route 403, an
// unknown or deleted profile 404, a revoked or expired grant token 401. A body that is not an object
// with exactly the route's keys, or an envelope that is not shaped like CloudCrypto::seal's, is 400.

#include "models/json_read.h"
#include "support/fake_http_server.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <deque>
#include <optional>

namespace testsupport {

class FakeCloudService : public QObject {
    Q_OBJECT
public:
    struct Event {
        qint64 sequence = 0;
        QString id;
        Json envelope;
    };
    struct Grant {
        QString profileId;
        Json note;
        qint64 createdAt = 0;
        std::optional<qint64> expiresAt;
        bool singleDevice = false;
        bool claimed = false;
        bool revoked = false;
        qint64 order = 0; // the listing's order: creation
    };
    struct Share {
        QString profileId;
        QString grantHash;
        QString claimHash;
        Json envelope;
        bool singleDevice = false;
        std::optional<qint64> expiresAt;
        // Hashes of the receivers that claimed it, the first one first.
        QStringList receivers;
    };
    struct Recovery {
        Json packet; // as answered: without "auth_hash"
        QString authHash;
    };
    struct StoredProfile {
        QString ownerHash;
        qint64 revision = 0;
        Json envelope;
        QList<Event> events;
        std::optional<Recovery> recovery;
    };
    struct StreamOptions {
        int status = 200;
        QByteArray contentType = "text/event-stream";
        // A ":\n" comment line this often; 0 sends none.
        std::chrono::milliseconds keepAlive { 15000 };
        // Closes a stream after it carried that many hints; none keeps it open.
        std::optional<int> closeAfterHints;
    };

    explicit FakeCloudService(QObject* parent = nullptr);
    ~FakeCloudService() override;

    // "http://127.0.0.1:<port>", the origin text of the service.
    QString url() const { return m_server.url(); }
    FakeHttpServer& server() { return m_server; }
    const FakeHttpServer& server() const { return m_server; }
    // Requests that reached a route (before any fault), by route name.
    int count(const QString& route) const { return m_counts.value(route); }

    // State, read and written by tests directly.
    QMap<QString, StoredProfile> profiles;
    QHash<QString, Grant> grants; // by grant hash
    QMap<QString, Share> shares; // by locator
    // Unix seconds for created_at, expiry and "expired".
    qint64 now = 1'900'000'000;
    // How much each new event's sequence exceeds the last one; above 1 leaves gaps.
    qint64 sequenceStep = 1;
    // The reply of GET /v1/info.
    Json info = { { "service", "unifi-api" }, { "api", "v1" }, { "profile_registration", "open" } };
    StreamOptions streamOptions;

    // "closed" in the info reply and 403 on POST /v1/profiles, or back to open.
    void setRegistrationOpen(bool open);
    // 507 on POST /v1/profiles, POST .../events and POST .../shares.
    bool capacityExhausted = false;

    // A profile as an interrupted or another device's upload left it.
    void addProfile(const QString& id, const QString& ownerHash, qint64 revision, Json envelope);
    // An event as another device would post it: stored and announced on the profile's streams.
    qint64 addEvent(const QString& profileId, const QString& eventId, Json envelope);
    // Any recovery packet as stored (a version-1 packet, for instance).
    void seedRecovery(const QString& profileId, Json packet, const QString& authHash);
    // The stored configuration envelope opened with the key and context the test derived.
    Json openProfile(const QString& profileId, const QString& key, const QString& context) const;

    // Faults. A fault replaces the route's answer for the next `times` requests (all when none).
    void fail(const QString& route, ScriptedReply reply, std::optional<int> times = std::nullopt);
    // The route's real answer, sent late.
    void delay(const QString& route, std::chrono::milliseconds wait, std::optional<int> times = std::nullopt);
    void clearFaults();
    // Replies for fail(): a status with a JSON body, a JSON object of exactly `size` bytes, the
    // bodies "[]", "not json" and invalid UTF-8, and a 302 to another path of this service.
    static ScriptedReply status(int status, QByteArray body = "{}");
    static ScriptedReply bodyOfSize(qsizetype size);
    static ScriptedReply listBody();
    static ScriptedReply notJson();
    static ScriptedReply invalidUtf8();
    ScriptedReply redirectTo(const QString& path) const;

    // Holding: from hold(route) on, requests of the route wait unanswered. The service handles a
    // held request when it is released, so it sees the state of that moment.
    void hold(const QString& route);
    // Handles every waiting request of the route in arrival order and stops holding it.
    void release(const QString& route);
    // Handles the oldest waiting request and keeps holding.
    void releaseOne(const QString& route);
    int heldCount(const QString& route) const;

    // Event streams.
    int openStreamCount(const QString& profileId) const;
    void closeStreams(const QString& profileId);
    // Raw bytes to every open stream of the profile (junk lines, a hint ahead of the events).
    void writeToStreams(const QString& profileId, const QByteArray& bytes);

private:
    struct Fault {
        std::optional<ScriptedReply> reply;
        std::chrono::milliseconds delay { 0 };
        std::optional<int> remaining;
    };
    struct Held {
        RecordedRequest request;
        ScriptedReply::Responder respond;
    };
    struct OpenStream {
        QString profileId;
        QPointer<FakeStream> stream;
        int hints = 0;
    };

    ScriptedReply answer(const RecordedRequest& request);
    ScriptedReply handle(const RecordedRequest& request, const QString& route, const QStringList& segments);
    void notify(const QString& profileId, qint64 sequence);
    void startStream(FakeStream* stream, const QString& profileId);
    void forgetClosedStreams();

    FakeHttpServer m_server;
    QHash<QString, int> m_counts;
    QHash<QString, std::deque<Fault>> m_faults;
    QSet<QString> m_holding;
    QHash<QString, std::deque<Held>> m_held;
    QList<OpenStream> m_streams;
    bool m_registrationOpen = true;
    qint64 m_grantCount = 0;
};

} // namespace testsupport
