/*
 * Checks the one-line status that cloudAccessStatus builds for a cloud access in English. Each row
 * combines whether the access was claimed (true, false or unset) with whether it has an end date
 * and whether it has expired. TZ is set once, before any row runs, because the expected end date
 * is a local short date.
 */
#include "l10n/locale_lookup.h"
#include "ui/cloud/devices/cloud_access_status.h"

#include <QTest>

class CloudAccessStatusTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The short date is the local one: fixed, so the machine's zone does not matter.
        qputenv("TZ", "UTC");
        // tzset makes the C library read TZ again, so the change applies to this process at once.
        tzset();
    }

    void theStatusLine_data()
    {
        // Only -1 leaves access.claimed unset, which gives the several-devices wording.
        QTest::addColumn<int>("claimed"); // 1 true, 0 false, -1 none
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<QString>("status");
        QTest::newRow("connected, no end") << 1 << false << false << "Connected · no end date";
        QTest::newRow("connected, an end") << 1 << true << false << "Connected · ends 3/5/30";
        QTest::newRow("waiting, no end") << 0 << false << false << "Not redeemed yet · no end date";
        QTest::newRow("waiting, an end") << 0 << true << false << "Not redeemed yet · ends 3/5/30";
        QTest::newRow("several devices, no end") << -1 << false << false << "For several devices · no end date";
        QTest::newRow("several devices, an end") << -1 << true << false << "For several devices · ends 3/5/30";
        // Both expired rows have an end date and differ only in the claim, so the expiry replaces
        // the whole line, claim and date alike.
        QTest::newRow("expired") << 0 << true << true << "Expired";
        QTest::newRow("expired after a redemption") << 1 << true << true << "Expired";
    }
    void theStatusLine()
    {
        QFETCH(int, claimed);
        QFETCH(bool, ends);
        QFETCH(bool, expired);
        QFETCH(QString, status);
        CloudAccess access;
        access.hash = QStringLiteral("h1");
        if (claimed >= 0)
            access.claimed = claimed == 1;
        if (ends)
            access.expiresAt = QDateTime(QDate(2030, 3, 5), QTime(12, 0), Qt::UTC);
        access.expired = expired;
        const AppLocalizations l10n = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
        QCOMPARE(cloudAccessStatus(l10n, QLocale(QStringLiteral("en")), access), status);
    }
};

QTEST_MAIN(CloudAccessStatusTest)
#include "tst_cloud_access_status.moc"
