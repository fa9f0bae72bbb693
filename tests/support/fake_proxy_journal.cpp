/*
 * Serves a fake journal from memory. answer checks the failure switch, then the token header, then
 * the scope header. After those checks, a POST turns each posted entry into an event in events and
 * records the batch in posted. Any other method reads a page of up to 100 events after the query's
 * after, and records that after in reads. addEvents appends events directly, and
 * journalConfigurationJson builds a proxy configuration that names this journal.
 */
#include "support/fake_proxy_journal.h"

#include <QUrlQuery>

namespace testsupport {

namespace {

std::optional<QByteArray> headerOf(const HttpHeaders& headers, QByteArrayView name)
{
    // Header names match without regard to case, and the first match wins.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // A missing header gives nullopt, which never equals the expected bytes, so the request is
    // refused.
    return std::nullopt;
}

FakeProxyJournal::Answer error(int status, const char* message)
{
    // Builds the body {"message":"..."} by plain concatenation of the given text.
    return { status, QByteArray(R"({"message":")") + message + "\"}" };
}

} // namespace

FakeProxyJournal::FakeProxyJournal(QString profileUuid, QString scope, QString token)
    : profileUuid(std::move(profileUuid))
    , scope(std::move(scope))
    , token(std::move(token))
{
}

FakeProxyJournal::Answer FakeProxyJournal::answer(
    const QByteArray& method, const QUrl& target, const HttpHeaders& headers, const QByteArray& body)
{
    if (failStatus)
        return error(*failStatus, "journal refused");
    // The key is checked before the scope, so a request wrong in both gets 401, not 403.
    if (headerOf(headers, "X-API-KEY") != token.toUtf8())
        return error(401, "unauthorized");
    if (headerOf(headers, "X-Journal-Scope") != scope.toUtf8())
        return error(403, "wrong journal scope");

    if (method == "POST") {
        const std::optional<Json> document = json::parse(QString::fromUtf8(body));
        // A body that doesn't parse, isn't an object, or lacks an entries array gets 400 and
        // changes nothing.
        if (!document || !document->is_object() || !document->contains("entries") || !(*document)["entries"].is_array())
            return error(400, "bad entries");
        QList<Json> batch;
        for (const Json& entry : (*document)["entries"]) {
            batch.append(entry);
            // The event keeps only id, action and at (null when absent), plus code when the entry
            // has one, while posted keeps each entry whole.
            Json event = Json::object();
            event["id"] = entry.value("id", Json());
            event["action"] = entry.value("action", Json());
            event["at"] = entry.value("at", Json());
            if (entry.contains("code"))
                event["code"] = entry["code"];
            events.append(event);
        }
        posted.append(batch);
        return { 200, R"({"accepted":true})" };
    }

    // Every method but POST reads. A missing or non-numeric after becomes 0, which reads from the
    // first event.
    const qint64 after = QUrlQuery(target).queryItemValue(QStringLiteral("after")).toLongLong();
    reads.append(after);
    Json items = Json::array();
    qint64 cursor = after;
    // Sequences are 1-based, so sequence s is events[s - 1]. With 250 events, after 0 gives
    // sequences 1 to 100 and cursor 100, and after 200 gives 201 to 250 and cursor 250. An after
    // at or past the end gives no items and leaves cursor equal to after.
    for (qint64 sequence = after + 1; sequence <= events.size() && items.size() < 100; ++sequence) {
        items.push_back(Json { { "sequence", sequence }, { "event", events[sequence - 1] } });
        cursor = sequence;
    }
    Json page = Json::object();
    page["encryption"] = "none";
    page["scope"] = json::toStd(scope);
    page["profileUuid"] = json::toStd(profileUuid);
    page["items"] = items;
    page["cursor"] = cursor;
    return { 200, json::dump(page).toUtf8() };
}

void FakeProxyJournal::addEvents(int count, const QString& action)
{
    for (int i = 0; i < count; ++i) {
        Json event = Json::object();
        // The id counts on from the events already held, so with 3 events the next one added is
        // other-4.
        event["id"] = json::toStd(QStringLiteral("other-%1").arg(events.size() + 1));
        event["action"] = json::toStd(action);
        event["at"] = "2026-03-01T11:00:00.000Z";
        events.append(event);
    }
}

QStringList FakeProxyJournal::eventIds() const
{
    QStringList ids;
    for (const Json& event : events)
        ids.append(json::fromStd(event.value("id", std::string())));
    return ids;
}

QByteArray journalConfigurationJson(const QStringList& sites, const QString& profileUuid, const QString& scope,
    bool includeCodes, const QString& revision, const QStringList& scopes)
{
    Json grants = Json::array();
    for (const QString& site : sites)
        grants.push_back(json::toStd(site));
    Json granted = Json::array();
    for (const QString& grantedScope : scopes)
        granted.push_back(json::toStd(grantedScope));
    Json document = Json::object();
    document["service"] = "unifi-voucher-proxy";
    document["schemaVersion"] = 1;
    document["managed"] = true;
    document["revision"] = json::toStd(revision);
    document["permissions"] = Json { { "sites", grants }, { "scopes", granted } };
    document["limits"] = Json { { "maxVouchersPerRequest", 20 }, { "maxValidityMinutes", 10080 } };
    // defaultSite takes sites.first(), so sites must not be empty.
    document["profile"] = Json { { "id", "front-desk" }, { "name", "Front desk" }, { "interface", "standard" },
        { "language", nullptr }, { "defaultSite", json::toStd(sites.first()) }, { "allowCustomVouchers", true },
        { "voucherPresets", Json::array() } };
    document["journal"] = Json { { "enabled", true }, { "profileUuid", json::toStd(profileUuid) },
        { "scope", json::toStd(scope) }, { "encryption", "none" }, { "includeCodes", includeCodes } };
    return json::dump(document).toUtf8();
}

} // namespace testsupport
