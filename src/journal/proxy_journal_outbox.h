#pragma once

#include "async/memoised_result.h"
#include "async/operation_chain.h"
#include "models/json_read.h"
#include "storage/key_value_store.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// Durable delivery of voucher events to a voucher proxy's shared journal. New entries are
// sealed into a persistent queue per journal scope before any network work, and the queue
// is then sent oldest first in batches; an item leaves the stored queue only after the proxy
// accepted its batch, so nothing is lost while the proxy is unreachable.
//
// Failures reach the caller unchanged: StateError "proxy journal outbox capacity reached",
// FormatError "Invalid proxy journal key" or "Invalid proxy journal queue", and whatever the
// stores, the envelope check or send raise. The stored queue then holds everything that was
// not acknowledged.
class ProxyJournalOutbox : public std::enable_shared_from_this<ProxyJournalOutbox> {
public:
    // True while the write still belongs to the caller's connection and journal.
    using CurrentCheck = std::function<bool()>;
    // Delivers one batch of entries (each with its "id"); completes once the proxy accepted it.
    using Send = std::function<QCoro::Task<>(QList<Json>)>;

    static constexpr int capacity = 10000;
    static constexpr int batchSize = 100;
    static constexpr char keyName[] = "proxy_journal_local_key";
    static constexpr char queuePrefix[] = "proxy_pending_";
    // How long a call waits for another instance to finish its turn on the queue (which may be a
    // send) before it fails with FileSystemError.
    static constexpr std::chrono::seconds queueLockPatience { 120 };

    // secureStore keeps the sealing key, dataStore the queues; keyLockPath names the lock file
    // that processes starting together take before they read or create the key. The queues'
    // lock, "proxy-journal-queue.lock", lies beside it.
    static std::shared_ptr<ProxyJournalOutbox> create(
        std::shared_ptr<KeyValueStore> secureStore, std::shared_ptr<KeyValueStore> dataStore, QString keyLockPath);

    // Queues the entries (an empty list only flushes) and sends the whole queue of the scope.
    // Calls run one after another in call order; a failed call never holds up later ones. A
    // current-check that gives false ends the call quietly at its next step.
    QCoro::Task<> record(QString scopeKey, QList<Json> entries, CurrentCheck currentCheck, Send send);
    // Queues the entries without a current-check and sends nothing: for events that happened
    // whatever the caller's connection or journal is now. In call order with record().
    QCoro::Task<> store(QString scopeKey, QList<Json> entries);

private:
    ProxyJournalOutbox() = default;

    QCoro::Task<QString> sealingKey();
    QCoro::Task<QString> loadSealingKey();
    QString queueLockPath() const;
    // Seals the entries into the stored queue; false when the current-check ended it first.
    QCoro::Task<bool> enqueue(QString scopeKey, QList<Json> entries, QString key, CurrentCheck currentCheck);
    QCoro::Task<> deliver(QString scopeKey, QList<Json> entries, CurrentCheck currentCheck, Send send);

    std::shared_ptr<KeyValueStore> m_secureStore;
    std::shared_ptr<KeyValueStore> m_dataStore;
    QString m_keyLockPath;
    MemoisedResult<QString> m_key;
    OperationChain m_chain;
};
