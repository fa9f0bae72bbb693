/*
 * Table-driven checks of controllerIdFor and normalizeRoot: input is trimmed, https is assumed
 * when no scheme is given, the host is lower-cased, the scheme's default port (443 or 80) is
 * dropped while others stay, any path is kept without trailing slashes, and the controller id
 * appends /proxy/network/integration/v1 to that root.
 */
#include "api/controller_url.h"

#include <QTest>

class ControllerUrlTest : public QObject {
    Q_OBJECT
private slots:
    void controllerIds_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("id");
        const QString plain = QStringLiteral("https://192.168.1.1/proxy/network/integration/v1");
        QTest::newRow("bare host") << "192.168.1.1" << plain;
        QTest::newRow("with scheme and slashes") << "  https://192.168.1.1/// " << plain;
        QTest::newRow("default https port") << "https://192.168.1.1:443" << plain;
        QTest::newRow("upper-case host") << "Unifi.Example.LAN"
                                         << "https://unifi.example.lan/proxy/network/integration/v1";
        QTest::newRow("http with port") << "http://10.0.0.2:8080/"
                                        << "http://10.0.0.2:8080/proxy/network/integration/v1";
        QTest::newRow("default http port") << "http://10.0.0.2:80"
                                           << "http://10.0.0.2/proxy/network/integration/v1";
        QTest::newRow("path kept") << "https://gw.lan/unifi/"
                                   << "https://gw.lan/unifi/proxy/network/integration/v1";
        // A non-default port is kept even though the scheme here is only assumed.
        QTest::newRow("other port on https") << "gw.lan:8443"
                                             << "https://gw.lan:8443/proxy/network/integration/v1";
    }
    void controllerIds()
    {
        QFETCH(QString, host);
        QFETCH(QString, id);
        QCOMPARE(controllerIdFor(host), id);
    }

    void rootKeepsPathWithoutTrailingSlashes()
    {
        QCOMPARE(urlText(normalizeRoot(QStringLiteral("gw.lan/unifi//"))), QStringLiteral("https://gw.lan/unifi"));
        QCOMPARE(urlText(normalizeRoot(QStringLiteral("https://GW.lan:443"))), QStringLiteral("https://gw.lan"));
    }
};

QTEST_GUILESS_MAIN(ControllerUrlTest)
#include "tst_controller_url.moc"
