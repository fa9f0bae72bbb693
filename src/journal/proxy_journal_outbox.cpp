#include "journal/proxy_journal_outbox.h"

#include "cloud/cloud_crypto.h"
#include "storage/cross_process_lock.h"
#include "storage/store_errors.h"

#include <QFileInfo>

namespace {

// Binds every sealed item to the proxy journal, its scope and its id: an item moved to
// another queue or given another id no longer opens. Part of the stored format.
constexpr char journalLabel[] = "proxy-journal/";

QString contextOf(const QString& scopeKey, const QString& id)
{
    return QLatin1String(journalLabel) + scopeKey + QLatin1Char('/') + id;
}

Json readQueue(const std::optional<QString>& text)
{
    if (!text)
        return Json::array();
    std::optional<Json> queue = json::parse(*text);
    if (!queue || !queue->is_array())
        throw FormatError(QStringLiteral("Invalid proxy journal queue"));
    return std::move(*queue);
}

Json openItem(const Json& item, const QString& key, const QString& scopeKey)
{
    if (!item.is_object() || !item.contains("id") || !item["id"].is_string() || !item.contains("envelope"))
        throw FormatError(QStringLiteral("Invalid proxy journal queue"));
    return CloudCrypto::open(item["envelope"], key, contextOf(scopeKey, json::fromStd(item["id"].get<std::string>())));
}

} // namespace

std::shared_ptr<ProxyJournalOutbox> ProxyJournalOutbox::create(
    std::shared_ptr<KeyValueStore> secureStore, std::shared_ptr<KeyValueStore> dataStore, QString keyLockPath)
{
    std::shared_ptr<ProxyJournalOutbox> outbox(new ProxyJournalOutbox);
    outbox->m_secureStore = std::move(secureStore);
    outbox->m_dataStore = std::move(dataStore);
    outbox->m_keyLockPath = std::move(keyLockPath);
    return outbox;
}

QCoro::Task<QString> ProxyJournalOutbox::sealingKey()
{
    auto self = shared_from_this();
    // A named loader: g++ 12 destroys a capturing temporary inside a co_await expression twice.
    std::function<QCoro::Task<QString>()> load = [self] { return self->loadSealingKey(); };
    co_return co_await self->m_key.get(std::move(load));
}

QCoro::Task<QString> ProxyJournalOutbox::loadSealingKey()
{
    auto self = shared_from_this();
    // Read only under the lock: two instances starting together would otherwise each create
    // a key of their own, and the items one of them queued would never open again.
    const QString key = co_await readOrCreateLocked(
        self->m_secureStore, QLatin1String(keyName), self->m_keyLockPath, [] { return CloudCrypto::random(32); });
    bool valid = false;
    try {
        valid = CloudCrypto::decode(key).size() == 32;
    } catch (const FormatException&) {
    }
    if (!valid)
        throw FormatError(QStringLiteral("Invalid proxy journal key"));
    co_return key;
}

QCoro::Task<> ProxyJournalOutbox::record(QString scopeKey, QList<Json> entries, CurrentCheck currentCheck, Send send)
{
    auto self = shared_from_this();
    OperationChain::Turn turn = co_await self->m_chain.next();
    co_await self->deliver(scopeKey, entries, currentCheck, send);
}

QString ProxyJournalOutbox::queueLockPath() const
{
    return QFileInfo(m_keyLockPath).absolutePath() + QStringLiteral("/proxy-journal-queue.lock");
}

QCoro::Task<bool> ProxyJournalOutbox::enqueue(
    QString scopeKey, QList<Json> entries, QString key, CurrentCheck currentCheck)
{
    auto self = shared_from_this();
    // Another instance of the application may share the queue: every read-change-write of it
    // happens under the queue's lock, so neither loses what the other added.
    const QString queueKey = QLatin1String(queuePrefix) + scopeKey;
    const std::unique_ptr<platform::FileLock> lock
        = co_await lockAcrossProcesses(self->queueLockPath(), queueLockPatience);
    Json queue = readQueue(co_await self->m_dataStore->read(queueKey));
    if (queue.size() + static_cast<std::size_t>(entries.size()) > static_cast<std::size_t>(capacity))
        throw StateError(QStringLiteral("proxy journal outbox capacity reached"));

    for (Json& entry : entries) {
        if (!currentCheck())
            co_return false;
        const QString id = CloudCrypto::uuid();
        entry["id"] = json::toStd(id);
        Json item = Json::object();
        item["id"] = json::toStd(id);
        item["envelope"] = CloudCrypto::seal(entry, key, contextOf(scopeKey, id));
        queue.push_back(std::move(item));
    }
    if (!currentCheck())
        co_return false;
    // Written even when nothing was added, so a flush also leaves the queue's key in place.
    co_await self->m_dataStore->write(queueKey, json::dump(queue));
    co_return true;
}

QCoro::Task<> ProxyJournalOutbox::store(QString scopeKey, QList<Json> entries)
{
    auto self = shared_from_this();
    OperationChain::Turn turn = co_await self->m_chain.next();
    const QString key = co_await self->sealingKey();
    CurrentCheck always = [] { return true; };
    co_await self->enqueue(scopeKey, std::move(entries), key, always);
}

QCoro::Task<> ProxyJournalOutbox::deliver(QString scopeKey, QList<Json> entries, CurrentCheck currentCheck, Send send)
{
    auto self = shared_from_this();
    if (!currentCheck())
        co_return;
    const QString key = co_await self->sealingKey();
    if (!currentCheck())
        co_return;

    const QString queueKey = QLatin1String(queuePrefix) + scopeKey;
    if (!co_await self->enqueue(scopeKey, std::move(entries), key, currentCheck))
        co_return;

    // A batch is taken, sent and removed under the lock, and the queue read afresh for each: a
    // batch another instance sent meanwhile is gone from it, and is never sent twice.
    for (;;) {
        if (!currentCheck())
            co_return;
        const std::unique_ptr<platform::FileLock> lock
            = co_await lockAcrossProcesses(self->queueLockPath(), queueLockPatience);
        Json queue = readQueue(co_await self->m_dataStore->read(queueKey));
        if (queue.empty())
            co_return;
        const std::size_t count = std::min(queue.size(), static_cast<std::size_t>(batchSize));
        QList<Json> batch;
        batch.reserve(static_cast<qsizetype>(count));
        for (std::size_t i = 0; i < count; ++i)
            batch.append(openItem(queue[i], key, scopeKey));
        if (!currentCheck())
            co_return;
        co_await send(std::move(batch));
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
        co_await self->m_dataStore->write(queueKey, json::dump(queue));
        if (queue.empty())
            co_return;
    }
}
