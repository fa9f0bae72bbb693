/*
 * Drives the WiFi QR sheet through a UiFixture window and checks what it shows and what its
 * controls do. Sheet shows a 720×900 window, opens the sheet in it, and keeps the Pending handle
 * from startVoid so a test can see when the sheet's task ends; it then waits for the
 * "wifi-share-text" element before any check runs. The data-driven test derives the expected
 * elements from a network's name, password and open flag and, when zbarimg is available, decodes
 * the rendered QR image. The second test taps share, save and copy in turn and reads what the
 * fakes recorded.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "support/ui/zbar_decode.h"

#include "ui/qr/qr_view.h"
#include "ui/share/share_texts.h"
#include "ui/widgets/navigator.h"
#include "ui/wifi_qr_sheet/wifi_qr_sheet.h"

#include <QLabel>
#include <QTest>

using namespace testsupport;

namespace {

// Builds a WifiNetwork with the fixed id "w1"; the password stays nullopt when the caller passes
// none.
WifiNetwork network(const QString& name, std::optional<QString> password, bool open)
{
    WifiNetwork n;
    n.id = "w1";
    n.name = name;
    n.password = std::move(password);
    n.open = open;
    return n;
}

struct Sheet {
    UiFixture f;
    std::shared_ptr<Pending<bool>> pending;

    // Returns false when the fixture window cannot be shown or the "wifi-share-text" element never
    // appears, so a failed open stops the test at its QVERIFY.
    bool open(const WifiNetwork& n)
    {
        if (!f.show(QSize(720, 900)))
            return false;
        pending = startVoid(showWifiQrSheet(f.frame()->content(), n));
        return waitForKey(f.window(), "wifi-share-text") != nullptr;
    }
    bool shown(const QString& key) const { return byKey(f.window(), key) != nullptr; }
};

} // namespace

class WifiQrSheetTest : public QObject {
    Q_OBJECT
private slots:
    // What the dialog holds follows from the network's name, password and open flag.
    void showsWhatTheNetworkHas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password"); // empty: none
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("qr"); // empty: no QR code
        // The ';' in the password comes back escaped as "\;" in the join string, and the type is
        // WPA because open is false.
        QTest::newRow("secured") << "Hotel Guest"
                                 << "s3cret;pw" << false << "WIFI:T:WPA;S:Hotel Guest;P:s3cret\\;pw;;";
        QTest::newRow("open without password") << "Lobby" << QString() << true << "WIFI:T:nopass;S:Lobby;;";
        // A name of only spaces and a secured network without a password both expect no QR
        // element.
        QTest::newRow("blank name with password") << "  "
                                                  << "s3cret" << false << QString();
        QTest::newRow("secured without password") << "Staff" << QString() << false << QString();
    }
    void showsWhatTheNetworkHas()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, open);
        QFETCH(QString, qr);
        Sheet s;
        // An empty password column becomes nullopt, so no row can test a present but empty
        // password.
        const std::optional<QString> secret = password.isEmpty() ? std::nullopt : std::optional(password);
        QVERIFY(s.open(network(name, secret, open)));
        QVERIFY(byText(s.f.window(), "Join WiFi"));
        QVERIFY(s.shown("wifi-share-image"));
        QCOMPARE(s.shown("wifi-join-qr"), !qr.isEmpty());
        QCOMPARE(s.shown("wifi-sheet-password"), secret.has_value());
        QCOMPARE(byText(s.f.window(), "Copy password") != nullptr, secret.has_value());
        if (secret)
            QCOMPARE(qobject_cast<QLabel*>(byKey(s.f.window(), "wifi-sheet-password"))->text(), password);
        if (qr.isEmpty())
            return;
        if (QTest::currentDataTag() == QByteArray("secured"))
            grabTo(s.f.window(), "wifi-dialog");
        // decodeQrCodes returns nullopt when zbarimg is absent, which skips the row instead of
        // failing it.
        const std::optional<QStringList> decoded = decodeQrCodes(byKey(s.f.window(), "wifi-join-qr")->grab().toImage());
        if (!decoded)
            QSKIP("zbarimg is not installed");
        QCOMPARE(*decoded, QStringList { qr });
    }

    void sharesTextAndImageAndCopiesThePassword()
    {
        Sheet s;
        const WifiNetwork n = network("Hotel Guest", QString("s3cret"), false);
        QVERIFY(s.open(n));
        QVERIFY(tapKey(s.f.window(), "wifi-share-text"));
        QVERIFY(spinUntil([&] { return !s.f.shareService->shared.isEmpty(); }));
        QCOMPARE(s.f.shareService->shared.first().text, wifiShareText(s.f.context().l10n(), n));
        QCOMPARE(s.f.shareService->shared.first().subject, "WiFi access");
        s.f.saveDialog->answers = { FakeSaveDialog::cancel() };
        QVERIFY(tapKey(s.f.window(), "wifi-share-image"));
        QVERIFY(spinUntil([&] { return !s.f.saveDialog->suggestedNames.isEmpty(); }));
        // The name "Hotel Guest" becomes the suggested file name "wifi-hotel-guest.png".
        QCOMPARE(s.f.saveDialog->suggestedNames.first(), "wifi-hotel-guest.png");
        QVERIFY(tap(byText(s.f.window(), "Copy password")));
        QCOMPARE(s.f.clipboard->texts, QStringList { "s3cret" });
        // The sheet's task stays pending through all the taps and ends only once the route is
        // popped.
        QVERIFY(!s.pending->done);
        s.f.context().navigator().popRoute();
        QVERIFY(spinUntil([&] { return s.pending->done; }));
    }
};

QTEST_MAIN(WifiQrSheetTest)
#include "tst_wifi_qr_sheet.moc"
