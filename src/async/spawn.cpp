/*
 * spawn wraps the task in a guard coroutine that awaits it and catches any failure. The failure is
 * logged with its exception type, or with no type for non-standard throws.
 */
#include "async/spawn.h"

#include <QLoggingCategory>

#include <exception>
#include <typeinfo>

namespace {

Q_LOGGING_CATEGORY(lcSpawn, "tessevo.task")

QCoro::Task<void> guard(QCoro::Task<void> task, const char* what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& failure) {
        qCWarning(lcSpawn, "%s failed unexpectedly (%s)", what, typeid(failure).name());
    } catch (...) {
        qCWarning(lcSpawn, "%s failed unexpectedly", what);
    }
}

} // namespace

void spawn(QCoro::Task<void> task, const char* what)
{
    guard(std::move(task), what);
}
