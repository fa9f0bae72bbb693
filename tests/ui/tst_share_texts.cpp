/*
 * Qt Test cases for the plain texts and file names used to share vouchers and WiFi networks, and
 * for the page-based share sheet. Data-driven cases pin the exact English texts for voucher time
 * limits and WiFi passwords. Others pin the image file names made from voucher codes and network
 * names, including separators, reserved characters and control characters. A further case checks
 * what shareVoucher and shareWifi hand to the fixture's fake share service: the text, the subject
 * and an anchor rectangle in global coordinates. The last case opens PageShareService over the
 * frame content, checks its read-only text box, and checks that the share task completes once the
 * page is closed.
 */
#include "l10n/locale_lookup.h"
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/platform/page_share_service.h"
#include "ui/share/share_actions.h"
#include "ui/share/share_texts.h"

#include <QPlainTextEdit>
#include <QTest>

using namespace testsupport;

namespace {

AppLocalizations english()
{
    return lookupAppLocalizations(AppLocale(QStringLiteral("en")));
}

Voucher voucher(const QString& code, std::optional<qint64> minutes = std::nullopt)
{
    Voucher v;
    v.id = QStringLiteral("v1");
    v.code = code;
    // A nullopt limit means the voucher has no time limit.
    v.timeLimitMinutes = minutes;
    return v;
}

WifiNetwork network(const QString& name, std::optional<QString> password = std::nullopt, bool open = false)
{
    WifiNetwork n;
    n.id = name;
    n.name = name;
    n.password = std::move(password);
    n.open = open;
    return n;
}

} // namespace

// Registers the types so Voucher and WifiNetwork can be QTest data columns.
Q_DECLARE_METATYPE(Voucher)
Q_DECLARE_METATYPE(WifiNetwork)

class ShareTextsTest : public QObject {
    Q_OBJECT
private slots:
    void voucherTexts_data()
    {
        QTest::addColumn<Voucher>("voucher");
        QTest::addColumn<QString>("text");
        // A ten-digit code is shown as two groups of five; no limit or a limit of 0 adds no second
        // line.
        QTest::newRow("no limit: one line") << voucher("1234567890") << "Your WiFi access code: 12345-67890";
        QTest::newRow("limit 0: one line") << voucher("1234567890", 0) << "Your WiFi access code: 12345-67890";
        // 1440 minutes reads as "1 day", while 90 stays in minutes.
        QTest::newRow("one day") << voucher("1234567890", 1440)
                                 << "Your WiFi access code: 12345-67890\nValid for 1 day after first use.";
        QTest::newRow("other length") << voucher("ABC", 90)
                                      << "Your WiFi access code: ABC\nValid for 90 min after first use.";
    }
    void voucherTexts()
    {
        QFETCH(Voucher, voucher);
        QFETCH(QString, text);
        QCOMPARE(voucherShareText(english(), voucher), text);
    }

    void wifiTexts_data()
    {
        QTest::addColumn<WifiNetwork>("network");
        QTest::addColumn<QString>("text");
        // An absent or empty password adds nothing after the name, and the open flag does not hide
        // a password that is present.
        QTest::newRow("no password") << network("Lobby") << "WiFi network: Lobby";
        QTest::newRow("no password, marked open") << network("Lobby", std::nullopt, true) << "WiFi network: Lobby";
        QTest::newRow("empty password") << network("Lobby", QString()) << "WiFi network: Lobby";
        QTest::newRow("password") << network("Lobby", "s3cret") << "WiFi network: Lobby\nPassword: s3cret";
        QTest::newRow("password, marked open")
            << network("Lobby", "s3cret", true) << "WiFi network: Lobby\nPassword: s3cret";
    }
    void wifiTexts()
    {
        QFETCH(WifiNetwork, network);
        QFETCH(QString, text);
        QCOMPARE(wifiShareText(english(), network), text);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name");
        QTest::newRow("wifi words") << "wifi"
                                    << "Guest WiFi 5G!"
                                    << "wifi-guest-wifi-5g.png";
        QTest::newRow("wifi lobby") << "wifi"
                                    << "Lobby"
                                    << "wifi-lobby.png";
        // Non-ASCII letters are dropped, so "Café" gives "caf"; a name with nothing left, like
        // "---" or a Greek one, gives plain "wifi".
        QTest::newRow("wifi accent") << "wifi"
                                     << "Café"
                                     << "wifi-caf.png";
        QTest::newRow("wifi dashes only") << "wifi"
                                          << "---"
                                          << "wifi.png";
        QTest::newRow("wifi greek only") << "wifi"
                                         << "Ξενοδοχείο"
                                         << "wifi.png";
        QTest::newRow("voucher digits") << "voucher"
                                        << "4711081500"
                                        << "voucher-4711081500.png";
        QTest::newRow("voucher letters") << "voucher"
                                         << "AbC12"
                                         << "voucher-AbC12.png";
        // Each slash becomes a dash and inner dots stay: "../../etc/x" gives "----..-etc-x" after
        // "voucher-", the first two dots turned into dashes too.
        QTest::newRow("voucher separators") << "voucher"
                                            << "../../etc/x"
                                            << "voucher----..-etc-x.png";
        QTest::newRow("voucher backslash and drive") << "voucher"
                                                     << "C:\\x"
                                                     << "voucher-C--x.png";
        QTest::newRow("voucher reserved") << "voucher"
                                          << "a*b?c\"d<e>f|g"
                                          << "voucher-a-b-c-d-e-f-g.png";
        // Newline and \x01 each become one dash, so "a\nb\x01" gives "a-b-".
        QTest::newRow("voucher control") << "voucher"
                                         << "a\nb\x01"
                                         << "voucher-a-b-.png";
        // Leading dots become dashes, so "..hidden" gives "--hidden" after "voucher-".
        QTest::newRow("voucher leading dots") << "voucher"
                                              << "..hidden"
                                              << "voucher---hidden.png";
    }
    void fileNames()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, name);
        if (kind == "wifi")
            QCOMPARE(wifiImageFileStem(network(value)) + ".png", name);
        else
            QCOMPARE(voucherImageFileName(voucher(value)), name);
    }

    void sharingHandsTheTextSubjectAndAnchorToTheSheet()
    {
        UiFixture f;
        QVERIFY(f.show(QSize(900, 700)));
        QWidget* view = f.frame()->content();
        runTask(shareVoucher(view, voucher("1234567890", 1440)));
        runTask(shareWifi(view, network("Lobby", "pw")));
        QCOMPARE(f.shareService->shared.size(), 2);
        QCOMPARE(f.shareService->shared[0].text, voucherShareText(english(), voucher("1234567890", 1440)));
        QCOMPARE(f.shareService->shared[0].subject, "Your WiFi voucher");
        // The anchor is the view's own rectangle with its top-left mapped to global coordinates.
        QCOMPARE(f.shareService->shared[0].anchor, QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));
        QCOMPARE(f.shareService->shared[1].text, "WiFi network: Lobby\nPassword: pw");
        QCOMPARE(f.shareService->shared[1].subject, "WiFi access");

        // A view without a size gives no anchor.
        auto* unsized = new QWidget(view);
        unsized->resize(0, 0);
        runTask(shareWifi(unsized, network("Lobby")));
        // The third share is the one from the zero-size view.
        QCOMPARE(f.shareService->shared[2].anchor, std::nullopt);
    }

    void theStandInPageShowsTheSubjectAndTheText()
    {
        UiFixture f;
        QVERIFY(f.show());
        // The sheet gets a callable that returns the frame content, used as the parent for its
        // page.
        PageShareService sheet([&] { return f.frame()->content(); });
        // The share task stays pending while the page is open; `done` is set once it completes.
        auto shared = startVoid(sheet.shareText("WiFi network: Lobby\nPassword: pw", "WiFi access", QRect(1, 2, 3, 4)));
        QVERIFY(waitForKey(f.window(), "editor-close"));
        QVERIFY(byText(f.window(), "WiFi access"));
        auto* box = qobject_cast<QPlainTextEdit*>(byKey(f.window(), "share-text"));
        QVERIFY(box);
        QCOMPARE(box->toPlainText(), "WiFi network: Lobby\nPassword: pw");
        QVERIFY(box->isReadOnly());
        // The text can be selected with the mouse but not edited, and it has no context menu.
        QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(box->contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(!shared->done);
        grabTo(f.window(), "share-page");
        QVERIFY(tapKey(f.window(), "editor-close"));
        QVERIFY(spinUntil([&] { return shared->done; }));
        // Closing the page counts as success, so the task records no failure.
        QVERIFY(!shared->failure);
        QVERIFY(!byKey(f.window(), "share-text"));
    }
};

QTEST_MAIN(ShareTextsTest)
#include "tst_share_texts.moc"
