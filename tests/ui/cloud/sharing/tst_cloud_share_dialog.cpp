/*
 * Tests the cloud share dialog, which shows an invitation as a QR image, a code and a server,
 * copies the code, and hands a PNG of the QR to an export callback. Sharing builds an invitation
 * granted by another device on the fake service and opens the dialog with a given export function.
 * The tests check the shown fields and the clipboard, decode the QR where zbarimg exists, and
 * check the saved image and its white border. They also cover how cancelled and failing saves are
 * reported, that close works while an export is held, and that buildCloudQr throws for text that
 * is too long and draws only black and white.
 */
#include "support/gate.h"
#include "support/spin_until.h"
#include "support/ui/cloud_ui_rig.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/zbar_decode.h"
#include "ui/cloud/sharing/cloud_dialog.h"
#include "ui/cloud/sharing/cloud_export.h"
#include "ui/cloud/sharing/cloud_qr.h"
#include "ui/cloud/sharing/cloud_share_dialog.h"
#include "ui/share_images/share_cards.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

// An export that waits behind the gate, keeps the request, then fails.
QCoro::Task<void> heldExport(Gate* gate, std::shared_ptr<std::optional<ShareRequest>> seen, ShareRequest request)
{
    *seen = request;
    // The request is recorded before the wait so the test can inspect it while the export is held;
    // once the gate opens, the export throws.
    co_await gate->passage();
    throw std::runtime_error("the share sheet went away");
}

struct Sharing {
    Sharing()
    {
        OtherDevice other(rig.service);
        // The granted code is parsed against the fake's url, so invite carries both the code and
        // the server.
        invite = CloudInvite::parse(other.grant(), rig.service.url());
    }

    std::shared_ptr<Pending<bool>> open(CloudExport onExport)
    {
        return startVoid(showCloudShareDialog(f.frame()->content(), invite, std::move(onExport)));
    }
    KitButton* button(const char* key) { return qobject_cast<KitButton*>(byKey(f.window(), key)); }
    bool failedShown() { return byKey(f.window(), "cloud-share-failed") != nullptr; }

    CloudUiRig rig;
    UiFixture& f = rig.f;
    CloudInvite invite;
};

// True when every pixel within border pixels of any edge is pure white; a border of half the image
// or more covers every pixel.
bool borderIsWhite(const QImage& image, int border)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inBorder
                = x < border || y < border || x >= image.width() - border || y >= image.height() - border;
            if (inBorder && image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
        }
    }
    return true;
}

} // namespace

class CloudShareDialogTest : public QObject {
    Q_OBJECT
private slots:
    void itShowsTheInvitationAndCopiesOnlyTheCode()
    {
        Sharing s;
        QVERIFY(s.f.show());
        auto pending = s.open(saveDialogExport(s.f.registry));
        QVERIFY(waitForKey(s.f.window(), "cloud-share-qr"));
        const AppLocalizations l10n = s.f.context().l10n();
        QVERIFY(byText(s.f.window(), l10n.cloudShareTitle()));
        QCOMPARE(static_cast<KitLabel*>(byKey(s.f.window(), "cloud-share-code"))->text(), s.invite.code);
        QCOMPARE(static_cast<KitLabel*>(byKey(s.f.window(), "cloud-share-server"))->text(), s.rig.service.url());
        QVERIFY(!s.failedShown());
        // The frame has room for everything: nothing scrolls.
        auto* frame = qobject_cast<CloudDialog*>(byKey(s.f.window(), "cloud-dialog-scroll")->parentWidget());
        QVERIFY(frame);
        QVERIFY(spinUntil([&] { return frame->height() == frame->heightForWidth(520); }));
        QCOMPARE(frame->scrollArea()->verticalScrollBar()->maximum(), 0);
        QVERIFY(spinUntil([&] { return !frame->scrollArea()->verticalScrollBar()->isVisible(); }));
        grabTo(s.f.window(), QStringLiteral("cloud-share"));

        QVERIFY(tapKey(s.f.window(), "cloud-share-copy"));
        QCOMPARE(s.f.clipboard->texts, QStringList { s.invite.code });
        // Only the 31-character code is copied, not the encoded link.
        QCOMPARE(s.invite.code.size(), 31);

        const std::optional<QStringList> decoded
            = decodeQrCodes(byKey(s.f.window(), "cloud-share-qr")->grab().toImage());
        // decodeQrCodes gives nothing when zbarimg is missing, so the test skips here after its
        // other checks have already run.
        if (!decoded)
            QSKIP("zbarimg is not installed");
        QCOMPARE(*decoded, QStringList { s.invite.encode() });

        QVERIFY(tapKey(s.f.window(), "cloud-share-close"));
        QVERIFY(spinUntil([&] { return pending->done; }));
    }

    void theSavedImageIsTheInvitation()
    {
        Sharing s;
        QVERIFY(s.f.show());
        QTemporaryDir folder;
        const QString path = folder.filePath("saved.png");
        s.f.saveDialog->answers = { FakeSaveDialog::path(path) };
        auto pending = s.open(saveDialogExport(s.f.registry));
        QVERIFY(tapKey(s.f.window(), "cloud-share-system"));
        // Waiting for both the file and the re-enabled button ensures the save has finished.
        QVERIFY(spinUntil([&] { return QFile::exists(path) && s.button("cloud-share-system")->isEnabled(); }));
        QCOMPARE(s.f.saveDialog->suggestedNames, QStringList { "kivora-cloud-qr.png" });
        QVERIFY(!s.failedShown());
        const QImage image(path);
        QCOMPARE(image.size(), QSize(512, 512));
        // The 512 by 512 image keeps a white margin of 48 pixels around the code.
        QVERIFY(borderIsWhite(image, 48));
        const std::optional<QStringList> decoded = decodeQrCodes(image);
        if (!decoded)
            QSKIP("zbarimg is not installed");
        QCOMPARE(*decoded, QStringList { s.invite.encode() });
    }

    void aCancelledSaveIsNoFailureAndAFailingOneIs_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("cancelled") << false;
        QTest::newRow("the save dialog fails") << true;
    }
    void aCancelledSaveIsNoFailureAndAFailingOneIs()
    {
        QFETCH(bool, fails);
        Sharing s;
        QVERIFY(s.f.show());
        // A cancel leaves no failure label, while a failing dialog shows the cloudFailure text;
        // neither one closes the share dialog.
        s.f.saveDialog->answers = { fails ? FakeSaveDialog::fail() : FakeSaveDialog::cancel() };
        auto pending = s.open(saveDialogExport(s.f.registry));
        QVERIFY(tapKey(s.f.window(), "cloud-share-system"));
        QVERIFY(spinUntil([&] { return s.f.saveDialog->suggestedNames.size() == 1; }));
        QVERIFY(spinUntil([&] { return s.button("cloud-share-system")->isEnabled(); }));
        QCOMPARE(s.failedShown(), fails);
        if (fails)
            QCOMPARE(static_cast<KitLabel*>(byKey(s.f.window(), "cloud-share-failed"))->text(),
                s.f.context().l10n().cloudFailure());
        QVERIFY(!pending->done);
    }

    void closeWorksWhileAnExportRuns()
    {
        Sharing s;
        QVERIFY(s.f.show());
        Gate gate;
        gate.close();
        auto seen = std::make_shared<std::optional<ShareRequest>>();
        auto pending
            = s.open([&gate, seen](ShareRequest request) { return heldExport(&gate, seen, std::move(request)); });
        KitButton* share = s.button("cloud-share-system");
        QVERIFY(tap(share));
        QVERIFY(spinUntil([&] { return seen->has_value(); }));
        // The share button stays disabled while its export runs.
        QVERIFY(!share->isEnabled());
        // The request as the share sheet would take it.
        const ShareRequest& request = **seen;
        QCOMPARE(request.text, s.invite.encode());
        QCOMPARE(request.subject, s.f.context().l10n().cloudShareTitle());
        QCOMPARE(request.title, request.subject);
        QCOMPARE(request.fileNames.value_or(QStringList()), QStringList { "kivora-cloud-qr.png" });
        QCOMPARE(request.files.size(), 1);
        QCOMPARE(request.files[0].mimeType, QStringLiteral("image/png"));
        QCOMPARE(request.files[0].bytes, buildCloudInviteQr(s.invite));
        // The origin rectangle has the share button's size.
        QVERIFY(request.origin && request.origin->size() == share->size());

        QVERIFY(tapKey(s.f.window(), "cloud-share-close"));
        QVERIFY(spinUntil([&] { return pending->done; }));
        // Opening the gate after close makes heldExport throw, yet the closed dialog shows no
        // failure.
        gate.open();
        QTest::qWait(20);
        QVERIFY(!byKey(s.f.window(), "cloud-share-failed"));
    }

    void aTextNoCodeHoldsThrows()
    {
        // 3000 characters are more than the QR can hold, so buildCloudQr throws ShareCardError.
        QVERIFY_THROWS_EXCEPTION(ShareCardError, buildCloudQr(QString(3000, 'x')));
        const QImage image = QImage::fromData(buildCloudQr("kivora://cloud?v=1"));
        QCOMPARE(image.size(), QSize(512, 512));
        // Black and white only: no antialiased greys at the module edges.
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3) {
                const QRgb pixel = image.pixel(x, y) & 0xffffff;
                QVERIFY(pixel == 0xffffff || pixel == 0);
            }
        }
    }
};

QTEST_MAIN(CloudShareDialogTest)
#include "tst_cloud_share_dialog.moc"
