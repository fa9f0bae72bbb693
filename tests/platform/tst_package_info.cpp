/*
 * Tests PackageInfo in two ways: the names, version and build number that packageInfo() reports,
 * and how fromVersionBlock splits a full version string into version and build. The split test is
 * data-driven: each row gives the full string and the two expected halves, and an empty build is
 * expected when there is no plus.
 */
#include "platform/package_info.h"

#include <QTest>

class PackageInfoTest : public QObject {
    Q_OBJECT
private slots:
    void reportsTheConfiguredNamesAndVersion()
    {
        const PackageInfo info = packageInfo();
        QCOMPARE(info.appName, QStringLiteral("Tessevo"));
        QCOMPARE(info.packageName, QStringLiteral("ovandrel"));
        QCOMPARE(info.version, QStringLiteral("2.4.0"));
        QCOMPARE(info.buildNumber, QStringLiteral("6"));
    }

    void splitsTheFullVersion_data()
    {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::newRow("with build") << "2.4.0+6"
                                    << "2.4.0"
                                    << "6";
        QTest::newRow("without build") << "2.4.0"
                                       << "2.4.0"
                                       << "";
        // Only the first plus separates the halves, and everything after it becomes the build,
        // further pluses included. So 1.0+2+3 gives version 1.0 and build 2+3.
        QTest::newRow("first plus only") << "1.0+2+3"
                                         << "1.0"
                                         << "2+3";
    }
    void splitsTheFullVersion()
    {
        QFETCH(QString, full);
        const PackageInfo info = PackageInfo::fromVersionBlock(QStringLiteral("A"), QStringLiteral("a"), full);
        QTEST(info.version, "version");
        QTEST(info.buildNumber, "build");
    }
};

QTEST_GUILESS_MAIN(PackageInfoTest)
#include "tst_package_info.moc"
