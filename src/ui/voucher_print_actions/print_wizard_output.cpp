// What the review step starts: the preview's document, printing or saving, the printer list.

#include "platform/save_dialog.h"
#include "state/registry.h"
#include "ui/platform/print_kit.h"
#include "ui/platform/print_service.h"
#include "ui/platform/qt_save_dialog.h"
#include "ui/voucher_pdf/voucher_pdf.h"
#include "ui/voucher_print_actions/print_wizard.h"
#include "ui/widgets/alerts.h"
#include "ui/widgets/ui_context.h"

#include <QPointer>

namespace {

// Gives the A4 builders only the network's name, and no name when no network is chosen.
std::optional<QString> networkName(const std::optional<WifiNetwork>& network)
{
    return network ? std::optional<QString>(network->name) : std::nullopt;
}

// Gives the network's join QR text. There is none when no network is chosen or when joinQrData
// gives none.
std::optional<QString> joinData(const std::optional<WifiNetwork>& network)
{
    return network ? network->joinQrData() : std::nullopt;
}

} // namespace

// Picks the builder by format. Label mode with a sheet format builds label sheets, label mode
// without one builds single labels, and anything else builds the A4 sheet. Labels take
// labelVouchers, so test mode yields samples. A4 takes the selected vouchers and the network from
// a4Network, which falls back to the first choice while none is stored.
QCoro::Task<QByteArray> PrintWizard::previewDocument()
{
    // Everything the document needs is taken now: the wizard may change or go while it is built.
    const PrintWizardState state = m_state;
    const AppLocalizations l10n = m_context.l10n();
    if (state.labelMode && state.sheetFormat)
        co_return co_await buildVoucherSheetPdf(
            l10n, labelVouchers(state), state.layout, *state.sheetFormat, labelWifiName(state), labelQr(state));
    if (state.labelMode) {
        const std::optional<VoucherLabelSize> size = labelSize(state);
        // Without a sheet, the size comes from the typed text. Text outside 30–150 × 20–100 mm
        // gives no size, and the task ends with this exception for whoever awaits it.
        if (!size)
            throw std::runtime_error("no label size");
        co_return co_await buildVoucherLabelPdf(
            l10n, labelVouchers(state), state.layout, *size, labelWifiName(state), labelQr(state));
    }
    const std::optional<WifiNetwork> network = a4Network(state);
    co_return co_await buildVoucherPdf(l10n, selectedVouchers(state), networkName(network), joinData(network));
}

QCoro::Task<void> PrintWizard::run(bool label, bool share, bool testLabel)
{
    // After each await, the guard tells whether the wizard was destroyed meanwhile; if it was,
    // nothing of the wizard is touched again.
    QPointer<PrintWizard> self(this);
    // Busy is set through change, so it renders before the first await and requestBack is ignored
    // meanwhile. The copy taken next already holds busy as true.
    change([](PrintWizardState& state) { state.busy = true; });
    const PrintWizardState state = m_state;
    const AppLocalizations l10n = m_context.l10n();
    // The alert's parent is kept as a plain pointer and used only after self has been checked.
    QWidget* context = this;
    bool failed = false;
    bool unavailable = false;
    try {
        Registry& registry = m_context.registry();
        // Branch order decides the output. A sheet format comes before share, so saving label
        // sheets goes to shareVoucherSheetPdf, while share without a sheet format saves the A4
        // document.
        if (state.labelMode && state.sheetFormat) {
            const VoucherSheetPrint options { state.layout, *state.sheetFormat, labelWifiName(state), labelQr(state) };
            if (share) {
                const std::shared_ptr<SaveDialog> dialog = registry.read(saveDialogProvider);
                co_await shareVoucherSheetPdf(*dialog, l10n, labelVouchers(state), options);
            } else {
                const std::shared_ptr<PrintService> printer = registry.read(printServiceProvider);
                co_await printVoucherSheet(*printer, l10n, labelVouchers(state), options);
            }
        } else if (share) {
            const std::optional<WifiNetwork> network = a4Network(state);
            const std::shared_ptr<SaveDialog> dialog = registry.read(saveDialogProvider);
            co_await shareVoucherPdf(*dialog, l10n, selectedVouchers(state), networkName(network), joinData(network));
        } else if (label || testLabel) {
            const std::optional<VoucherLabelSize> size = labelSize(state);
            if (!size)
                throw std::runtime_error("no label size");
            const std::shared_ptr<PrintService> printer = registry.read(printServiceProvider);
            co_await printVoucherLabels(
                *printer, l10n, labelVouchers(state), state.layout, *size, labelWifiName(state), labelQr(state));
        } else {
            const std::optional<WifiNetwork> network = a4Network(state);
            const std::shared_ptr<PrintService> printer = registry.read(printServiceProvider);
            co_await printVouchers(*printer, l10n, selectedVouchers(state), networkName(network), joinData(network));
        }
    } catch (const PrintKitUnavailable&) {
        unavailable = true;
    } catch (...) {
        // Printed or cancelled is not looked at; only a failure is told.
        failed = true;
    }
    // The wizard may have been closed while the output ran; then there is nothing left to unlock
    // or alert on.
    if (!self)
        co_return;
    if (failed || unavailable) {
        // Chosen before the await: g++ 12 mishandles a conditional's temporary inside co_await.
        const QString message = unavailable ? l10n.printingUnavailable() : l10n.printFailed();
        try {
            co_await showErrorAlert(context, message);
        } catch (...) {
            // Busy is cleared all the same, so the wizard never stays locked.
        }
        if (!self)
            co_return;
    }
    // This is reached after success, after a reported failure and after an alert that threw, so
    // the outputs unlock in each case.
    change([](PrintWizardState& state) { state.busy = false; });
}

// Asks the print service for printer names and shows them one per line, or a no-printers message
// when the list is empty. Unlike run, it never sets busy, so the wizard stays usable while it
// waits.
QCoro::Task<void> PrintWizard::checkPrinters()
{
    QPointer<PrintWizard> self(this);
    const AppLocalizations l10n = m_context.l10n();
    QWidget* context = this;
    bool failed = false;
    bool unavailable = false;
    try {
        const std::shared_ptr<PrintService> printer = m_context.registry().read(printServiceProvider);
        const QStringList names = co_await printer->printers();
        // The list may arrive after the wizard is gone; then no alert is shown.
        if (!self)
            co_return;
        const QString body = names.isEmpty() ? l10n.noPrintersFound() : names.join(u'\n');
        co_await showMessageAlert(context, l10n.availablePrinters(), body);
    } catch (const PrintKitUnavailable&) {
        unavailable = true;
    } catch (...) {
        failed = true;
    }
    // The error alert shows only while the wizard still exists. An exception from the alert itself
    // is dropped.
    if ((failed || unavailable) && self) {
        const QString message = unavailable ? l10n.printingUnavailable() : l10n.printerCheckFailed();
        try {
            co_await showErrorAlert(context, message);
        } catch (...) {
        }
    }
}
