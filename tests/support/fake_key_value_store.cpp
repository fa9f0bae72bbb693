/*
 * Each of read, write and remove first awaits enter, which logs the call, waits at the gate and
 * then throws any failure queued for that kind. Only after that does the method touch values, so a
 * failed call leaves values unchanged while its log line stays in calls.
 */
#include "support/fake_key_value_store.h"

#include "storage/store_errors.h"

#include <QCoroFuture>

namespace testsupport {

void FakeKeyValueStore::failNext(const QString& kind, const QString& message)
{
    m_failures.insert(kind, message);
}

void FakeKeyValueStore::failNext(const QString& kind, std::exception_ptr failure)
{
    m_exceptions.insert(kind, std::move(failure));
}

QCoro::Task<> FakeKeyValueStore::enter(QString kind, QString logLine)
{
    calls.append(logLine);
    co_await gate.passage();
    // A queued message is checked before a queued exception, and take removes it, so each queued
    // failure hits exactly one call. Calling failNext again for the same kind replaces the pending
    // one.
    if (m_failures.contains(kind))
        throw StateError(m_failures.take(kind));
    if (m_exceptions.contains(kind))
        std::rethrow_exception(m_exceptions.take(kind));
}

QCoro::Task<std::optional<QString>> FakeKeyValueStore::read(QString key)
{
    co_await enter(QStringLiteral("read"), QStringLiteral("read ") + key);
    if (!values.contains(key))
        co_return std::nullopt;
    co_return values.value(key);
}

QCoro::Task<> FakeKeyValueStore::write(QString key, QString value)
{
    co_await enter(QStringLiteral("write"), QStringLiteral("write %1=%2").arg(key, value));
    values.insert(key, value);
}

QCoro::Task<> FakeKeyValueStore::remove(QString key)
{
    co_await enter(QStringLiteral("remove"), QStringLiteral("remove ") + key);
    values.remove(key);
}

} // namespace testsupport
