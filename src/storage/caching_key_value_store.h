#pragma once

#include "storage/key_value_store.h"

#include <QFuture>
#include <QHash>
#include <QPromise>

#include <memory>

// Read cache in front of the per-user store. Each key maps to one shared read
// result, pending or finished: overlapping reads of a key share one inner read,
// and a known value is served without asking the inner store again.
class CachingKeyValueStore : public KeyValueStore {
public:
    explicit CachingKeyValueStore(std::shared_ptr<KeyValueStore> inner);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // One shared read result; every reader of the entry awaits this same object.
    struct Entry {
        QFuture<std::optional<QString>> result;
    };
    // The cached entry of a key, if any.
    std::shared_ptr<const Entry> cachedEntry(const QString& key) const;

private:
    struct State {
        QHash<QString, std::shared_ptr<const Entry>> entries;
    };
    static QCoro::Task<> fill(std::shared_ptr<KeyValueStore> inner, std::shared_ptr<State> state, QString key,
        std::shared_ptr<const Entry> entry, std::shared_ptr<QPromise<std::optional<QString>>> promise);
    static std::shared_ptr<const Entry> finished(std::optional<QString> value);

    std::shared_ptr<KeyValueStore> m_inner;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
