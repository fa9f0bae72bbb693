/*
 * Plays the one scenario picked by the host's number and turns everything that goes wrong into a
 * text report instead of an exception. runGameLoop points a process-wide Qt message handler at a
 * fresh failure list, then runs the scenario under withTimeout. Its own throw is captured as a
 * value by caught. An exception or timeout line is then added, the list is detached, and the
 * report is built and offered to the host's finish callback, with close as the fallback. The
 * handler stays installed after a run and only forwards messages until the next run's collectInto
 * attaches a new list.
 */
#include "game_loop/game_loop.h"

#include "async/with_timeout.h"
#include "game_loop/live_driver.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

namespace game_loop {

namespace {

// Marks failures that arrived through Qt's logging, as opposed to the EXCEPTION and TIMEOUT lines
// added directly.
const QString kErrorPrefix = QStringLiteral("QT ERROR: ");

// Qt's message handler is process-wide and a plain function, so what it feeds lives here. Messages
// may come from any thread.
struct ErrorHook {
    // Guards both fields, since onMessage may run on any thread while the loop's thread attaches,
    // appends to or detaches the list.
    QMutex mutex;
    // The handler that was in place before onMessage, to which every message is still forwarded.
    QtMessageHandler previous = nullptr;
    // The running scenario's failures; none once its report is built.
    std::shared_ptr<QStringList> failures;
};

// A function-local static is constructed on first use, so the hook exists before the first message
// can reach onMessage.
ErrorHook& errorHook()
{
    static ErrorHook hook;
    return hook;
}

// Critical and fatal messages always count. A warning counts only from the "tessevo.task"
// category, and info or debug messages never do.
bool isFailure(QtMsgType type, const QMessageLogContext& context)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        return true;
    // spawn()'s report of a fire-and-forget task that threw.
    return type == QtWarningMsg && context.category && std::strcmp(context.category, "tessevo.task") == 0;
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    ErrorHook& hook = errorHook();
    // Copied under the lock and called after it is released, so a previous handler that logs again
    // re-enters onMessage without waiting on the non-recursive mutex.
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&hook.mutex);
        previous = hook.previous;
        if (hook.failures && isFailure(type, context))
            hook.failures->append(kErrorPrefix + message);
    }
    if (previous)
        previous(type, context, message);
}

void collectInto(std::shared_ptr<QStringList> failures)
{
    ErrorHook& hook = errorHook();
    // On a second run, qInstallMessageHandler returns onMessage itself. Chaining that would make
    // onMessage call itself forever, so the first chain is kept.
    const QtMessageHandler previous = qInstallMessageHandler(onMessage);
    QMutexLocker lock(&hook.mutex);
    // Installed again over itself, it keeps the handler it chains.
    if (previous != onMessage)
        hook.previous = previous;
    // Replaces whatever list an earlier run left, so each run starts with no failures.
    hook.failures = std::move(failures);
}

void addFailure(const QString& failure)
{
    ErrorHook& hook = errorHook();
    QMutexLocker lock(&hook.mutex);
    // With no list attached (before collectInto or after detachFailures), the failure is dropped.
    if (hook.failures)
        hook.failures->append(failure);
}

// The failures as they are now; later messages only reach the previous handler.
QStringList detachFailures()
{
    ErrorHook& hook = errorHook();
    QMutexLocker lock(&hook.mutex);
    QStringList failures = hook.failures ? *hook.failures : QStringList();
    // After the reset, isFailure is still checked but nothing is appended until the next
    // collectInto.
    hook.failures.reset();
    return failures;
}

QString demangled(const char* name)
{
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free. On failure it returns null and the
    // mangled name is shown as is. Freeing null does nothing.
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString text = QString::fromUtf8(status == 0 && readable ? readable : name);
    std::free(readable);
    return text;
}

// What the scenario threw, so that the time limit's own failure is the only one withTimeout throws.
struct Played {
    std::exception_ptr error;
};

// Turns a throw from the scenario into a value, so the only exception withTimeout can raise is its
// own TimeoutFailure.
QCoro::Task<Played> caught(QCoro::Task<void> play)
{
    std::exception_ptr error;
    try {
        co_await std::move(play);
    } catch (...) {
        error = std::current_exception();
    }
    co_return Played { error };
}

QString exceptionFailure(const std::exception_ptr& error)
{
    // C++ has no stack trace to show: the type tells where it came from.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        // typeid on the caught reference gives the dynamic type, so std::runtime_error("boom")
        // reports "EXCEPTION: boom" followed by "std::runtime_error".
        return QStringLiteral("EXCEPTION: %1\n%2")
            .arg(QString::fromUtf8(failure.what()), demangled(typeid(failure).name()));
    } catch (...) {
        // Inside catch (...), this still names the thrown type, or gives null when none is known.
        const std::type_info* type = abi::__cxa_current_exception_type();
        return QStringLiteral("EXCEPTION: unknown exception\n%1")
            .arg(type ? demangled(type->name()) : QStringLiteral("unknown"));
    }
}

void finish(const GameLoopRun& run, const QString& report)
{
    const QByteArray text = report.toUtf8();
    // The host counts as having received the report only when its finish callback returns 0. No
    // host, no callback or any other result falls back to close, when one is set. text must
    // outlive the call, because constData points into it.
    const bool received = run.host && run.host->finish && run.host->finish(run.host->context, text.constData()) == 0;
    if (!received && run.close)
        run.close();
}

} // namespace

int scenarioNumber(const std::optional<TessevoGameLoopHost>& host)
{
    // The host's scenario callback must return 1 for the number it wrote to count. Any other
    // result keeps 1.
    if (!host || !host->scenario)
        return 1;
    int number = 0;
    return host->scenario(host->context, &number) == 1 ? number : 1;
}

int scenarioIndex(int number, int count)
{
    // In 64 bits: number − 1 overflows at INT_MIN.
    const qint64 remainder = (qint64(number) - 1) % count;
    return int(remainder < 0 ? remainder + count : remainder);
}

QString formatLimit(std::chrono::microseconds limit)
{
    const qint64 total = limit.count();
    // Hours are not wrapped, so 90 minutes shows as 1:30:00.000000. A run.limit in milliseconds
    // converts to microseconds implicitly, so four minutes (240,000,000 µs) becomes
    // 0:04:00.000000.
    const qint64 hours = total / 3'600'000'000;
    const qint64 minutes = total / 60'000'000 % 60;
    const qint64 seconds = total / 1'000'000 % 60;
    const qint64 micros = total % 1'000'000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(micros, 6, 10, QLatin1Char('0'));
}

QString buildReport(int number, const QString& name, const QStringList& notes, const QStringList& failures)
{
    // Example: number 2, name "Intro", notes ["a"] and no failures give the three lines
    // "scenario=2 (Intro)", "a" and "result=ok".
    QStringList lines { QStringLiteral("scenario=%1 (%2)").arg(number).arg(name) };
    lines += notes;
    lines.append(failures.isEmpty() ? QStringLiteral("result=ok") : QStringLiteral("result=failed"));
    lines += failures;
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<void> runGameLoop(GameLoopRun run)
{
    const int number = scenarioNumber(run.host);
    auto driver = std::make_shared<LiveDriver>(run.window);
    // Attached before the scenario is chosen or started, so Qt errors raised while it starts up
    // are already collected.
    collectInto(std::make_shared<QStringList>());
    const Scenario& scenario = run.scenarios.at(scenarioIndex(number, int(run.scenarios.size())));
    const QString name = scenario.name;
    driver->note(QStringLiteral("scenario %1 → %2").arg(number).arg(name));

    try {
        QCoro::Task<Played> played = withTimeout(caught(scenario.play(driver)), run.limit);
        if (const Played outcome = co_await std::move(played); outcome.error)
            addFailure(exceptionFailure(outcome.error));
    } catch (const TimeoutFailure&) {
        addFailure(QStringLiteral("TIMEOUT: scenario \"%1\" exceeded %2").arg(name, formatLimit(run.limit)));
    }

    // The list is detached before the report is handed over, so messages logged while finishing
    // are only forwarded, not reported.
    const QString report = buildReport(number, name, driver->notes, detachFailures());
    qInfo().noquote() << QStringLiteral("[game-loop] finished:\n") + report;
    finish(run, report);
}

} // namespace game_loop
