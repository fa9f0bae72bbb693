#pragma once

#include "storage/key_value_store.h"
#include "support/gate.h"

#include <QMap>
#include <QStringList>

#include <exception>

namespace testsupport {

// An in-memory store that logs every call ("read k", "write k=v", "remove k"),
// can be told to fail the next call of a kind, and can hold its replies behind a gate.
class FakeKeyValueStore : public KeyValueStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // The next call of this kind ("read", "write" or "remove") fails with a StateError of this message.
    void failNext(const QString& kind, const QString& message);
    // The next call of this kind fails with the given exception (a platform error, for instance).
    void failNext(const QString& kind, std::exception_ptr failure);

    QMap<QString, QString> values;
    QStringList calls;
    Gate gate;

private:
    QCoro::Task<> enter(QString kind, QString logLine);
    QMap<QString, QString> m_failures;
    QMap<QString, std::exception_ptr> m_exceptions;
};

} // namespace testsupport
