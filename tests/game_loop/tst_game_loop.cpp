/*
 * Tests runGameLoop, which picks one of four scenarios from the host's scenario answer and plays
 * it under a time limit. It then hands a text report to the host's finish callback, or prints it
 * and closes the app. Host stands in for the host's C callback table: both lambdas turn the
 * context pointer back into the Host, so the Host must outlive the run. run() gives all four
 * scenarios the same coroutine, counts close calls and picks the printed report out of the
 * messages gathered by capture(). capture() is installed once in initTestCase, before any run puts
 * its own handler over it.
 */
#include "async/spawn.h"
#include "game_loop/game_loop.h"
#include "game_loop/live_driver.h"
#include "support/run_task.h"

#include <QLoggingCategory>
#include <QTest>

#include <climits>
#include <stdexcept>

using namespace game_loop;
using namespace std::chrono_literals;
using testsupport::runTask;

namespace {

// What the host answers and what it got.
struct Host {
    int answer = 1; // the scenario call's return
    // Written through the scenario callback's out-parameter; it is only used when the answer is 1.
    int number = 1;
    // Returned by the finish callback: 0 counts as received, while any other value makes the run
    // close the app.
    int finishAnswer = 0;
    QStringList reports;

    // The table's context is this Host, so every copy of the returned table points back here.
    TessevoGameLoopHost c()
    {
        return { this,
            [](void* context, int* number) {
                auto* host = static_cast<Host*>(context);
                *number = host->number;
                return host->answer;
            },
            [](void* context, const char* report) {
                auto* host = static_cast<Host*>(context);
                host->reports.append(QString::fromUtf8(report));
                return host->finishAnswer;
            } };
    }
};

// Every message the run passes on, by the handler that was there before it.
QStringList passedOn;
// The handler qInstallMessageHandler returned, so captured messages still reach it.
QtMessageHandler qtHandler = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    passedOn.append(message);
    if (qtHandler)
        qtHandler(type, context, message);
}

// Ends at once, so the run reports ok unless something else fails it.
QCoro::Task<void> nothing(std::shared_ptr<LiveDriver>)
{
    co_return;
}

// Waits an hour, so only the run's limit can end it.
QCoro::Task<void> neverEnds(std::shared_ptr<LiveDriver>)
{
    co_await waitPrecisely(1h);
}

// The note is written before the throw, so the report shows it ahead of the failure lines.
QCoro::Task<void> throwing(std::shared_ptr<LiveDriver> driver)
{
    driver->note(QStringLiteral("before"));
    co_await waitPrecisely(1ms);
    throw std::runtime_error("boom");
}

// Neither key exists in the run's window, so both calls only add skip notes.
QCoro::Task<void> skipsEveryTap(std::shared_ptr<LiveDriver> driver)
{
    QCoro::Task<bool> tapped = driver->tap(QStringLiteral("absent"), 0ms);
    co_await std::move(tapped);
    QCoro::Task<bool> present = driver->tapIfPresent(QStringLiteral("missing"), 0ms);
    co_await std::move(present);
}

// A second category, showing that warnings are left out of the report whatever category they use.
Q_LOGGING_CATEGORY(lcOther, "tessevo.other")

QCoro::Task<void> failingTask()
{
    co_await waitPrecisely(1ms);
    throw std::runtime_error("lost");
}

// Two criticals around a background task that throws after 1 ms; the 20 ms wait lets that task
// fail while the scenario is still running.
QCoro::Task<void> reportsErrors(std::shared_ptr<LiveDriver>)
{
    qCritical("first critical");
    qWarning("a plain warning");
    qCWarning(lcOther, "a warning of another category");
    // The name given here is the one the report shows for the lost task.
    spawn(failingTask(), "a background task");
    co_await waitPrecisely(20ms);
    qCritical("second critical");
}

using Play = QCoro::Task<void> (*)(std::shared_ptr<LiveDriver>);

// closes counts calls to the close callback; printed holds the last logged "[game-loop] finished:"
// message, or stays empty.
struct Run {
    int closes = 0;
    QString printed;
};

// One run with every scenario playing `play`.
Run run(std::optional<TessevoGameLoopHost> host, Play play = nothing, std::chrono::milliseconds limit = 10s)
{
    GameLoopRun loop;
    loop.host = host;
    loop.limit = limit;
    // The order sets the scenario numbers 1 to 4 that the answer picks from.
    for (const char* name : { "tour", "vouchers", "errors", "onboarding" })
        loop.scenarios.append(Scenario { QString::fromUtf8(name), play });
    Run result;
    // Captures result by reference, which holds because runTask has finished before result is
    // returned.
    loop.close = [&result] { ++result.closes; };
    // Cleared so that a message from an earlier run cannot become this run's printed report.
    passedOn.clear();
    runTask(runGameLoop(loop));
    // The loop overwrites printed, so the last matching message wins.
    for (const QString& message : passedOn) {
        if (message.startsWith(QLatin1String("[game-loop] finished:")))
            result.printed = message;
    }
    return result;
}

// QStringList::value gives an empty string when finish was never called.
QString reportOf(Play play, std::chrono::milliseconds limit = 10s)
{
    Host host;
    run(host.c(), play, limit);
    return host.reports.value(0);
}

} // namespace

class GameLoopTest : public QObject {
    Q_OBJECT
private slots:
    // Under the run's hook, which each run installs again over itself.
    void initTestCase() { qtHandler = qInstallMessageHandler(capture); }

    void theAnswerChoosesTheScenario_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("name");
        QTest::newRow("1") << 1 << "tour";
        QTest::newRow("2") << 2 << "vouchers";
        QTest::newRow("3") << 3 << "errors";
        QTest::newRow("4") << 4 << "onboarding";
        // The data show the number wrapped onto the four scenarios with a non-negative remainder
        // of (number − 1) mod 4. For 5 this is 4 mod 4 = 0, the tour. For 0 it is 3, onboarding.
        // For −1 it is 2, errors. For INT_MIN it is 3, onboarding, with no overflow.
        QTest::newRow("5 wraps") << 5 << "tour";
        QTest::newRow("0") << 0 << "onboarding";
        QTest::newRow("-1") << -1 << "errors";
        QTest::newRow("INT_MAX") << INT_MAX << "errors";
        QTest::newRow("INT_MIN") << INT_MIN << "onboarding";
    }
    void theAnswerChoosesTheScenario()
    {
        QFETCH(int, answer);
        QFETCH(QString, name);
        Host host;
        host.number = answer;
        const Run done = run(host.c());
        QCOMPARE(host.reports.size(), 1);
        const QStringList lines = host.reports.first().split(QLatin1Char('\n'));
        // Both lines carry the raw number, not the wrapped one, so INT_MIN shows as written.
        QCOMPARE(lines.value(0), QStringLiteral("scenario=%1 (%2)").arg(answer).arg(name));
        QCOMPARE(lines.value(1), QStringLiteral("scenario %1 → %2").arg(answer).arg(name));
        // finishAnswer stays 0, so no row closes the app.
        QCOMPARE(done.closes, 0);
    }

    void withoutAnAnswerTheTourRuns_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("nullScenario");
        // Every row falls back to the tour although number is 3: a return other than 1, or no
        // scenario callback, leaves the number unused.
        QTest::newRow("none") << 0 << false;
        QTest::newRow("a failure") << -1 << false;
        QTest::newRow("an unknown return") << 7 << false;
        QTest::newRow("a null member") << 1 << true;
    }
    void withoutAnAnswerTheTourRuns()
    {
        QFETCH(int, answer);
        QFETCH(bool, nullScenario);
        Host host;
        host.answer = answer;
        host.number = 3;
        TessevoGameLoopHost c = host.c();
        if (nullScenario)
            c.scenario = nullptr;
        run(c);
        QCOMPARE(host.reports.value(0), "scenario=1 (tour)\nscenario 1 → tour\nresult=ok");
    }

    void withoutAHostTheTourRunsAndTheAppIsClosed()
    {
        const Run done = run(std::nullopt);
        // With no host the report is logged with the prefix, and the app is closed exactly once.
        QCOMPARE(done.printed, "[game-loop] finished:\nscenario=1 (tour)\nscenario 1 → tour\nresult=ok");
        QCOMPARE(done.closes, 1);
    }

    void onlyAFailedFinishClosesTheApp_data()
    {
        QTest::addColumn<int>("finishAnswer");
        QTest::addColumn<bool>("nullFinish");
        QTest::addColumn<int>("closes");
        // Closes only when finish returns nonzero or is null; a return of 0 leaves the app open.
        QTest::newRow("received") << 0 << false << 0;
        QTest::newRow("failed") << 1 << false << 1;
        QTest::newRow("no finish") << 0 << true << 1;
    }
    void onlyAFailedFinishClosesTheApp()
    {
        QFETCH(int, finishAnswer);
        QFETCH(bool, nullFinish);
        QFETCH(int, closes);
        Host host;
        host.finishAnswer = finishAnswer;
        TessevoGameLoopHost c = host.c();
        if (nullFinish)
            c.finish = nullptr;
        QCOMPARE(run(c).closes, closes);
    }

    void skippedTapsStillEndWell()
    {
        // Skipped taps become notes and still end with result=ok. The key list after "on screen:"
        // is empty because no keyed widget is shown.
        QCOMPARE(reportOf(skipsEveryTap),
            "scenario=1 (tour)\nscenario 1 → tour\nskip tap absent — on screen: \nskip tap missing — on screen: "
            "\nresult=ok");
    }

    void qtErrorsAndLostTasksFailTheRun()
    {
        const QStringList lines = reportOf(reportsErrors).split(QLatin1Char('\n'));
        // The six lines are the two scenario lines, the result, then each error in the order it
        // happened. The plain warning and the other-category warning are absent.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.mid(2, 2), (QStringList { "result=failed", "QT ERROR: first critical" }));
        QVERIFY2(lines.at(4).startsWith("QT ERROR: a background task failed unexpectedly"), qPrintable(lines.at(4)));
        QCOMPARE(lines.at(5), "QT ERROR: second critical");
        // Every message went on to the handler that was there before.
        QVERIFY(passedOn.contains("a plain warning"));
        QVERIFY(passedOn.contains("first critical"));
        // After the report only the previous handler hears them.
        qCritical("after the report");
        QCOMPARE(passedOn.last(), "after the report");
    }

    void theLimitEndsTheWait()
    {
        Host host;
        const Run done = run(host.c(), neverEnds, 50ms);
        // The limit of 50 ms appears in the microsecond format that formatLimit produces.
        QCOMPARE(host.reports.value(0),
            "scenario=1 (tour)\nscenario 1 → tour\nresult=failed\n"
            "TIMEOUT: scenario \"tour\" exceeded 0:00:00.050000");
        // The report is logged with the prefix even though a host received it.
        QVERIFY(done.printed.startsWith("[game-loop] finished:\nscenario=1 (tour)"));
    }

    void limitsAreWrittenWithMicroseconds_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("text");
        QTest::newRow("240 s") << qint64(240'000'000) << "0:04:00.000000";
        // 3723.000004 s is 1 h, 2 min, 3 s and 4 µs. The hours are not padded, while minutes and
        // seconds take two digits and the fraction six.
        QTest::newRow("3723.000004 s") << qint64(3'723'000'004) << "1:02:03.000004";
        QTest::newRow("50 ms") << qint64(50'000) << "0:00:00.050000";
    }
    void limitsAreWrittenWithMicroseconds()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, text);
        QCOMPARE(formatLimit(std::chrono::microseconds(micros)), text);
    }

    void aThrowingScenarioIsReported()
    {
        // The lambda ends the Host's life after the run and reuses printed to carry the host's
        // report out.
        const Run done = [] {
            Host host;
            Run result = run(host.c(), throwing);
            result.printed = host.reports.value(0);
            return result;
        }();
        QCOMPARE(done.printed,
            "scenario=1 (tour)\nscenario 1 → tour\nbefore\nresult=failed\nEXCEPTION: boom\nstd::runtime_error");
        // The logged message is the prefix followed by the same report the host got.
        QVERIFY(passedOn.contains("[game-loop] finished:\n" + done.printed));
    }
};

QTEST_MAIN(GameLoopTest)
#include "tst_game_loop.moc"
