/*
 * Checks how the biometric gate behaves. shouldReauthenticate decides from three things: when the
 * app went to the background, whether the lock is on, and the current time. DeviceBiometrics wraps
 * a UserVerificationService and turns its answers into booleans. The scripted service can pass,
 * refuse or throw one of two exception kinds, so the tests can show that UserVerificationError
 * becomes a plain false while any other exception reaches the caller. The last test uses the
 * service this platform builds itself.
 */
#include "platform/biometrics.h"

#include "support/run_task.h"

#include <QTest>

using namespace std::chrono_literals;
using testsupport::runTask;

namespace {

// pass and refuse yield true and false; platformFailure throws UserVerificationError, and
// otherFailure throws std::logic_error.
enum class Answer { pass, refuse, platformFailure, otherFailure };

// A verification service that gives the scripted answer to both questions.
class ScriptedVerification : public UserVerificationService {
public:
    explicit ScriptedVerification(Answer answer)
        : m_answer(answer)
    {
    }
    QCoro::Task<bool> isAvailable() override { return answer(); }
    QCoro::Task<bool> verify(QString reason) override
    {
        // Only verify records its reason, so one authenticate call leaves exactly one entry,
        // whatever isAvailable was asked before.
        reasons.append(reason);
        return answer();
    }
    QStringList reasons;

private:
    // The throws sit inside a coroutine body, so they surface when the task is awaited through
    // runTask, not when answer() is called.
    QCoro::Task<bool> answer()
    {
        switch (m_answer) {
        case Answer::platformFailure:
            throw UserVerificationError("locked out");
        case Answer::otherFailure:
            throw std::logic_error("broken");
        case Answer::pass:
            co_return true;
        case Answer::refuse:
            co_return false;
        }
        // Reached only for a value outside the four enumerators.
        co_return false;
    }
    Answer m_answer;
};

} // namespace

class BiometricsTest : public QObject {
    Q_OBJECT
private slots:
    void reauthenticationNeedsTheLockAndAFullMinute_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("known");
        QTest::addColumn<qint64>("awayMicros");
        QTest::addColumn<bool>("expected");
        // The boundary is inclusive: 60,000,000 µs is exactly one minute and reauthenticates,
        // while 59,999,999 µs, one microsecond less, does not.
        QTest::newRow("a minute") << true << true << qint64(60'000'000) << true;
        QTest::newRow("an hour") << true << true << qint64(3'600'000'000) << true;
        QTest::newRow("a microsecond short") << true << true << qint64(59'999'999) << false;
        QTest::newRow("59.9 s") << true << true << qint64(59'900'000) << false;
        QTest::newRow("lock off") << false << true << qint64(3'600'000'000) << false;
        QTest::newRow("never in the background") << true << false << qint64(3'600'000'000) << false;
    }
    void reauthenticationNeedsTheLockAndAFullMinute()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, known);
        QFETCH(qint64, awayMicros);
        QFETCH(bool, expected);
        // A fixed now keeps the rows independent of the real clock; only the difference to
        // backgroundAt matters.
        const std::chrono::microseconds now = 1'700'000'000'000'000us;
        // known false gives nullopt, meaning the app was never in the background, so awayMicros is
        // ignored for that row.
        const auto backgroundAt = known ? std::optional(now - std::chrono::microseconds(awayMicros)) : std::nullopt;
        QCOMPARE(shouldReauthenticate(backgroundAt, enabled, now), expected);
    }

    void platformFailuresCountAsAFailedCheck_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("expected");
        QTest::newRow("passed") << int(Answer::pass) << true;
        QTest::newRow("refused") << int(Answer::refuse) << false;
        QTest::newRow("reported by the platform") << int(Answer::platformFailure) << false;
    }
    void platformFailuresCountAsAFailedCheck()
    {
        QFETCH(int, answer);
        QFETCH(bool, expected);
        // The column carries the enumerator as an int, cast back to Answer here.
        auto service = std::make_shared<ScriptedVerification>(Answer(answer));
        DeviceBiometrics biometrics(service);
        QCOMPARE(runTask(biometrics.isSupported()), expected);
        QCOMPARE(runTask(biometrics.authenticate("Unlock Tessevo")), expected);
        // authenticate passes its reason through unchanged, and isSupported adds nothing to the
        // list.
        QCOMPARE(service->reasons, QStringList { "Unlock Tessevo" });
    }

    void otherFailuresReachTheCaller()
    {
        DeviceBiometrics biometrics(std::make_shared<ScriptedVerification>(Answer::otherFailure));
        // A non-platform exception is not turned into false; both calls rethrow it.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, runTask(biometrics.isSupported()));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, runTask(biometrics.authenticate("Unlock")));
    }

    void thisPlatformReportsNoSupportAndRefusesTheCheck()
    {
        // createDeviceBiometrics gives the platform's own implementation, which here supports
        // nothing and refuses every check.
        const auto biometrics = createDeviceBiometrics();
        QCOMPARE(runTask(biometrics->isSupported()), false);
        QCOMPARE(runTask(biometrics->authenticate("Unlock Tessevo")), false);
    }
};

QTEST_GUILESS_MAIN(BiometricsTest)
#include "tst_biometrics.moc"
