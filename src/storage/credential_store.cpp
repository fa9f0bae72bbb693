/*
 * Stores each value as UTF-8 spread over credentials. The head credential holds the first piece
 * and a header parsed as "v1;generation;parts", and the other parts sit at targets derived from
 * the head target, generation and part number. Writes put the new generation's parts first, switch
 * the head, then remove the old generation's parts; reads follow the head. Every public operation
 * waits its turn on the operation chain and then runs migrate. migrate imports the string members
 * of the protected legacy JSON file once, without overwriting keys already in the vault, and
 * deletes the file.
 */
#include "storage/credential_store.h"

#include "platform/credential_layout.h"

#include "storage/secret_json.h"
#include "storage/store_errors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>

namespace {

std::u16string toU16(const QString& text)
{
    return text.toStdU16String();
}

platform::Bytes bytesOf(const QByteArray& data)
{
    return platform::Bytes(data.constBegin(), data.constEnd());
}

// Strict UTF-8: QString::fromUtf8 would silently replace malformed bytes, and a
// leading byte-order mark is part of the value, not a marker to drop.
std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

qint64 layoutNumber(const QString& field)
{
    bool ok = false;
    // For example, "3" gives 3, while "3x" is not a number and throws FormatError.
    const qint64 number = field.toLongLong(&ok);
    if (!ok)
        throw FormatError(QStringLiteral("Invalid integer in credential layout: \"%1\"").arg(field));
    return number;
}

} // namespace

CredentialStore::CredentialStore(QString targetPrefix, std::shared_ptr<platform::CredentialVault> vault,
    std::shared_ptr<const platform::DataProtector> protector, LegacyFileSource legacyFile)
    : m_prefix(std::move(targetPrefix))
    , m_vault(std::move(vault))
    , m_protector(std::move(protector))
    , m_legacyFile(std::move(legacyFile))
{
}

std::u16string CredentialStore::headTarget(const QString& key) const
{
    return toU16(m_prefix + key);
}

std::u16string CredentialStore::partTarget(const QString& key, qint64 generation, qint64 part) const
{
    return platform::layout::partTarget(headTarget(key), generation, part);
}

std::optional<CredentialStore::Layout> CredentialStore::headLayout(
    const QString&, const std::optional<platform::StoredCredential>& head) const
{
    if (!head)
        return std::nullopt;
    const QString header = QString::fromStdU16String(head->header);
    const QStringList fields = header.split(u';');
    // For example, header "v1;4;3" gives generation 4 and 3 parts; any other shape throws instead
    // of counting as absent.
    if (fields.size() != 3 || fields[0] != u"v1")
        throw FormatError(QStringLiteral("Unknown credential layout: ") + header);
    return Layout { layoutNumber(fields[1]), layoutNumber(fields[2]) };
}

std::optional<QString> CredentialStore::readValue(const QString& key)
{
    const auto head = m_vault->read(headTarget(key));
    const auto layout = headLayout(key, head);
    if (!layout)
        return std::nullopt;
    // The head's own blob is part 0, and parts 1 to parts-1 are appended in order, so a layout
    // with one part reads only the head.
    QByteArray bytes(reinterpret_cast<const char*>(head->blob.data()), static_cast<qsizetype>(head->blob.size()));
    for (qint64 part = 1; part < layout->parts; ++part) {
        const auto piece = m_vault->read(partTarget(key, layout->generation, part));
        if (!piece)
            throw StateError(QStringLiteral("Part %1 of \"%2\" is missing").arg(part).arg(key));
        bytes.append(reinterpret_cast<const char*>(piece->blob.data()), static_cast<qsizetype>(piece->blob.size()));
    }
    auto text = strictUtf8(bytes);
    if (!text)
        throw FormatError(QStringLiteral("Credential \"%1\" does not hold UTF-8 text").arg(key));
    return text;
}

void CredentialStore::writeValue(const QString& key, const QString& value)
{
    // A "#" marks a part target: such a key would be skipped by readAll, and
    // "a#1.1" would overwrite part 1 of the key "a".
    if (key.contains(u'#'))
        throw ArgumentError("A key must not contain \"#\"");
    const QByteArray utf8 = value.toUtf8();
    // parts[0] goes into the head and the rest into part credentials; readValue joins the bytes
    // again before decoding.
    const auto parts = platform::layout::splitParts(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    const qint64 count = static_cast<qint64>(parts.size());

    const auto old = headLayout(key, m_vault->read(headTarget(key)));
    // An old head at generation 4 puts the new parts under generation 5, so they never overwrite
    // parts the current head still points at; a new key starts at 1.
    const qint64 generation = old ? old->generation + 1 : 1;
    for (qint64 part = 1; part < count; ++part)
        m_vault->write(partTarget(key, generation, part), { platform::layout::kPartHeader, parts[std::size_t(part)] });
    // This one write switches readers to the new value.
    m_vault->write(headTarget(key), { platform::layout::headHeader(generation, count), parts[0] });
    // Old parts are removed only after the head has switched, so a failure in between leaves
    // unreachable old parts behind rather than an unreadable value.
    if (old) {
        for (qint64 part = 1; part < old->parts; ++part)
            m_vault->remove(partTarget(key, old->generation, part));
    }
}

void CredentialStore::removeValue(const QString& key)
{
    // An absent key returns without touching the vault. The head goes first so readers stop
    // following the parts before these are deleted.
    const auto layout = headLayout(key, m_vault->read(headTarget(key)));
    if (!layout)
        return;
    m_vault->remove(headTarget(key));
    for (qint64 part = 1; part < layout->parts; ++part)
        m_vault->remove(partTarget(key, layout->generation, part));
}

QCoro::Task<> CredentialStore::migrate()
{
    // m_migrated is set when there is no legacy file, when the file is unreadable, and on success.
    // It stays false when importing a value or deleting the file throws, so the next operation
    // tries again.
    if (m_migrated)
        co_return;
    std::optional<QString> path;
    if (m_legacyFile)
        path = co_await m_legacyFile();
    if (!path || !QFileInfo::exists(*path)) {
        m_migrated = true;
        co_return;
    }

    Entries members;
    // Failures in reading, unprotecting, decoding or parsing are logged to stderr and end
    // migration without importing anything or deleting the file.
    try {
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly))
            throw FileSystemError(QStringLiteral("Could not read ") + *path, *path);
        const platform::Bytes plain = m_protector->unprotect(bytesOf(file.readAll()));
        const auto text
            = strictUtf8(QByteArray(reinterpret_cast<const char*>(plain.data()), static_cast<qsizetype>(plain.size())));
        if (!text)
            throw FormatError(QStringLiteral("The legacy store is not UTF-8 text"));
        const Json parsed = parseSecretJson(*text, QStringLiteral("the legacy store"));
        if (!parsed.is_object())
            throw FormatError(QStringLiteral("Not a JSON object"));
        for (const auto& [name, value] : parsed.items()) {
            if (value.is_string())
                members.append({ json::fromStd(name), json::fromStd(value.get<std::string>()) });
        }
    } catch (const std::exception& error) {
        const QByteArray line = (QStringLiteral("Unreadable legacy store ") + *path + QStringLiteral(": ")
            + QString::fromUtf8(error.what()) + u'\n')
                                    .toUtf8();
        std::fputs(line.constData(), stderr);
        m_migrated = true;
        co_return;
    }

    for (const auto& [key, value] : members) {
        // Keys with "#" cannot be stored; none of this application's keys has one.
        if (key.contains(u'#'))
            continue;
        // A key already in the vault keeps its vault value and the legacy one is dropped.
        if (!m_vault->read(headTarget(key)))
            writeValue(key, value);
    }
    // A failed remove of a file that no longer exists counts as success.
    if (!QFile::remove(*path) && QFileInfo::exists(*path))
        throw FileSystemError(QStringLiteral("Could not delete the legacy store ") + *path, *path);
    m_migrated = true;
}

QCoro::Task<std::optional<QString>> CredentialStore::read(QString key)
{
    // self keeps the store alive across suspensions if callers drop their last reference; turn is
    // held until the coroutine ends.
    auto self = shared_from_this();
    auto turn = co_await m_chain.next();
    co_await migrate();
    co_return readValue(key);
}

QCoro::Task<> CredentialStore::write(QString key, QString value)
{
    auto self = shared_from_this();
    auto turn = co_await m_chain.next();
    co_await migrate();
    writeValue(key, value);
}

QCoro::Task<> CredentialStore::remove(QString key)
{
    auto self = shared_from_this();
    auto turn = co_await m_chain.next();
    co_await migrate();
    removeValue(key);
}

QCoro::Task<CredentialStore::Entries> CredentialStore::readAll()
{
    auto self = shared_from_this();
    auto turn = co_await m_chain.next();
    co_await migrate();
    Entries entries;
    // Each target is turned back into a key by dropping the prefix. Targets with "#" are part
    // credentials and are skipped, and a head that vanished before it was read is left out.
    for (const std::u16string& target : m_vault->targets(toU16(m_prefix))) {
        const QString key = QString::fromStdU16String(target).mid(m_prefix.size());
        if (key.contains(u'#'))
            continue;
        if (auto value = readValue(key))
            entries.append({ key, *value });
    }
    co_return entries;
}
