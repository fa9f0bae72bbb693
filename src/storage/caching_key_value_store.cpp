/*
 * Keeps one shared future per key in a heap-held State, so reads of a key join the same inner read
 * and later reads are answered from the finished future. Writes and removes drop the entry, await
 * the inner store, then cache the new value as an already finished future. fill and the writers
 * hold State through shared pointers, so they keep working if the cache object goes away
 * mid-operation.
 */
#include "storage/caching_key_value_store.h"

#include <QCoroFuture>

CachingKeyValueStore::CachingKeyValueStore(std::shared_ptr<KeyValueStore> inner)
    : m_inner(std::move(inner))
{
}

std::shared_ptr<const CachingKeyValueStore::Entry> CachingKeyValueStore::cachedEntry(const QString& key) const
{
    return m_state->entries.value(key);
}

std::shared_ptr<const CachingKeyValueStore::Entry> CachingKeyValueStore::finished(std::optional<QString> value)
{
    // Builds a future that is already finished, so awaiting it returns at once with the value.
    QPromise<std::optional<QString>> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return std::make_shared<const Entry>(Entry { promise.future() });
}

QCoro::Task<> CachingKeyValueStore::fill(std::shared_ptr<KeyValueStore> inner, std::shared_ptr<State> state,
    QString key, std::shared_ptr<const Entry> entry, std::shared_ptr<QPromise<std::optional<QString>>> promise)
{
    try {
        std::optional<QString> value = co_await inner->read(key);
        promise->addResult(std::move(value));
    } catch (...) {
        // Drop the entry only while it is still this read; a write may have replaced it meanwhile.
        if (state->entries.value(key) == entry)
            state->entries.remove(key);
        promise->setException(std::current_exception());
    }
    promise->finish();
}

QCoro::Task<std::optional<QString>> CachingKeyValueStore::read(QString key)
{
    auto entry = cachedEntry(key);
    if (!entry) {
        auto promise = std::make_shared<QPromise<std::optional<QString>>>();
        promise->start();
        entry = std::make_shared<const Entry>(Entry { promise->future() });
        m_state->entries.insert(key, entry);
        // fill is started, not awaited. It completes the promise later, while this read awaits the
        // shared future like any other reader of the key.
        fill(m_inner, m_state, key, entry, promise);
    }
    QFuture<std::optional<QString>> result = entry->result;
    std::optional<QString> value = co_await result;
    co_return value;
}

QCoro::Task<> CachingKeyValueStore::write(QString key, QString value)
{
    auto state = m_state;
    state->entries.remove(key);
    co_await m_inner->write(key, value);
    state->entries.insert(key, finished(value));
}

QCoro::Task<> CachingKeyValueStore::remove(QString key)
{
    auto state = m_state;
    state->entries.remove(key);
    co_await m_inner->remove(key);
    state->entries.insert(key, finished(std::nullopt));
}
