/*
 * Checks SystemLockClock on two counts. Its local reading must lie within five seconds of the
 * system clock's count since the epoch. Its since-boot reading must be positive and must not go
 * backwards between two calls.
 */
#include "platform/lock_clock.h"

#include <QTest>

#include <chrono>

class LockClockTest : public QObject {
    Q_OBJECT
private slots:
    void theLockClockCountsFromBootAndFromTheEpoch()
    {
        using namespace std::chrono;
        SystemLockClock clock;
        const microseconds local = clock.localNow();
        const microseconds epoch = duration_cast<microseconds>(system_clock::now().time_since_epoch());
        QVERIFY(abs(epoch - local) < seconds(5));
        const microseconds first = clock.sinceBootNow();
        QVERIFY(first > microseconds(0));
        QVERIFY(clock.sinceBootNow() >= first);
    }
};

QTEST_MAIN(LockClockTest)
#include "tst_lock_clock.moc"
