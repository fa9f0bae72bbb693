/*
 * Answers every HTTP request through answer(), which names the route, counts it, applies the
 * route's queued fault, parks the request if the route is held, and otherwise passes it to
 * handle(). handle() hashes the bearer and compares it with the stored owner, grant, claim,
 * receiver or recovery hash, checks the body with bodyWith() and the shape helpers, then reads or
 * changes the public profiles, grants and shares maps. New events go through addEvent(), which
 * also pushes a hint to the profile's open streams through notify(). Held requests are handled
 * only on releaseOne() or release(), so they see the state of that moment.
 */
#include "support/fake_cloud_service.h"

#include "cloud/cloud_crypto.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace testsupport {

namespace {

QString text(const Json& value)
{
    // Callers check is_string() first, through isText() or matches(), because get<std::string>()
    // on a non-string value throws.
    return json::fromStd(value.get<std::string>());
}

ScriptedReply jsonReply(int status, const Json& value)
{
    return ScriptedReply::json(status, QByteArray::fromStdString(value.dump()));
}

ScriptedReply refusal(int status, const char* error)
{
    return jsonReply(status, Json { { "error", error } });
}

ScriptedReply noContent()
{
    ScriptedReply reply;
    reply.status = 204;
    return reply;
}

// The path starts with '/', so the first split part is empty and is skipped. Decoding happens
// after splitting, so an encoded slash stays inside one segment: "/v1/profiles/a%2Fb" gives ["v1",
// "profiles", "a/b"].
QStringList pathSegments(const RecordedRequest& request)
{
    QStringList segments;
    const QList<QByteArray> parts = request.path().split('/');
    for (qsizetype i = 1; i < parts.size(); ++i)
        segments.append(QString::fromUtf8(QByteArray::fromPercentEncoding(parts[i])));
    return segments;
}

QString routeOf(const QByteArray& method, QStringList segments)
{
    // Replaces the variable segments with placeholders so faults, holds and counts can name a
    // route once for every id, for example "GET /v1/profiles/p1/grants/h9" becomes "GET
    // /v1/profiles/{id}/grants/{hash}".
    if (segments.size() >= 3 && segments[0] == u"v1" && segments[1] == u"profiles")
        segments[2] = QStringLiteral("{id}");
    if (segments.size() >= 3 && segments[0] == u"v1" && segments[1] == u"shares")
        segments[2] = QStringLiteral("{loc}");
    // Runs after segment 2 was replaced, which is fine because only segments 1 and 3 are tested
    // here.
    if (segments.size() == 5 && segments[1] == u"profiles" && segments[3] == u"grants")
        segments[4] = QStringLiteral("{hash}");
    return QString::fromLatin1(method) + QStringLiteral(" /") + segments.join(u'/');
}

QString bearerOf(const RecordedRequest& request)
{
    const QByteArray value = request.header("Authorization").value_or(QByteArray());
    // The prefix check is case-sensitive; mid(7) skips the seven characters of "Bearer ". Any
    // other header, or none, gives an empty bearer, which every route treats as missing.
    return value.startsWith("Bearer ") ? QString::fromUtf8(value.mid(7)) : QString();
}

bool matches(const Json& value, const char* pattern)
{
    // The pattern is anchored, so the whole string must match, not just a part of it; a non-string
    // value never matches.
    return value.is_string()
        && QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)))
               .match(text(value))
               .hasMatch();
}

bool isEnvelope(const Json& value)
{
    // Exactly four keys are allowed, and "version" must be the integer 1, so 1.0 or "1" fails the
    // integer check.
    return value.is_object() && value.size() == 4 && value.contains("version") && value["version"].is_number_integer()
        && value["version"] == 1 && value.contains("algorithm") && value["algorithm"] == "xchacha20poly1305"
        && value.contains("nonce") && matches(value["nonce"], "[A-Za-z0-9_-]{32}") && value.contains("ciphertext")
        && matches(value["ciphertext"], "[A-Za-z0-9_-]{22,}");
}

bool isText(const Json& body, const char* key)
{
    // An empty string counts as missing, so an empty id or hash is refused with 400.
    return body.contains(key) && body[key].is_string() && !body[key].get<std::string>().empty();
}

bool isInteger(const Json& body, const char* key)
{
    return body.contains(key) && body[key].is_number_integer();
}

bool isFlag(const Json& body, const char* key)
{
    return body.contains(key) && body[key].is_boolean();
}

// The request body as a JSON object holding the required keys, any of the optional ones and
// nothing else; none when it is not.
std::optional<Json> bodyWith(const RecordedRequest& request, std::initializer_list<const char*> required,
    std::initializer_list<const char*> optional = {})
{
    // Parsing without exceptions turns malformed JSON into a discarded value, which is not an
    // object and so gives none instead of throwing inside the request handler.
    Json body = Json::parse(request.body.cbegin(), request.body.cend(), nullptr, false);
    if (!body.is_object())
        return std::nullopt;
    for (const char* key : required) {
        if (!body.contains(key))
            return std::nullopt;
    }
    // Any key outside both lists rejects the whole body, so a client sending an extra field gets
    // 400 even when every required key is right.
    for (auto it = body.begin(); it != body.end(); ++it) {
        const std::string& key = it.key();
        const auto known = [&key](const char* name) { return key == name; };
        if (std::none_of(required.begin(), required.end(), known)
            && std::none_of(optional.begin(), optional.end(), known))
            return std::nullopt;
    }
    return body;
}

} // namespace

FakeCloudService::FakeCloudService(QObject* parent)
    : QObject(parent)
{
    // qFatal stops the test run, since no test can reach the service without a listening port.
    if (!m_server.listen())
        qFatal("the fake cloud service cannot listen on 127.0.0.1");
    // The handler captures this, so the server must not call it once the service is gone.
    m_server.setHandler([this](const RecordedRequest& request) { return answer(request); });
}

FakeCloudService::~FakeCloudService()
{
    // Runs in the destructor body, while every member the handler reads is still alive.
    m_server.dropConnections();
}

void FakeCloudService::setRegistrationOpen(bool open)
{
    // Keeps the info reply and the refusal on POST /v1/profiles in step; setting only one of them
    // would let a client see "open" and still get 403.
    info["profile_registration"] = open ? "open" : "closed";
    m_registrationOpen = open;
}

void FakeCloudService::addProfile(const QString& id, const QString& ownerHash, qint64 revision, Json envelope)
{
    // operator[] creates the entry or reuses an existing one; only these three fields are set, so
    // an existing profile keeps its events and recovery packet.
    StoredProfile& profile = profiles[id];
    profile.ownerHash = ownerHash;
    profile.revision = revision;
    profile.envelope = std::move(envelope);
}

qint64 FakeCloudService::addEvent(const QString& profileId, const QString& eventId, Json envelope)
{
    // Indexing creates an empty profile when the id is unknown, so an event can be added before
    // addProfile().
    QList<Event>& events = profiles[profileId].events;
    // The first event gets sequenceStep itself; with a step of 5 the sequences run 5, 10, 15.
    const qint64 sequence = (events.isEmpty() ? 0 : events.last().sequence) + sequenceStep;
    events.append({ sequence, eventId, std::move(envelope) });
    notify(profileId, sequence);
    return sequence;
}

void FakeCloudService::seedRecovery(const QString& profileId, Json packet, const QString& authHash)
{
    // Indexing creates the profile entry when it does not exist yet.
    profiles[profileId].recovery = Recovery { std::move(packet), authHash };
}

Json FakeCloudService::openProfile(const QString& profileId, const QString& key, const QString& context) const
{
    // value() returns a default profile for an unknown id, whose envelope is a null Json.
    return CloudCrypto::open(profiles.value(profileId).envelope, key, context);
}

void FakeCloudService::fail(const QString& route, ScriptedReply reply, std::optional<int> times)
{
    // Faults queue per route and are used front first; one with no count never leaves the queue,
    // so faults added after it on the same route are never reached.
    m_faults[route].push_back({ std::move(reply), std::chrono::milliseconds(0), times });
}

void FakeCloudService::delay(const QString& route, std::chrono::milliseconds wait, std::optional<int> times)
{
    m_faults[route].push_back({ std::nullopt, wait, times });
}

void FakeCloudService::clearFaults()
{
    m_faults.clear();
}

ScriptedReply FakeCloudService::status(int status, QByteArray body)
{
    return ScriptedReply::json(status, std::move(body));
}

// Example: size 16 gives {"pad":"xxxxxx"}, 10 bytes of frame plus six x's. Below 10 the body is
// "{}" padded with spaces, so 5 gives "{}" and three spaces.
ScriptedReply FakeCloudService::bodyOfSize(qsizetype size)
{
    // {"pad":"xxx...x"} is 10 bytes plus the padding.
    if (size < 10)
        return ScriptedReply::json(200, QByteArray("{}").leftJustified(size, ' '));
    return ScriptedReply::json(200, "{\"pad\":\"" + QByteArray(size - 10, 'x') + "\"}");
}

ScriptedReply FakeCloudService::listBody()
{
    return ScriptedReply::json(200, "[]");
}

ScriptedReply FakeCloudService::notJson()
{
    return ScriptedReply::json(200, "not json");
}

ScriptedReply FakeCloudService::invalidUtf8()
{
    return ScriptedReply::json(200, "{\"name\":\"\xC3\x28\"}");
}

ScriptedReply FakeCloudService::redirectTo(const QString& path) const
{
    // The Location is an absolute URL on this same server, built from url() and the path.
    return ScriptedReply::json(302, "{}", { { "Location", (url() + path).toUtf8() } });
}

void FakeCloudService::hold(const QString& route)
{
    m_holding.insert(route);
}

void FakeCloudService::release(const QString& route)
{
    // Holding stops before the drain, so requests arriving from now on are answered at once; the
    // loop then handles the queue oldest first.
    m_holding.remove(route);
    while (heldCount(route) > 0)
        releaseOne(route);
}

void FakeCloudService::releaseOne(const QString& route)
{
    auto it = m_held.find(route);
    if (it == m_held.end() || it->empty())
        return;
    Held held = std::move(it->front());
    it->pop_front();
    // Calls handle() directly, not answer(), so the request is not counted again and no fault
    // applies; counting and any fault already happened on arrival, and a delay fault consumed by a
    // held request is not applied on release.
    held.respond(handle(held.request, route, pathSegments(held.request)));
}

int FakeCloudService::heldCount(const QString& route) const
{
    const auto it = m_held.constFind(route);
    return it == m_held.constEnd() ? 0 : int(it->size());
}

int FakeCloudService::openStreamCount(const QString& profileId) const
{
    // QPointer goes null when a stream object is deleted, so such entries count as closed without
    // being dereferenced.
    return int(std::count_if(m_streams.begin(), m_streams.end(),
        [&](const OpenStream& open) { return open.profileId == profileId && open.stream && open.stream->isOpen(); }));
}

void FakeCloudService::closeStreams(const QString& profileId)
{
    for (const OpenStream& open : std::as_const(m_streams)) {
        if (open.profileId == profileId && open.stream)
            open.stream->close();
    }
}

void FakeCloudService::writeToStreams(const QString& profileId, const QByteArray& bytes)
{
    for (const OpenStream& open : std::as_const(m_streams)) {
        if (open.profileId == profileId && open.stream)
            open.stream->write(bytes);
    }
}

ScriptedReply FakeCloudService::answer(const RecordedRequest& request)
{
    const QStringList segments = pathSegments(request);
    const QString route = routeOf(request.method, segments);
    // Counted before faults and holds, so count() includes requests a fault answered or a hold
    // parked.
    ++m_counts[route];
    std::chrono::milliseconds wait(0);
    auto faults = m_faults.find(route);
    if (faults != m_faults.end() && !faults->empty()) {
        // The copy keeps the fault's reply and delay while the front entry is decremented. With
        // times 2, the first request leaves 1 and keeps the fault, and the second reaches 0 and
        // pops it.
        Fault fault = faults->front();
        if (fault.remaining && --faults->front().remaining.value() <= 0)
            faults->pop_front();
        // A reply fault answers without touching state; a delay fault falls through so the real
        // answer is computed and sent late.
        if (fault.reply)
            return *fault.reply;
        wait = fault.delay;
    }
    if (m_holding.contains(route)) {
        ScriptedReply deferred;
        deferred.action = ScriptedReply::Action::deferred;
        // The request is captured by value so it outlives this call; the server hands over the
        // responder only when it defers, and the pair waits in m_held until a release.
        deferred.onDefer = [this, route, request](ScriptedReply::Responder respond) {
            m_held[route].push_back({ request, std::move(respond) });
        };
        return deferred;
    }
    ScriptedReply reply = handle(request, route, segments);
    reply.delay = wait;
    return reply;
}

ScriptedReply FakeCloudService::handle(
    const RecordedRequest& request, const QString& route, const QStringList& segments)
{
    const QString bearer = bearerOf(request);
    // Tokens are never stored in plain text: every check compares this hash with a stored hash,
    // and an empty bearer keeps an empty hash that no check accepts.
    const QString bearerHash = bearer.isEmpty() ? QString() : CloudCrypto::hash(bearer);
    // Expiry is inclusive: with now equal to expiresAt the grant or share already counts as
    // expired.
    const auto expired = [this](const std::optional<qint64>& expiresAt) { return expiresAt && now >= *expiresAt; };

    if (route == u"GET /v1/info")
        return jsonReply(200, info);

    if (route == u"POST /v1/profiles") {
        // The refusals come in a fixed order: closed registration 403, full capacity 507, bad body
        // 400, existing id 409. A new profile starts at revision 1.
        if (!m_registrationOpen)
            return refusal(403, "registration_closed");
        if (capacityExhausted)
            return refusal(507, "capacity");
        const std::optional<Json> body = bodyWith(request, { "id", "owner_hash", "envelope" });
        if (!body || !isText(*body, "id") || !isText(*body, "owner_hash") || !isEnvelope((*body)["envelope"]))
            return refusal(400, "bad_request");
        const QString id = text((*body)["id"]);
        if (profiles.contains(id))
            return refusal(409, "exists");
        addProfile(id, text((*body)["owner_hash"]), 1, (*body)["envelope"]);
        return jsonReply(201, Json { { "id", json::toStd(id) }, { "revision", 1 } });
    }

    // Share routes are looked up by locator before any bearer check, so an unknown locator is 404
    // even without a token.
    if (segments.size() >= 3 && segments[1] == u"shares") {
        const QString locator = segments[2];
        auto share = shares.find(locator);
        if (share == shares.end())
            return refusal(404, "not_found");
        if (route == u"POST /v1/shares/{loc}/claim") {
            // The claim token is checked against the share's claim hash, not against any profile
            // or grant.
            if (bearerHash.isEmpty() || bearerHash != share->claimHash)
                return refusal(401, "unauthorized");
            // value() gives a default, unrevoked grant when the hash is missing, so then only the
            // share's own expiry can make it 410.
            const Grant grant = grants.value(share->grantHash);
            if (grant.revoked || expired(share->expiresAt))
                return refusal(410, "gone");
            const std::optional<Json> body = bodyWith(request, { "receiver_hash" });
            if (!body || !isText(*body, "receiver_hash"))
                return refusal(400, "bad_request");
            const QString receiver = text((*body)["receiver_hash"]);
            // A single-device share locks to the first receiver: that receiver can claim again,
            // any other gets 409; a repeated receiver is not appended twice.
            if (share->singleDevice && !share->receivers.isEmpty() && share->receivers.first() != receiver)
                return refusal(409, "claimed");
            if (!share->receivers.contains(receiver))
                share->receivers.append(receiver);
            grants[share->grantHash].claimed = true;
            return jsonReply(200, share->envelope);
        }
        if (route == u"DELETE /v1/shares/{loc}") {
            // Only a receiver that claimed the share may delete it: the bearer's hash must be one
            // of the stored receiver hashes.
            if (bearerHash.isEmpty() || !share->receivers.contains(bearerHash))
                return refusal(401, "unauthorized");
            shares.erase(share);
            return noContent();
        }
        return refusal(404, "not_found");
    }

    if (segments.size() < 3 || segments[1] != u"profiles")
        return refusal(404, "not_found");
    const QString id = segments[2];
    auto profile = profiles.find(id);
    if (profile == profiles.end())
        return refusal(404, "not_found");

    // Recovery is read with the recovery token, not the owner's. A profile without a packet
    // answers 404 before the bearer is checked.
    if (route == u"GET /v1/profiles/{id}/recovery") {
        if (!profile->recovery)
            return refusal(404, "not_found");
        if (bearerHash.isEmpty() || bearerHash != profile->recovery->authHash)
            return refusal(401, "unauthorized");
        return jsonReply(200, profile->recovery->packet);
    }

    // Every other route needs a token of the profile: the owner's, or a live grant's.
    bool owner = !bearerHash.isEmpty() && bearerHash == profile->ownerHash;
    if (!owner) {
        const auto grant = grants.constFind(bearerHash);
        if (bearerHash.isEmpty() || grant == grants.constEnd() || grant->profileId != id || grant->revoked
            || expired(grant->expiresAt))
            return refusal(401, "unauthorized");
    }
    // Gives a 403 refusal for a grant token and none for the owner, so each owner-only route
    // returns it before reading the body.
    const auto ownerOnly = [&owner] { return owner ? std::nullopt : std::optional(refusal(403, "forbidden")); };
    const Json idText = json::toStd(id);

    if (route == u"GET /v1/profiles/{id}")
        return jsonReply(
            200, Json { { "id", idText }, { "revision", profile->revision }, { "envelope", profile->envelope } });
    if (route == u"GET /v1/profiles/{id}/status")
        return jsonReply(200, Json { { "id", idText }, { "revision", profile->revision } });
    if (route == u"PUT /v1/profiles/{id}") {
        if (auto refused = ownerOnly())
            return *refused;
        const std::optional<Json> body = bodyWith(request, { "expected_revision", "envelope" });
        if (!body || !isInteger(*body, "expected_revision") || !isEnvelope((*body)["envelope"]))
            return refusal(400, "bad_request");
        // Optimistic concurrency: with revision 3 stored, only expected_revision 3 succeeds, and
        // the revision becomes 4.
        if ((*body)["expected_revision"] != profile->revision)
            return refusal(409, "revision_conflict");
        profile->revision += 1;
        profile->envelope = (*body)["envelope"];
        return jsonReply(200, Json { { "id", idText }, { "revision", profile->revision } });
    }
    if (route == u"DELETE /v1/profiles/{id}") {
        if (auto refused = ownerOnly())
            return *refused;
        // Streams close first so clients see the end; grants and shares of the profile go too, and
        // the recovery packet leaves with the profile entry.
        closeStreams(id);
        profiles.erase(profile);
        grants.removeIf([&id](const std::pair<const QString&, Grant&>& entry) { return entry.second.profileId == id; });
        shares.removeIf([&id](const std::pair<const QString&, Share&>& entry) { return entry.second.profileId == id; });
        return noContent();
    }
    if (route == u"POST /v1/profiles/{id}/events") {
        // Grant tokens may post events too, since this route has no owner-only check; a repeated
        // event id is 409.
        if (capacityExhausted)
            return refusal(507, "capacity");
        const std::optional<Json> body = bodyWith(request, { "id", "envelope" });
        if (!body || !isText(*body, "id") || !isEnvelope((*body)["envelope"]))
            return refusal(400, "bad_request");
        const QString eventId = text((*body)["id"]);
        const bool known = std::any_of(profile->events.begin(), profile->events.end(),
            [&eventId](const Event& event) { return event.id == eventId; });
        if (known)
            return refusal(409, "exists");
        const qint64 sequence = addEvent(id, eventId, (*body)["envelope"]);
        return jsonReply(201, Json { { "sequence", sequence } });
    }
    if (route == u"GET /v1/profiles/{id}/events") {
        bool valid = false;
        // A missing or non-numeric "after" fails the conversion and is 400, like a negative one.
        const qint64 after = request.query().queryItemValue(QStringLiteral("after")).toLongLong(&valid);
        if (!valid || after < 0)
            return refusal(400, "bad_request");
        Json items = Json::array();
        qint64 cursor = after;
        // Events are stored in rising sequence, so one page holds the first 100 later than
        // "after". The cursor is the last sequence returned, or "after" when none: with events 1
        // to 150 and after 0, items are 1 to 100 and the cursor 100.
        for (const Event& event : std::as_const(profile->events)) {
            if (event.sequence <= after || items.size() >= 100)
                continue;
            items.push_back(Json {
                { "sequence", event.sequence }, { "id", json::toStd(event.id) }, { "envelope", event.envelope } });
            cursor = event.sequence;
        }
        return jsonReply(200, Json { { "items", items }, { "cursor", cursor } });
    }
    if (route == u"GET /v1/profiles/{id}/events/stream") {
        // A non-200 status answers with a "{}" body but still the configured content type, so
        // tests can mix a bad status with either content type.
        if (streamOptions.status != 200) {
            ScriptedReply reply = ScriptedReply::json(streamOptions.status, "{}");
            reply.headers = { { "Content-Type", streamOptions.contentType } };
            return reply;
        }
        ScriptedReply reply;
        reply.action = ScriptedReply::Action::stream;
        reply.headers = { { "Content-Type", streamOptions.contentType }, { "Cache-Control", "no-cache" } };
        // The stream is registered only when the server opens it, through startStream().
        reply.onStream = [this, id](FakeStream* stream) { startStream(stream, id); };
        return reply;
    }
    if (route == u"GET /v1/profiles/{id}/grants") {
        if (auto refused = ownerOnly())
            return *refused;
        QList<std::pair<QString, Grant>> own;
        for (auto it = grants.constBegin(); it != grants.constEnd(); ++it) {
            // Revoked grants stay in the map but are left out of the listing; sorting by order
            // lists them in creation order, because hash order says nothing about it.
            if (it->profileId == id && !it->revoked)
                own.append({ it.key(), it.value() });
        }
        std::sort(own.begin(), own.end(), [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
        Json items = Json::array();
        for (const auto& [hash, grant] : own) {
            Json item = { { "hash", json::toStd(hash) }, { "note", grant.note },
                { "expires_at", grant.expiresAt ? Json(*grant.expiresAt) : Json() }, { "created_at", grant.createdAt },
                { "expired", expired(grant.expiresAt) }, { "single_device", grant.singleDevice } };
            // "claimed" appears only for single-device grants.
            if (grant.singleDevice)
                item["claimed"] = grant.claimed;
            items.push_back(std::move(item));
        }
        return jsonReply(200, Json { { "items", items } });
    }
    if (route == u"POST /v1/profiles/{id}/shares") {
        if (auto refused = ownerOnly())
            return *refused;
        if (capacityExhausted)
            return refusal(507, "capacity");
        const std::optional<Json> body = bodyWith(request,
            { "locator", "grant_hash", "claim_hash", "envelope", "permanent", "single_device", "note" },
            { "ttl_seconds" });
        // The note must be envelope-shaped like the share's envelope; ttl_seconds is optional but
        // must be a positive integer when present.
        if (!body || !isText(*body, "locator") || !isText(*body, "grant_hash") || !isText(*body, "claim_hash")
            || !isEnvelope((*body)["envelope"]) || !isFlag(*body, "permanent") || !isFlag(*body, "single_device")
            || !isEnvelope((*body)["note"])
            || (body->contains("ttl_seconds") && (!isInteger(*body, "ttl_seconds") || (*body)["ttl_seconds"] <= 0)))
            return refusal(400, "bad_request");
        const QString locator = text((*body)["locator"]);
        const QString grantHash = text((*body)["grant_hash"]);
        // Revoked grants stay in the map, so their hash can never be reused.
        if (shares.contains(locator) || grants.contains(grantHash))
            return refusal(409, "exists");
        Grant grant;
        grant.profileId = id;
        grant.note = (*body)["note"];
        grant.createdAt = now;
        if (body->contains("ttl_seconds"))
            grant.expiresAt = now + (*body)["ttl_seconds"].get<qint64>();
        grant.singleDevice = (*body)["single_device"].get<bool>();
        grant.order = ++m_grantCount;
        grants.insert(grantHash, grant);
        shares.insert(locator,
            Share { id, grantHash, text((*body)["claim_hash"]), (*body)["envelope"], grant.singleDevice,
                grant.expiresAt, {} });
        return jsonReply(201, Json::object());
    }
    if (route == u"DELETE /v1/profiles/{id}/grants/{hash}") {
        if (auto refused = ownerOnly())
            return *refused;
        auto grant = grants.find(segments[4]);
        if (grant == grants.end() || grant->profileId != id || grant->revoked)
            return refusal(404, "not_found");
        // The grant is marked, not removed: its token then gets 401, its share's claim 410, and a
        // second delete 404.
        grant->revoked = true;
        return noContent();
    }
    if (route == u"PUT /v1/profiles/{id}/recovery") {
        if (auto refused = ownerOnly())
            return *refused;
        const std::optional<Json> body = bodyWith(request, { "version", "kdf", "auth_hash", "envelope" });
        if (!body || !isInteger(*body, "version") || !isText(*body, "kdf") || !isText(*body, "auth_hash")
            || !isEnvelope((*body)["envelope"]))
            return refusal(400, "bad_request");
        Json packet = *body;
        // The stored packet drops auth_hash so GET returns the packet without it, while the hash
        // is kept apart to authorize later reads.
        packet.erase("auth_hash");
        profile->recovery = Recovery { std::move(packet), text((*body)["auth_hash"]) };
        return noContent();
    }
    if (route == u"DELETE /v1/profiles/{id}/recovery") {
        if (auto refused = ownerOnly())
            return *refused;
        profile->recovery.reset();
        return noContent();
    }
    return refusal(404, "not_found");
}

void FakeCloudService::notify(const QString& profileId, qint64 sequence)
{
    // Each hint is one server-sent event frame naming the new sequence, ended by the blank line.
    const QByteArray hint = "event: journal\ndata: " + QByteArray::number(sequence) + "\n\n";
    for (OpenStream& open : m_streams) {
        if (open.profileId != profileId || !open.stream)
            continue;
        open.stream->write(hint);
        // The count is per stream, so with closeAfterHints 2 each stream closes after the second
        // hint it carried.
        if (streamOptions.closeAfterHints && ++open.hints >= *streamOptions.closeAfterHints)
            open.stream->close();
    }
    forgetClosedStreams();
}

void FakeCloudService::startStream(FakeStream* stream, const QString& profileId)
{
    // Pruning on every new stream keeps the list from growing with streams clients already
    // dropped.
    forgetClosedStreams();
    m_streams.append({ profileId, stream, 0 });
    if (streamOptions.keepAlive.count() > 0) {
        // The timer is a child of the stream, so it stops and is deleted with it.
        auto* keepAlive = new QTimer(stream);
        connect(keepAlive, &QTimer::timeout, stream, [stream] { stream->write(":\n"); });
        keepAlive->start(streamOptions.keepAlive);
    }
}

void FakeCloudService::forgetClosedStreams()
{
    m_streams.removeIf([](const OpenStream& open) { return !open.stream || !open.stream->isOpen(); });
}

} // namespace testsupport
