/*
 * Tests the voucher detail sheet: the grouped code, name and validity text, a QR code holding the
 * code without its dash, and share, copy and save actions that leave the sheet open. They also
 * check that a failed save logs one warning and shows nothing, that revoke appears only with a
 * callback and runs after the sheet has closed, and that popping the route ends it. Sheet opens a
 * 720×900 fixture, starts the sheet task through startVoid, and waits for the code label; the
 * task's done flag tells whether the sheet has closed.
 */
#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "support/ui/zbar_decode.h"

#include "ui/qr/qr_view.h"
#include "ui/voucher_sheet/voucher_sheet.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/navigator.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

using namespace testsupport;

namespace {

// Name "Lobby" and 1440 minutes give the "Valid for 1 day" line unless minutes are unset.
Voucher voucher(const QString& code, std::optional<qint64> minutes = 1440)
{
    Voucher v;
    v.id = "v1";
    v.code = code;
    v.name = "Lobby";
    v.timeLimitMinutes = minutes;
    return v;
}

struct Sheet {
    UiFixture f;
    std::shared_ptr<Pending<bool>> pending;

    bool open(const Voucher& v, std::function<void()> revoke = {})
    {
        if (!f.show(QSize(720, 900)))
            return false;
        pending = startVoid(showVoucherSheet(f.frame()->content(), v, std::move(revoke)));
        return waitForKey(f.window(), "sheet-code") != nullptr;
    }
    // Only QR views visible in the window count, not hidden ones under the page layer.
    QList<QrView*> qrViews() const
    {
        QList<QrView*> shown;
        for (QrView* view : f.frame()->pageLayer()->findChildren<QrView*>())
            if (view->isVisibleTo(f.window()))
                shown.append(view);
        return shown;
    }
    QString code() const { return qobject_cast<QLabel*>(byKey(f.window(), "sheet-code"))->text(); }
    // The sheet counts as open while its task is unfinished and the code label is still found.
    bool openStill() const { return !pending->done && byKey(f.window(), "sheet-code"); }
};

} // namespace

class VoucherSheetTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheVoucherLargeAndScannable()
    {
        Sheet s;
        QVERIFY(s.open(voucher("ABCDE12345")));
        QCOMPARE(s.code(), "ABCDE-12345");
        QVERIFY(byText(s.f.window(), "WiFi voucher"));
        QVERIFY(byText(s.f.window(), "Lobby"));
        QVERIFY(byText(s.f.window(), "Valid for 1 day"));
        QCOMPARE(s.qrViews().size(), 1);
        grabTo(s.f.window(), "voucher-dialog");
        // The QR image is decoded with zbar; the test is skipped when it is missing.
        const std::optional<QStringList> decoded = decodeQrCodes(s.qrViews().first()->grab().toImage());
        if (!decoded)
            QSKIP("zbarimg is not installed");
        // The code as stored, without the dash that is only there for reading it out.
        QCOMPARE(*decoded, QStringList { "ABCDE12345" });
    }

    void anEmptyCodeShowsNoQrAndAnEmptyLine()
    {
        Sheet s;
        // An empty code with no time limit shows no QR, an empty code label and no validity line.
        QVERIFY(s.open(voucher(QString(), std::nullopt)));
        QVERIFY(s.qrViews().isEmpty());
        QCOMPARE(s.code(), QString());
        QVERIFY(!byText(s.f.window(), "Valid for 1 day"));
    }

    void shareSaveAndCopyKeepTheDialogOpen()
    {
        Sheet s;
        QVERIFY(s.open(voucher("ABCDE12345")));
        QVERIFY(tap(byText(s.f.window(), "Share code")));
        QVERIFY(spinUntil([&] { return !s.f.shareService->shared.isEmpty(); }));
        QCOMPARE(s.f.shareService->shared.first().subject, "Your WiFi voucher");
        QVERIFY(tap(byText(s.f.window(), "Copy code")));
        QCOMPARE(s.f.clipboard->texts, QStringList { "ABCDE-12345" });
        // A cancelled save must ask the dialog once, suggest one name and raise no toast.
        s.f.saveDialog->answers = { FakeSaveDialog::cancel() };
        QVERIFY(tap(byText(s.f.window(), "Save image")));
        QVERIFY(spinUntil([&] { return s.f.saveDialog->suggestedNames.size() == 1; }));
        QVERIFY(s.openStill());
        QVERIFY(!s.f.frame()->toastLayer()->isWanted());
    }

    void aFailingSaveShowsNothingAndLogsOneLine()
    {
        Sheet s;
        QVERIFY(s.open(voucher("ABCDE12345")));
        s.f.saveDialog->answers = { FakeSaveDialog::fail() };
        // Exactly one warning matching this pattern is expected; QTest fails on an unexpected one.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("saving a voucher image failed .*"));
        QVERIFY(tap(byText(s.f.window(), "Save image")));
        QVERIFY(spinUntil([&] { return s.f.saveDialog->answers.isEmpty(); }));
        // A short wait gives a late toast or page a chance to appear before the checks.
        QTest::qWait(20);
        QVERIFY(s.openStill());
        QVERIFY(!s.f.frame()->toastLayer()->isWanted());
        // One scaffold means no error page was pushed over the sheet.
        QCOMPARE(s.f.frame()->pageLayer()->findChildren<EditorScaffold*>().size(), 1);
    }

    void revokeOnlyWithACallbackAndAfterClosing()
    {
        Sheet plain;
        QVERIFY(plain.open(voucher("ABCDE12345")));
        // Without a callback no revoke button is shown.
        QVERIFY(keysOnScreen(plain.f.window()).filter(QRegularExpression("^revoke-")).isEmpty());

        Sheet s;
        bool dialogWasOpen = true;
        int calls = 0;
        Navigator* navigator = &s.f.context().navigator();
        QVERIFY(s.open(voucher("ABCDE12345"), [&] {
            ++calls;
            // Records whether the navigator could still pop when the callback ran; false shows the
            // sheet had already closed.
            dialogWasOpen = navigator->canPop();
        }));
        // The revoke key carries the voucher id, "v1".
        QVERIFY(tapKey(s.f.window(), "revoke-v1"));
        QCOMPARE(calls, 1);
        QVERIFY(!dialogWasOpen);
        QVERIFY(spinUntil([&] { return s.pending->done; }));
    }

    void routePopClosesIt()
    {
        Sheet s;
        QVERIFY(s.open(voucher("ABCDE12345")));
        // Popping the route finishes the sheet task and removes the code label.
        s.f.context().navigator().popRoute();
        QVERIFY(spinUntil([&] { return s.pending->done; }));
        QVERIFY(!byKey(s.f.window(), "sheet-code"));
    }
};

QTEST_MAIN(VoucherSheetTest)
#include "tst_voucher_sheet.moc"
