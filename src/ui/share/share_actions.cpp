/*
 * Runs the share and save actions for vouchers and WiFi networks. Each public function builds a
 * localized text or a PNG card from the calling view's frame catalogue. It then hands the result
 * to shareText, which opens the share sheet, or to saveImage, which wraps the PNG as a one-file
 * export request for the save dialog. Both helpers read their service from the frame context's
 * registry, so the view must be shown in a frame. The view's rectangle on screen, when it has one,
 * anchors the sheet or dialog.
 */
#include "ui/share/share_actions.h"

#include "platform/file_export.h"
#include "ui/platform/page_share_service.h"
#include "ui/platform/qt_save_dialog.h"
#include "ui/share/share_context.h"
#include "ui/share/share_texts.h"
#include "ui/share_images/share_cards.h"
#include "ui/widgets/ui_context.h"

namespace {

QCoro::Task<void> shareText(QWidget* context, QString text, QString subject)
{
    // shareContextOf throws std::logic_error for a null view or one outside any frame, and that
    // error leaves this task to the caller.
    const std::shared_ptr<ShareService> sheet = shareContextOf(context).registry().read(shareServiceProvider);
    // A view with no size yet gives no anchor, and the sheet opens without one.
    const std::optional<QRect> anchor = viewRectOnScreen(context);
    co_await sheet->shareText(text, subject, anchor);
}

QCoro::Task<void> saveImage(QWidget* context, QByteArray png, QString fileName, QString subject)
{
    const std::shared_ptr<SaveDialog> dialog = shareContextOf(context).registry().read(saveDialogProvider);
    ShareRequest request;
    // A single PNG file; its suggested name goes separately into fileNames.
    request.files.append(ShareFile { std::move(png), QStringLiteral("image/png"), QString() });
    request.fileNames = QStringList { std::move(fileName) };
    request.subject = std::move(subject);
    request.origin = viewRectOnScreen(context);
    co_await exportFile(*dialog, std::move(request));
}

} // namespace

// The texts and pictures are named locals rather than temporaries of the co_await expressions,
// which g++ 12 may destroy twice.

QCoro::Task<void> shareVoucher(QWidget* context, Voucher voucher)
{
    const AppLocalizations l10n = shareContextOf(context).l10n();
    const QString text = voucherShareText(l10n, voucher);
    const QString subject = l10n.shareVoucherSubject();
    co_await shareText(context, text, subject);
}

QCoro::Task<void> shareWifi(QWidget* context, WifiNetwork network)
{
    const AppLocalizations l10n = shareContextOf(context).l10n();
    const QString text = wifiShareText(l10n, network);
    const QString subject = l10n.shareWifiSubject();
    co_await shareText(context, text, subject);
}

QCoro::Task<void> shareVoucherImage(QWidget* context, Voucher voucher)
{
    const AppLocalizations l10n = shareContextOf(context).l10n();
    // buildVoucherImage throws ShareCardError if the QR code cannot hold the code or PNG encoding
    // fails, before any dialog opens.
    const QByteArray png = buildVoucherImage(l10n, voucher);
    const QString name = voucherImageFileName(voucher);
    const QString subject = l10n.shareVoucherSubject();
    co_await saveImage(context, png, name, subject);
}

QCoro::Task<void> shareWifiImage(QWidget* context, WifiNetwork network)
{
    const AppLocalizations l10n = shareContextOf(context).l10n();
    const QByteArray png = buildWifiImage(l10n, network);
    // The extension is added here because wifiImageFileStem returns a stem only, e.g. "Home Net"
    // gives "wifi-home-net.png".
    const QString name = wifiImageFileStem(network) + QStringLiteral(".png");
    const QString subject = l10n.shareWifiSubject();
    co_await saveImage(context, png, name, subject);
}
