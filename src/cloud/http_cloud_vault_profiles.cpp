// The vault's profile operations: uploading a configuration, reading it back, its revision, and
// the local cloud keys of a profile.

#include "cloud/cloud_config.h"
#include "cloud/cloud_configuration.h"
#include "cloud/cloud_crypto.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_reply.h"
#include "cloud/http_cloud_vault.h"
#include "models/errors.h"

namespace {

// Owner bindings are kept in the secure store under the local profile id, and snapshots in the
// data store under the cloud id.
const QString ownerPrefix = QStringLiteral("cloud_owner_");
const QString snapshotPrefix = QStringLiteral("cloud_snapshot_");

QStringList profilePath(const QString& id)
{
    return { QStringLiteral("v1"), QStringLiteral("profiles"), id };
}

CloudException cloudFailure(const char* code)
{
    return CloudException(QString::fromLatin1(code));
}

// An empty permission function means the work is permitted.
bool permits(const std::function<bool()>& permitted)
{
    return !permitted || permitted();
}

// The pending owner binding of an interrupted save, as stored; TypeError when it is unreadable.
CloudProfileBinding pendingBinding(const QString& text)
{
    // Text that is not JSON reaches fromJson as null Json, so fromJson reports unreadable text and
    // a wrong shape the same way.
    return CloudProfileBinding::fromJson(json::parse(text).value_or(Json()));
}

// The reply's revision when it is an integer and the reply names the profile.
std::optional<qint64> currentRevision(const Json& reply, const QString& id)
{
    // A TypeError from a missing or mistyped field gives nullopt, and so does a reply that names
    // another profile. revision treats both as stale.
    try {
        if (requireText(reply, "id") == id)
            return requireInteger(reply, "revision");
    } catch (const TypeError&) {
    }
    return std::nullopt;
}

// The profile that a downloaded configuration describes, without its binding; "invalid_configuration"
// unless it is a readable configuration of this schema with a name and a controller.
Profile configuredProfile(const Json& plaintext, const QString& cloudId)
{
    const auto schema = plaintext.find("schema");
    const auto readOnly = plaintext.find("read_only");
    // Only schema 1 with read_only set to true is accepted. Any other schema, or a missing or
    // false flag, is invalid_configuration.
    if (schema == plaintext.end() || !schema->is_number_integer() || *schema != 1 || readOnly == plaintext.end()
        || *readOnly != true)
        throw cloudFailure("invalid_configuration");
    Json payload = requireObject(plaintext, "profile");
    // The payload's own cloud field is dropped before parsing, so no binding carried inside the
    // configuration reaches the profile.
    payload.erase("cloud");
    const Profile read = Profile::fromJson(payload);
    if (read.controllers.isEmpty() || read.name.trimmed().isEmpty())
        throw cloudFailure("invalid_configuration");
    Profile result;
    // The local id is the cloud id with a "cloud-" prefix, so one cloud profile always maps to the
    // same local id. Only the name, controllers and active controller are kept.
    result.id = QStringLiteral("cloud-") + cloudId;
    result.name = read.name;
    result.controllers = read.controllers;
    result.activeControllerId = read.activeControllerId;
    return result;
}

} // namespace

QCoro::Task<> HttpCloudVault::writePending(QString profileId, CloudProfileBinding binding)
{
    auto self = shared_from_this();
    // The binding is stored under the local profile id, which is where save looks for an
    // interrupted first upload.
    co_await m_secureStore->write(ownerPrefix + profileId, json::dump(binding.toJson()));
}

QCoro::Task<> HttpCloudVault::writeSnapshot(QString id, qint64 revision, Json envelope)
{
    auto self = shared_from_this();
    Json snapshot = Json::object();
    snapshot["id"] = json::toStd(id);
    // The stored revision is the one the envelope was sealed for.
    snapshot["revision"] = revision;
    snapshot["envelope"] = std::move(envelope);
    co_await m_dataStore->write(snapshotPrefix + id, json::dump(snapshot));
}

QCoro::Task<Json> HttpCloudVault::sealForUpload(
    CloudProfileBinding binding, Json plaintext, std::function<bool()> permitted)
{
    auto self = shared_from_this();
    // The envelope is sealed for binding.revision through its context, so a change of revision
    // means sealing again, as the 409 path in save does.
    const Json envelope
        = CloudCrypto::seal(plaintext, configurationKey(binding), configurationContext(binding.id, binding.revision));
    // The snapshot is written before the permission test, so a save refused there still leaves a
    // local snapshot of the sealed configuration.
    co_await writeSnapshot(binding.id, binding.revision, envelope);
    if (!permits(permitted))
        throw cloudFailure("sync_disabled");
    co_return envelope;
}

QCoro::Task<Profile> HttpCloudVault::save(
    Profile profile, Json settings, QString server, std::function<bool()> permitted)
{
    auto self = shared_from_this();
    const std::shared_ptr<const CloudProfileBinding> binding = profile.cloud;
    // Only an owner may upload. A read-only binding fails before any work is done.
    if (binding && !binding->owner)
        throw cloudFailure("read_only");
    const QString serviceOrigin = origin(server);
    if (binding && binding->server != serviceOrigin)
        throw cloudFailure("service_mismatch");

    std::optional<CloudProfileBinding> pending;
    if (!binding) {
        // A first upload checks the service first, so an unknown service or closed registration
        // fails before any identity is made or stored.
        co_await checkService(serviceOrigin);
        const std::optional<QString> stored = co_await m_secureStore->read(ownerPrefix + profile.id);
        if (stored) {
            // A pending binding made for another service is refused rather than reused.
            pending = pendingBinding(*stored);
            if (pending->server != serviceOrigin)
                throw cloudFailure("service_mismatch");
        }
    }

    // An interrupted first upload resumes with the identity it began with.
    CloudProfileBinding next;
    next.server = serviceOrigin;
    // The identity comes from the existing binding, else from the pending one, else is newly
    // generated: a uuid for the id and random values for the key and token.
    next.id = binding ? binding->id : pending ? pending->id : CloudCrypto::uuid();
    next.key = binding ? binding->key : pending ? pending->key : CloudCrypto::random(32);
    next.token = binding ? binding->token : pending ? pending->token : CloudCrypto::random(32);
    // The revision is one past the binding's for an update. A first upload uses 1, even when
    // resuming, and a 409 later moves it past the service's revision.
    next.revision = binding ? binding->revision + 1 : 1;
    next.owner = true;
    next.settings = settings;
    // Log sync stays as it was for an update and starts off for a new profile.
    next.syncLogs = binding ? binding->syncLogs : false;
    next.configHash = cloudConfigHash(profile, settings);
    const Json plaintext = configurationPlaintext(cloudProfilePayload(profile), settings);
    // The pending binding is stored before anything is sealed or sent, so an interrupted first
    // upload finds its id, key and token again.
    co_await writePending(profile.id, next);
    if (!permits(permitted))
        throw cloudFailure("sync_disabled");

    if (binding) {
        const Json envelope = co_await sealForUpload(next, plaintext, permitted);
        Json body = Json::object();
        // The update names the revision it builds on, binding->revision, while the envelope is
        // sealed for next.revision, one higher.
        body["expected_revision"] = binding->revision;
        body["envelope"] = envelope;
        co_await request(serviceOrigin, QByteArray("PUT"), profilePath(next.id), next.token, body);
    } else {
        const Json envelope = co_await sealForUpload(next, plaintext, permitted);
        Json body = Json::object();
        body["id"] = json::toStd(next.id);
        // Only a hash of the owner token is posted, and the create request itself carries no
        // token.
        body["owner_hash"] = json::toStd(CloudCrypto::hash(next.token));
        body["envelope"] = envelope;
        bool exists = false;
        try {
            const QStringList segments = { QStringLiteral("v1"), QStringLiteral("profiles") };
            co_await request(serviceOrigin, QByteArray("POST"), segments, QString(), body);
        } catch (const CloudException& failure) {
            if (failure.code() != u"http_409")
                throw;
            exists = true;
        }
        if (exists) {
            // Normally the id is there from an upload that was cut off: continue from its revision.
            const Json current = co_await request(serviceOrigin, QByteArray("GET"), profilePath(next.id), next.token);
            // A reply that names a different id is refused as invalid_configuration.
            if (requireText(current, "id") != next.id)
                throw cloudFailure("invalid_configuration");
            const qint64 currentRevision = requireInteger(current, "revision");
            // With the service at revision 4, the configuration is resealed for 5 and sent as an
            // update of 4.
            next.revision = currentRevision + 1;
            const Json resealed = co_await sealForUpload(next, plaintext, permitted);
            Json update = Json::object();
            update["expected_revision"] = currentRevision;
            update["envelope"] = resealed;
            co_await request(serviceOrigin, QByteArray("PUT"), profilePath(next.id), next.token, update);
        }
    }

    // The pending binding is rewritten with the final revision and stays stored until finishSave
    // removes it.
    co_await writePending(profile.id, next);
    co_return profile.copyWith({ .cloud = std::make_shared<const CloudProfileBinding>(next) });
}

QCoro::Task<Profile> HttpCloudVault::refresh(std::shared_ptr<const CloudProfileBinding> binding)
{
    auto self = shared_from_this();
    const Json reply = co_await request(binding->server, QByteArray("GET"), profilePath(binding->id), binding->token);
    const qint64 revision = requireInteger(reply, "revision");
    // A reply for another id, or for an older revision than the binding's, is stale. An equal
    // revision is accepted.
    if (requireText(reply, "id") != binding->id || revision < binding->revision)
        throw cloudFailure("stale_configuration");
    const Json& envelope = requireObject(reply, "envelope");
    // The envelope is opened with the context of the reply's revision, not the binding's.
    const Json plaintext
        = CloudCrypto::open(envelope, configurationKey(*binding), configurationContext(binding->id, revision));
    Profile result = configuredProfile(plaintext, binding->id);
    const Json settings = requireObject(plaintext, "settings");
    // The snapshot is written only after the configuration has opened and passed its checks.
    co_await writeSnapshot(binding->id, revision, envelope);

    CloudProfileBinding fresh;
    fresh.server = binding->server;
    fresh.id = binding->id;
    fresh.key = binding->key;
    fresh.token = binding->token;
    fresh.revision = revision;
    // Only the revision, settings and hash change. Everything else is carried over from the old
    // binding.
    fresh.owner = binding->owner;
    fresh.settings = settings;
    fresh.syncLogs = binding->syncLogs;
    fresh.configHash = cloudConfigHash(result, settings);
    result.cloud = std::make_shared<const CloudProfileBinding>(std::move(fresh));
    co_return result;
}

QCoro::Task<qint64> HttpCloudVault::revision(std::shared_ptr<const CloudProfileBinding> binding)
{
    auto self = shared_from_this();
    QStringList segments = profilePath(binding->id);
    segments.append(QStringLiteral("status"));
    const Json reply = co_await request(binding->server, QByteArray("GET"), segments, binding->token);
    const std::optional<qint64> current = currentRevision(reply, binding->id);
    // The revision is returned only when it is at least the known one: with 5 known, a reply of 5
    // or 7 is returned and a reply of 4 is stale.
    if (!current || *current < binding->revision)
        throw cloudFailure("stale_configuration");
    co_return *current;
}

QCoro::Task<> HttpCloudVault::finishSave(Profile profile)
{
    auto self = shared_from_this();
    // Removing the pending owner binding ends the resumable state of the save.
    co_await m_secureStore->remove(ownerPrefix + profile.id);
}

QCoro::Task<> HttpCloudVault::setLogSyncEnabled(std::shared_ptr<const CloudProfileBinding> binding, bool enabled)
{
    // Nothing is awaited: the switch holds before the caller's co_await, so journal work of the
    // scope sees it at its next permission test.
    const QString scope = cloudScope(*binding);
    m_logSync.insert(scope, enabled);
    // The generation rises on every call, even when enabled is unchanged, so work noted before the
    // call stops anyway.
    m_generations.insert(scope, m_generations.value(scope, 0) + 1);
    co_return;
}

QCoro::Task<> HttpCloudVault::deleteProfile(Profile profile)
{
    auto self = shared_from_this();
    if (!profile.cloud || !profile.cloud->owner)
        throw cloudFailure("read_only");
    const std::shared_ptr<const CloudProfileBinding> binding = profile.cloud;
    // Log sync is switched off before the delete request, so journal work of the scope stops at
    // its next test.
    co_await setLogSyncEnabled(binding, false);
    try {
        co_await request(binding->server, QByteArray("DELETE"), profilePath(binding->id), binding->token);
    } catch (const CloudException& failure) {
        // The profile, or the owner's access to it, is gone already.
        if (failure.code() != u"http_401" && failure.code() != u"http_404")
            throw;
    }
    // forget runs both when the profile was deleted now and when it was already gone.
    co_await forget(profile);
}

QCoro::Task<> HttpCloudVault::forget(Profile profile)
{
    auto self = shared_from_this();
    if (!profile.cloud)
        co_return;
    const QString cloudId = profile.cloud->id;
    const QString scope = cloudScope(*profile.cloud);
    // Synchronously, before the first wait: a record task of this scope must not write the outbox
    // back once it is deleted.
    m_forgotten.insert(scope, m_forgotten.value(scope, 0) + 1);
    // Dropping the index means that the next use of this scope starts from a new, empty one.
    m_journals.remove(scope);
    co_await setLogSyncEnabled(profile.cloud, false);
    co_await m_secureStore->remove(QStringLiteral("cloud_share_") + cloudId);
    co_await m_secureStore->remove(ownerPrefix + profile.id);
    // The outbox is removed from both stores, which covers one still in the secure store where
    // record would otherwise move it.
    co_await m_secureStore->remove(QStringLiteral("cloud_outbox_") + cloudId);
    co_await m_dataStore->remove(QStringLiteral("cloud_outbox_") + cloudId);
    co_await m_dataStore->remove(snapshotPrefix + cloudId);
}
