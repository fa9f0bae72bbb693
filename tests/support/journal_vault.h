#pragma once

// A vault with the voucher journal switched on for one profile of the fake cloud service, and
// helpers to read what reached the service and the stores.

#include "cloud/cloud_crypto.h"
#include "cloud/cloud_journal.h"
#include "cloud/http_cloud_vault.h"
#include "support/fake_cloud_service.h"
#include "support/fake_key_value_store.h"

#include <QStringList>

#include <memory>

namespace testsupport {

inline const QString journalVectorKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8");
inline const QString journalVectorToken = QStringLiteral("ICEiIyQlJicoKSorLC0uLzAxMjM0NTY3ODk6Ozw9Pj8");
inline const QString journalVectorId = QStringLiteral("0b7c6f52-2f3e-4c1a-9d4e-5a6b7c8d9e0f");
inline const QString eventsRoute = QStringLiteral("POST /v1/profiles/{id}/events");
inline const QString pagesRoute = QStringLiteral("GET /v1/profiles/{id}/events");
inline const QString streamRoute = QStringLiteral("GET /v1/profiles/{id}/events/stream");

// The binding of the vector profile at the service, journal sync on.
inline std::shared_ptr<const CloudProfileBinding> journalBinding(const QString& server, bool syncLogs = true)
{
    auto binding = std::make_shared<CloudProfileBinding>();
    binding->server = server;
    binding->id = journalVectorId;
    binding->key = journalVectorKey;
    binding->token = journalVectorToken;
    binding->revision = 1;
    binding->owner = true;
    binding->syncLogs = syncLogs;
    return binding;
}

inline Json voucherEntry(const QString& action, const QString& id, const QString& code = QString())
{
    Json entry = Json::object();
    entry["at"] = "2026-03-01T12:00:00Z";
    entry["action"] = json::toStd(action);
    entry["id"] = id.isEmpty() ? Json() : Json(json::toStd(id));
    entry["code"] = code.isEmpty() ? Json() : Json(json::toStd(code));
    return entry;
}

// One device: a vault with its own stores over the shared fake service.
struct JournalDevice {
    explicit JournalDevice(FakeCloudService& service, HttpCloudVault::Options options = {})
        : vault(HttpCloudVault::create(std::make_shared<CloudHttp>(), secure, data, options))
        , binding(journalBinding(service.url()))
    {
    }
    ~JournalDevice() { vault->close(); }

    QString outboxKey() const { return QStringLiteral("cloud_outbox_") + journalVectorId; }
    // The stored outbox's event ids, oldest first.
    QStringList outboxIds() const
    {
        QStringList ids;
        const std::optional<Json> list = json::parse(data->values.value(outboxKey()));
        for (const Json& item : list.value_or(Json::array()))
            ids.append(json::fromStd(item["id"].get<std::string>()));
        return ids;
    }

    std::shared_ptr<FakeKeyValueStore> secure = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeKeyValueStore> data = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<HttpCloudVault> vault;
    std::shared_ptr<const CloudProfileBinding> binding;
};

// The service with the vector profile, owned by the vector token.
inline void seedJournalProfile(FakeCloudService& service)
{
    service.addProfile(journalVectorId, CloudCrypto::hash(journalVectorToken), 1, Json::object());
}

// Stores the entry at the service as another device of the profile (by default the vector
// profile) would post it; gives the event id.
inline QString postElsewhere(
    FakeCloudService& service, const Json& entry, std::shared_ptr<const CloudProfileBinding> binding = nullptr)
{
    if (!binding)
        binding = journalBinding(service.url());
    const QString key = journalKey(*binding);
    const QString id = journalEventId(key, entry);
    service.addEvent(binding->id, id, CloudCrypto::seal(entry, key, journalEventContext(binding->id, id)));
    return id;
}

inline QStringList journalIds(const FakeCloudService& service)
{
    QStringList ids;
    for (const auto& event : service.profiles.value(journalVectorId).events)
        ids.append(event.id);
    return ids;
}

} // namespace testsupport
