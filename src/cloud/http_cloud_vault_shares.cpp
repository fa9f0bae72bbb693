// The vault's share operations: the owner's grants (make, list, revoke) and a device joining with a
// sharing code. A code is locator "." secret; the locator names the share on the service, and the
// secret, which never leaves the devices, gives the claim key and the key of the share envelope.

#include "cloud/cloud_crypto.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_invite.h"
#include "cloud/cloud_labels.h"
#include "cloud/cloud_reply.h"
#include "cloud/http_cloud_vault.h"
#include "models/errors.h"

namespace {

const QString claimPrefix = QStringLiteral("cloud_claim_");

QString label(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

void requireOwner(const CloudProfileBinding& binding)
{
    if (!binding.owner)
        throw CloudException(QStringLiteral("read_only"));
}

QStringList profileSegments(const QString& id, const QString& collection)
{
    return { QStringLiteral("v1"), QStringLiteral("profiles"), id, collection };
}

QString claimKey(const QString& secret, const QString& locator)
{
    return CloudCrypto::derive(secret, locator, label(cloudlabels::shareClaimPurpose));
}

QString shareKey(const QString& secret, const QString& locator)
{
    return CloudCrypto::derive(secret, locator, label(cloudlabels::shareKeyPurpose));
}

QString shareContext(const QString& locator)
{
    return label(cloudlabels::shareWord) + u'/' + locator;
}

QString noteKey(const CloudProfileBinding& binding)
{
    return CloudCrypto::derive(binding.key, binding.id, label(cloudlabels::grantNotePurpose));
}

QString noteContext(const QString& id, const QString& grantHash)
{
    return label(cloudlabels::grantNoteWord) + u'/' + id + u'/' + grantHash;
}

[[noreturn]] void refuse(const char* key, const char* kind)
{
    throw TypeError(std::string("The reply's \"") + key + "\" is not " + kind);
}

// The text or bool under key, none when the key is absent; TypeError naming the key for any other
// value, null included.
std::optional<QString> optionalText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    if (!it->is_string())
        refuse(key, "a text");
    return json::fromStd(it->get<std::string>());
}

std::optional<bool> optionalFlag(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    if (!it->is_boolean())
        refuse(key, "a bool");
    return it->get<bool>();
}

// One item of the grant listing. A note that does not open (another key, altered, not an envelope)
// only hides the label and the code; a field of the wrong type fails the whole listing.
CloudAccess accessOf(const Json& item, const QString& key, const QString& profileId)
{
    CloudAccess access;
    access.hash = requireText(item, "hash");
    const auto note = item.find("note");
    if (note != item.end() && note->is_object()) {
        std::optional<Json> plaintext;
        try {
            plaintext = CloudCrypto::open(*note, key, noteContext(profileId, access.hash));
        } catch (const std::exception&) {
        }
        if (plaintext) {
            access.label = optionalText(*plaintext, "label");
            access.code = optionalText(*plaintext, "code");
        }
    }
    requireInteger(item, "created_at");
    const auto expiresAt = item.find("expires_at");
    if (expiresAt != item.end() && expiresAt->is_number_integer())
        access.expiresAt = QDateTime::fromSecsSinceEpoch(expiresAt->get<qint64>(), Qt::UTC);
    access.expired = json::flagOf(item, "expired");
    access.singleDevice = json::flagOf(item, "single_device");
    access.claimed = optionalFlag(item, "claimed");
    return access;
}

} // namespace

QCoro::Task<QString> HttpCloudVault::grantAccess(std::shared_ptr<const CloudProfileBinding> binding, QString label,
    bool singleDevice, std::optional<std::chrono::milliseconds> validity)
{
    auto self = shared_from_this();
    requireOwner(*binding);
    const QString locator = CloudCrypto::random(6);
    const QString secret = CloudCrypto::random(16);
    const QString grantToken = CloudCrypto::random(32);
    const QString code = locator + u'.' + secret;
    const QString grantHash = CloudCrypto::hash(grantToken);

    Json share = Json::object();
    share["id"] = json::toStd(binding->id);
    share["key"] = json::toStd(binding->key);
    share["token"] = json::toStd(grantToken);
    share["minimum_revision"] = binding->revision;
    share["permanent"] = true;
    Json note = Json::object();
    note["label"] = json::toStd(label);
    note["code"] = json::toStd(code);

    Json body = Json::object();
    body["locator"] = json::toStd(locator);
    body["grant_hash"] = json::toStd(grantHash);
    body["claim_hash"] = json::toStd(CloudCrypto::hash(claimKey(secret, locator)));
    body["envelope"] = CloudCrypto::seal(share, shareKey(secret, locator), shareContext(locator));
    body["permanent"] = true;
    body["single_device"] = singleDevice;
    if (validity)
        body["ttl_seconds"] = std::chrono::duration_cast<std::chrono::seconds>(*validity).count();
    body["note"] = CloudCrypto::seal(note, noteKey(*binding), noteContext(binding->id, grantHash));

    co_await request(binding->server, QByteArray("POST"), profileSegments(binding->id, QStringLiteral("shares")),
        binding->token, body);
    co_return code;
}

QCoro::Task<QList<CloudAccess>> HttpCloudVault::accesses(std::shared_ptr<const CloudProfileBinding> binding)
{
    auto self = shared_from_this();
    requireOwner(*binding);
    const Json reply = co_await request(
        binding->server, QByteArray("GET"), profileSegments(binding->id, QStringLiteral("grants")), binding->token);
    const QString key = noteKey(*binding);
    QList<CloudAccess> result;
    for (const Json& item : requireList(reply, "items"))
        result.append(accessOf(item, key, binding->id));
    co_return result;
}

QCoro::Task<> HttpCloudVault::revokeAccess(std::shared_ptr<const CloudProfileBinding> binding, QString hash)
{
    auto self = shared_from_this();
    requireOwner(*binding);
    // The hash comes from the service's listing: the path rule keeps it one segment, and refuses ""
    // and "..", which would otherwise reach the profile itself.
    QStringList segments = profileSegments(binding->id, QStringLiteral("grants"));
    segments.append(hash);
    co_await request(binding->server, QByteArray("DELETE"), segments, binding->token);
}

QCoro::Task<CloudJoin> HttpCloudVault::join(QString server, QString code)
{
    auto self = shared_from_this();
    const QString serviceOrigin = origin(server);
    const QString trimmed = code.trimmed();
    if (!isSharingCode(trimmed))
        throw CloudException(QStringLiteral("invalid_sharing_code"));
    const QString locator = trimmed.left(8);
    const QString secret = trimmed.mid(9);

    // Stored before the claim is sent: a join cut off after the service took the claim comes back
    // with the same receiver, which a single-device share requires.
    std::optional<QString> receiverSecret = co_await m_secureStore->read(claimPrefix + locator);
    if (!receiverSecret) {
        receiverSecret = CloudCrypto::random(32);
        co_await m_secureStore->write(claimPrefix + locator, *receiverSecret);
    }

    Json claim = Json::object();
    claim["receiver_hash"] = json::toStd(CloudCrypto::hash(*receiverSecret));
    const QStringList segments = { QStringLiteral("v1"), QStringLiteral("shares"), locator, QStringLiteral("claim") };
    const Json envelope
        = co_await request(serviceOrigin, QByteArray("POST"), segments, claimKey(secret, locator), claim);
    const Json share = CloudCrypto::open(envelope, shareKey(secret, locator), shareContext(locator));

    auto member = std::make_shared<CloudProfileBinding>();
    member->server = serviceOrigin;
    member->id = requireText(share, "id");
    member->key = requireText(share, "key");
    member->token = requireText(share, "token");
    member->revision = requireInteger(share, "minimum_revision");
    member->owner = false;
    const bool permanent = json::flagOf(share, "permanent");

    // refresh refuses a configuration older than the share's minimum revision.
    CloudJoin joined;
    joined.profile = co_await refresh(std::move(member));
    joined.locator = locator;
    joined.receiverSecret = *receiverSecret;
    joined.permanent = permanent;
    co_return joined;
}

QCoro::Task<> HttpCloudVault::acknowledge(CloudJoin join)
{
    auto self = shared_from_this();
    if (!join.permanent) {
        if (!join.profile.cloud)
            throw ArgumentError("The joined profile has no cloud binding");
        // A one-time share is used up once its profile is installed.
        const QStringList segments = { QStringLiteral("v1"), QStringLiteral("shares"), join.locator };
        co_await request(join.profile.cloud->server, QByteArray("DELETE"), segments, join.receiverSecret);
    }
    co_await m_secureStore->remove(claimPrefix + join.locator);
}
