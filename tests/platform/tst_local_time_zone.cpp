/*
 * Tests platform::pinLocalTimeZone. When the user has set TZ, even to an empty value, it is left
 * as it was; when TZ is unset it is set to read /etc/localtime. Each row records UTC offsets at
 * fixed instants before pinning and compares them after, so pinning must not change which zone the
 * process's conversions use.
 */
#include "platform/local_time_zone.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

#include <cstdlib>
#include <ctime>

class LocalTimeZoneTest : public QObject {
    Q_OBJECT
private slots:
    // Each row starts from its own TZ; the process's later conversions must read the same zone.
    void keepsWhatTheUserSetAndPinsTheSystemFile_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // The leading colon is the POSIX form of TZ that names a zone file rather than a zone
        // rule.
        QTest::newRow("unset: the system file") << false << QByteArray() << QByteArray(":/etc/localtime");
        QTest::newRow("a named zone stays") << true << QByteArray("Europe/Berlin") << QByteArray("Europe/Berlin");
        QTest::newRow("empty (UTC) stays") << true << QByteArray("") << QByteArray("");
    }
    void keepsWhatTheUserSetAndPinsTheSystemFile()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        // The unset row depends on the system file, so it is skipped where that file does not
        // exist.
        if (!set && !QFile::exists(QStringLiteral("/etc/localtime")))
            QSKIP("this machine has no /etc/localtime");
        if (set)
            qputenv("TZ", before);
        else
            qunsetenv("TZ");
        // tzset makes the C library reread TZ, so the offsets below reflect this row's starting
        // zone.
        tzset();
        // Instants on both sides of a summer-time change, where a wrong zone shows first.
        const QList<qint64> instants { 1'700'000'000'000, 1'720'000'000'000, 0 };
        // The offsets taken before pinning are the reference that the offsets after pinning must
        // match.
        QList<int> offsets;
        for (qint64 instant : instants)
            offsets << QDateTime::fromMSecsSinceEpoch(instant).offsetFromUtc();

        platform::pinLocalTimeZone();

        const char* now = std::getenv("TZ");
        // After pinning, TZ is set in every row, including the row that started with it unset.
        QVERIFY(now != nullptr);
        QCOMPARE(QByteArray(now), after);
        for (int i = 0; i < instants.size(); ++i)
            QCOMPARE(QDateTime::fromMSecsSinceEpoch(instants[i]).offsetFromUtc(), offsets[i]);
    }
};

QTEST_GUILESS_MAIN(LocalTimeZoneTest)
#include "tst_local_time_zone.moc"
