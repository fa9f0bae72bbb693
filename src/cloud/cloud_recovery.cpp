/*
 * Seals and opens owner recovery packets. A link, made of a server origin and a profile UUID,
 * fixes a salt. Argon2id runs on a worker over the password and that salt, and a wrap key and an
 * auth key are derived from its result. seal writes a version-2 packet whose envelope holds the
 * owner's id, root key, token and revision, bound to version, server and id. open checks the
 * packet's shape, picks the key for its version and returns a binding only when the plaintext
 * names the same profile and carries owner authority.
 */
#include "cloud/cloud_recovery.h"

#include "cloud/argon2id.h"
#include "cloud/cloud_crypto.h"
#include "cloud/cloud_labels.h"
#include "cloud/cloud_link.h"
#include "cloud/cloud_reply.h"
#include "cloud/cloud_vault.h"
#include "cloud/crypto_primitives.h"
#include "models/errors.h"

#include <QRegularExpression>

#include <sodium.h>

namespace {

// Upper bound on a packet's serialized JSON, counted in UTF-16 units of its dump; a packet of
// 16385 units is refused even when well formed.
constexpr int packetLimit = 16384;

QString label(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

FormatException invalidSecret()
{
    return FormatException("Invalid recovery secret");
}

// The associated data of a packet's envelope: it ties the envelope to its version, service and profile.
QString recoveryContext(qint64 version, const CloudRecoveryLink& link)
{
    // Version, server and id all enter the context, so an envelope opened under another version or
    // for another profile fails.
    return label(cloudlabels::recoveryWord) + u'/' + QString::number(version) + u'/' + link.server + u'/' + link.id;
}

// Owner authority worth keeping: an owner that has saved, with a root key and token of 32 bytes.
void requireAuthority(const CloudProfileBinding& binding)
{
    if (!binding.owner || binding.revision < 1)
        throw FormatException("Recovery requires owner authority");
    // Both secrets must be the canonical encoding of exactly 32 bytes, and the message names
    // neither of them.
    if (!CloudCrypto::isCanonical(binding.key, 32) || !CloudCrypto::isCanonical(binding.token, 32))
        throw invalidSecret();
}

// The password key of Argon2id over the salt. The password's bytes move to the worker, which wipes them.
QCoro::Task<QString> passwordKey(QString password, QByteArray salt)
{
    QByteArray bytes = password.toUtf8();
    password.clear();
    QByteArray derived = co_await argon2id(std::move(bytes), std::move(salt));
    const QString key = QString::fromLatin1(derived);
    // The raw derived bytes are zeroed once they have been copied into the Latin-1 key text.
    sodium_memzero(derived.data(), static_cast<size_t>(derived.size()));
    co_return key;
}

bool isInteger(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer();
}

// "version" 1 with exactly "version", "kdf", "salt" and "envelope", or 2 without the salt, under
// the one kdf label and within the size limit; the version when it is such a packet.
std::optional<qint64> packetVersion(const Json& packet)
{
    if (!packet.is_object() || !isInteger(packet, "version"))
        return std::nullopt;
    const Json& version = packet["version"];
    // Only the integers 1 and 2 are versions; any other value maps to 0 and is refused. Version 1
    // needs exactly four members (version, kdf, salt, envelope) and version 2 exactly three,
    // because each required member is checked below.
    const qint64 number = version == 1 ? 1 : version == 2 ? 2 : 0;
    if (number == 0 || packet.size() != (number == 1 ? 4u : 3u))
        return std::nullopt;
    const auto kdf = packet.find("kdf");
    const auto envelope = packet.find("envelope");
    // The kdf must equal the one accepted label exactly, so a packet that asks for other Argon2id
    // costs is not opened.
    if (kdf == packet.end() || *kdf != CloudRecoveryCrypto::kdf || envelope == packet.end() || !envelope->is_object())
        return std::nullopt;
    if (number == 1) {
        const auto salt = packet.find("salt");
        if (salt == packet.end() || !salt->is_string())
            return std::nullopt;
    }
    if (QString::fromStdString(packet.dump()).size() > packetLimit)
        return std::nullopt;
    return number;
}

// The recovered owner: the plaintext must describe this link's profile in schema 1.
CloudProfileBinding recoveredOwner(const Json& plaintext, const CloudRecoveryLink& link)
{
    const auto schema = plaintext.find("schema");
    const auto id = plaintext.find("id");
    // The count is five: schema, id and minimum_revision are checked here, and key and token must
    // be the other two, since requireText throws TypeError when either is missing.
    const bool consistent = plaintext.size() == 5 && schema != plaintext.end() && schema->is_number_integer()
        && *schema == 1 && id != plaintext.end() && id->is_string() && json::fromStd(id->get<std::string>()) == link.id
        && isInteger(plaintext, "minimum_revision");
    if (!consistent)
        throw FormatException("Invalid recovered owner");
    CloudProfileBinding binding;
    binding.server = link.server;
    binding.id = link.id;
    binding.key = requireText(plaintext, "key");
    binding.token = requireText(plaintext, "token");
    binding.revision = requireInteger(plaintext, "minimum_revision");
    binding.owner = true;
    // The recovered values go through the same owner-authority checks as at sealing, so a revision
    // below 1 or a malformed key or token fails.
    requireAuthority(binding);
    return binding;
}

} // namespace

CloudRecoveryLink CloudRecoveryLink::parse(const QString& text, const QString& server)
{
    const QString trimmed = text.trimmed();
    // Text that parses as a kivora link must be a valid recover link; any other text is taken as a
    // bare UUID used with the given server.
    if (const std::optional<QUrl> url = kivoraUrl(trimmed)) {
        const QStringList names = { QStringLiteral("v"), QStringLiteral("server"), QStringLiteral("id") };
        // An empty "#" counts as a fragment too.
        const std::optional<QStringList> values
            = url->hasFragment() ? std::nullopt : linkValues(*url, QStringLiteral("recover"), names);
        if (!values)
            throw FormatException("Invalid recovery link");
        return of(values->at(2), values->at(1));
    }
    return of(trimmed, server);
}

CloudRecoveryLink CloudRecoveryLink::of(const QString& id, const QString& server)
{
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    CloudRecoveryLink link;
    // The id is lower-cased before the anchored match, so an upper-case UUID is accepted and
    // stored in lower case.
    link.id = id.toLower();
    if (!uuid.match(link.id).hasMatch())
        throw FormatException("Invalid profile UUID");
    link.server = CloudVault::origin(server);
    return link;
}

QString CloudRecoveryLink::encode() const
{
    return linkStart(QStringLiteral("recover"), server) + QStringLiteral("&id=") + id;
}

QString CloudRecoveryLink::toString() const
{
    return QStringLiteral("CloudRecoveryLink([redacted])");
}

QString CloudRecoveryKeys::toString() const
{
    return QStringLiteral("CloudRecoveryKeys([redacted])");
}

void CloudRecoveryCrypto::validatePassword(const QString& password)
{
    // Code points are counted, not UTF-16 units, so 16 characters outside the BMP pass. The UTF-8
    // cap is 1024 bytes: 257 four-byte characters fail.
    if (password.toUcs4().size() < 16 || password.toUtf8().size() > 1024)
        throw FormatException("Use a recovery password of at least 16 characters");
}

QString CloudRecoveryCrypto::salt(const CloudRecoveryLink& link)
{
    // A plain SHA-256, so the protocol prefix is put in front here.
    const QString text = label(cloudlabels::protocolPrefix) + label(cloudlabels::recoverySaltWord) + u'/' + link.server
        + u'/' + link.id;
    // The salt depends on the link alone, so any device that knows the link and the password
    // derives the same keys without fetching a salt.
    return CloudCrypto::encode(cryptoprimitives::sha256(text.toUtf8()).left(16));
}

QCoro::Task<CloudRecoveryKeys> CloudRecoveryCrypto::keys(CloudRecoveryLink link, QString password)
{
    validatePassword(password);
    const QString key = co_await passwordKey(std::move(password), CloudCrypto::decode(salt(link)));
    CloudRecoveryKeys keys;
    // Both keys come from the one password key, told apart by their purpose labels and tied to the
    // profile id.
    keys.wrapKey = CloudCrypto::derive(key, link.id, label(cloudlabels::recoveryWrapPurpose));
    keys.authKey = CloudCrypto::derive(key, link.id, label(cloudlabels::recoveryAuthPurpose));
    co_return keys;
}

QCoro::Task<Json> CloudRecoveryCrypto::seal(CloudProfileBinding binding, QString password)
{
    validatePassword(password);
    requireAuthority(binding);
    const CloudRecoveryLink link = CloudRecoveryLink::of(binding.id, binding.server);
    const CloudRecoveryKeys derived = co_await keys(link, std::move(password));
    Json plaintext = Json::object();
    plaintext["schema"] = 1;
    plaintext["id"] = json::toStd(link.id);
    plaintext["key"] = json::toStd(binding.key);
    plaintext["token"] = json::toStd(binding.token);
    plaintext["minimum_revision"] = binding.revision;
    Json packet = Json::object();
    packet["version"] = 2;
    packet["kdf"] = kdf;
    // The packet carries only a hash of the auth key, never the key itself.
    packet["auth_hash"] = json::toStd(CloudCrypto::hash(derived.authKey));
    packet["envelope"] = CloudCrypto::seal(plaintext, derived.wrapKey, recoveryContext(2, link));
    co_return packet;
}

QCoro::Task<CloudProfileBinding> CloudRecoveryCrypto::open(
    CloudRecoveryLink link, QString password, Json packet, CloudRecoveryKeys keys)
{
    validatePassword(password);
    const std::optional<qint64> version = packetVersion(packet);
    if (!version)
        throw FormatException("Unsupported recovery packet");
    // For version 2 the caller's wrap key is used as it is, and the password is only
    // length-checked.
    QString key = keys.wrapKey;
    if (*version == 1) {
        // The first packets sealed with the password key of their own random salt, without HKDF.
        const QString salt = json::fromStd(packet["salt"].get<std::string>());
        // The stored salt must be the canonical encoding of 16 bytes before Argon2id runs over it.
        if (!CloudCrypto::isCanonical(salt, 16))
            throw invalidSecret();
        key = co_await passwordKey(std::move(password), CloudCrypto::decode(salt));
    }
    // The context carries the packet's own version, matching the one it was sealed with.
    const Json plaintext = CloudCrypto::open(packet["envelope"], key, recoveryContext(*version, link));
    co_return recoveredOwner(plaintext, link);
}
