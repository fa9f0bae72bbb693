/*
 * Derives what the print wizard shows and allows from one PrintWizardState: the vouchers and
 * networks that count, the label size read from typed text, the labels' Wi-Fi and QR text,
 * readiness, step names and position, and the summary and hint texts. Each function reads the
 * state and returns a new value; only fixA4Network changes a given state. The network functions
 * build on each other: controllerNetworks narrows the list, a4Networks keeps the joinable ones,
 * firstA4Network picks among them and a4Network prefers a stored choice. previewIdentity gathers
 * the values whose change needs a new preview.
 */
#include "ui/voucher_print_actions/print_wizard_state.h"

#include <QLocale>

#include <algorithm>

#include <cmath>

namespace {

// These are the separators for summaries and sheet labels: a middle dot and a multiplication sign,
// each padded with spaces.
const QString kDot = QStringLiteral(" \u00B7 ");
const QString kTimes = QStringLiteral(" \u00D7 ");

// A password that is set but empty counts as none, so such a network is treated as having no
// password.
bool hasPassword(const WifiNetwork& network)
{
    return network.password.has_value() && !network.password->isEmpty();
}

} // namespace

// The ids are gathered before the list is moved into the state. Duplicate ids collapse into one
// set entry.
PrintWizardState PrintWizardState::opening(QList<Voucher> vouchers, QList<WifiNetwork> networks)
{
    PrintWizardState state;
    for (const Voucher& voucher : vouchers)
        state.selected.insert(voucher.id);
    state.input = std::move(vouchers);
    state.networks = std::move(networks);
    return state;
}

// Each pair is width then height, as VoucherLabelSize takes them, and each lies inside the range
// labelSize accepts for typed sizes.
QList<VoucherLabelSize> quickLabelSizes()
{
    return { { 89, 36 }, { 54, 25 }, { 89, 41 }, { 89, 51 } };
}

Voucher testSampleVoucher()
{
    Voucher sample;
    sample.id = QStringLiteral("print-test");
    sample.code = QStringLiteral("TEST");
    sample.name = QStringLiteral("TEST");
    return sample;
}

// Walks input rather than the id set, so the result keeps input order, and a selected id absent
// from input yields nothing.
QList<Voucher> selectedVouchers(const PrintWizardState& state)
{
    QList<Voucher> chosen;
    for (const Voucher& voucher : state.input) {
        if (state.selected.contains(voucher.id))
            chosen.append(voucher);
    }
    return chosen;
}

// With no guest network, every network is offered. Once any network is a guest one, only guest and
// manual networks remain. For example, [office, guest, manual] gives [guest, manual], while
// [office, home] stays as it is.
QList<WifiNetwork> controllerNetworks(const PrintWizardState& state)
{
    const bool anyGuest = std::any_of(
        state.networks.cbegin(), state.networks.cend(), [](const WifiNetwork& network) { return network.guest; });
    if (!anyGuest)
        return state.networks;
    QList<WifiNetwork> chosen;
    for (const WifiNetwork& network : state.networks) {
        if (network.guest || network.manual)
            chosen.append(network);
    }
    return chosen;
}

QList<WifiNetwork> a4Networks(const PrintWizardState& state)
{
    QList<WifiNetwork> joinable;
    for (const WifiNetwork& network : controllerNetworks(state)) {
        if (network.joinQrData())
            joinable.append(network);
    }
    return joinable;
}

// Makes three passes in priority order over the joinable list, each returning its first match. The
// result is none when no joinable network is a guest one, an open one without a password, or a
// manual one.
std::optional<WifiNetwork> firstA4Network(const PrintWizardState& state)
{
    const QList<WifiNetwork> joinable = a4Networks(state);
    const auto firstWhere = [&](auto&& test) -> std::optional<WifiNetwork> {
        const auto found = std::find_if(joinable.cbegin(), joinable.cend(), test);
        return found == joinable.cend() ? std::nullopt : std::optional<WifiNetwork>(*found);
    };
    if (auto guest = firstWhere([](const WifiNetwork& n) { return n.guest; }))
        return guest;
    if (auto open = firstWhere([](const WifiNetwork& n) { return n.open && !hasPassword(n); }))
        return open;
    return firstWhere([](const WifiNetwork& n) { return n.manual; });
}

// The stored choice may itself be the empty "no QR code" value. Then that value is returned and
// the first choice is not consulted.
std::optional<WifiNetwork> a4Network(const PrintWizardState& state)
{
    return state.a4Network ? *state.a4Network : firstA4Network(state);
}

// Only an unset outer optional counts as "no choice". A stored "no QR code" is left alone like any
// other stored network.
void fixA4Network(PrintWizardState& state)
{
    if (!state.a4Network)
        state.a4Network = firstA4Network(state);
}

// A decimal comma is accepted, so "38,1" reads as 38.1. Non-numeric text, infinities and NaN give
// none.
std::optional<double> readMillimetres(const QString& text)
{
    QString decimal = text;
    decimal.replace(u',', u'.');
    bool ok = false;
    const double value = decimal.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<VoucherLabelSize> labelSize(const PrintWizardState& state)
{
    // A sheet format's own size is taken without the range check.
    if (state.sheetFormat)
        return VoucherLabelSize { state.sheetFormat->widthMm, state.sheetFormat->heightMm };
    const std::optional<double> width = readMillimetres(state.widthText);
    const std::optional<double> height = readMillimetres(state.heightText);
    // The bounds are inclusive: widths of 30 and 150 and heights of 20 and 100 pass, while a width
    // of 29.9 fails.
    if (!width || !height || *width < 30 || *width > 150 || *height < 20 || *height > 100)
        return std::nullopt;
    return VoucherLabelSize { *width, *height };
}

std::optional<QString> wifiQrData(const PrintWizardState& state)
{
    // An empty password text is passed as none. The SSID is trimmed, but the password is not.
    const std::optional<QString> password
        = state.passwordText.isEmpty() ? std::nullopt : std::optional<QString>(state.passwordText);
    return wifiJoinQrData(state.ssidText.trimmed(), state.openWifi, password);
}

// Each element the layout shows must have its data: a QR code needs join data, and a Wi-Fi name
// needs a non-blank SSID.
bool labelReady(const PrintWizardState& state)
{
    if (state.layout.showQr && !wifiQrData(state))
        return false;
    if (state.layout.showWifi && state.ssidText.trimmed().isEmpty())
        return false;
    return true;
}

QString labelWifiName(const PrintWizardState& state)
{
    // Test mode swaps in the fixed test name, so a test label needs no Wi-Fi set-up.
    return state.testMode ? QString::fromUtf16(kTestWifiName) : state.ssidText.trimmed();
}

QString labelQr(const PrintWizardState& state)
{
    // Outside test mode, a label without join data gets an empty QR text.
    return state.testMode ? QString::fromUtf16(kTestWifiQr) : wifiQrData(state).value_or(QString());
}

QList<Voucher> labelVouchers(const PrintWizardState& state)
{
    if (!state.testMode)
        return selectedVouchers(state);
    // Test mode fills exactly one page: one sample per cell of the sheet (3 columns × 8 rows gives
    // 24), or a single sample for an individual label.
    const int count = state.sheetFormat ? state.sheetFormat->columns * state.sheetFormat->rows : 1;
    return QList<Voucher>(count, testSampleVoucher());
}

// A4 needs only a selection. Labels first need a valid size; after that, test mode is enough, and
// otherwise the Wi-Fi data must be complete and at least one voucher selected.
bool isReady(const PrintWizardState& state)
{
    if (!state.labelMode)
        return !selectedVouchers(state).isEmpty();
    if (!labelSize(state))
        return false;
    return state.testMode || (labelReady(state) && !selectedVouchers(state).isEmpty());
}

QStringList stepNames(const PrintWizardState& state, const AppLocalizations& l10n)
{
    QStringList names { l10n.printStepFormat() };
    if (state.labelMode)
        names.append(l10n.printStepConfigure());
    names.append(l10n.printStepReview());
    return names;
}

// Maps the stored step to its marker position. The review is step 2 in the state but position 1
// for A4, which skips the set-up, matching the two names stepNames gives.
int stepPosition(const PrintWizardState& state)
{
    if (state.step < 2)
        return state.step;
    return state.labelMode ? 2 : 1;
}

// Whole values print without a point, so 70.0 shows as "70". Other values use the shortest form
// that reads back exactly, such as "38.1".
QString millimetreText(double value)
{
    if (value == std::round(value))
        return QString::number(static_cast<qint64>(std::round(value)));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Unlike millimetreText, whole values keep ".0", so 89 is written as "89.0". Values of 1e15 or
// more keep the shortest form alone.
QString templateSizeText(double value)
{
    const QString shortest = QString::number(value, 'g', QLocale::FloatingPointShortest);
    return value == std::round(value) && std::abs(value) < 1e15 ? shortest + QStringLiteral(".0") : shortest;
}

QString sheetLabel(const VoucherSheetFormat& format)
{
    return format.name + kDot + QString::number(format.columns) + kTimes + QString::number(format.rows) + kDot
        + millimetreText(format.widthMm) + kTimes + millimetreText(format.heightMm) + QStringLiteral(" mm");
}

QString summaryLine(const PrintWizardState& state, const AppLocalizations& l10n)
{
    // The count is of selected vouchers. In test mode, the count text is replaced by the test
    // preview's name.
    const QString count = l10n.printSelectionCount(selectedVouchers(state).size());
    if (!state.labelMode)
        return count + kDot + QStringLiteral("A4");
    const QString what = state.testMode ? l10n.testLabelPreview() : count;
    // Typed sizes are shown as typed, not as parsed.
    const QString size = state.sheetFormat ? sheetLabel(*state.sheetFormat)
                                           : state.widthText + kTimes + state.heightText + QStringLiteral(" mm");
    return what + kDot + size;
}

// Covers three cases. With no joinable network, it asks for set-up. If joinable networks exist but
// none is chosen, it says the QR code is off. Otherwise it names the chosen network, with a hint
// that depends on whether it has a password.
QString a4QrHint(const PrintWizardState& state, const AppLocalizations& l10n)
{
    if (a4Networks(state).isEmpty())
        return l10n.printQrSetupHint();
    const std::optional<WifiNetwork> network = a4Network(state);
    if (!network)
        return l10n.printQrOffHint();
    return hasPassword(*network) ? l10n.printQrOnHint(network->name) : l10n.printQrOnOpenHint(network->name);
}

PreviewMode previewMode(const PrintWizardState& state)
{
    if (!state.labelMode)
        return PreviewMode::a4;
    return state.testMode ? PreviewMode::test : PreviewMode::label;
}

// Fields that don't apply stay empty: there is no sheet name without a sheet and no size while the
// typed size is invalid. The A4 network id is filled in any mode whenever a4Network gives one.
PreviewIdentity previewIdentity(const PrintWizardState& state)
{
    PreviewIdentity identity;
    identity.mode = previewMode(state);
    if (state.sheetFormat)
        identity.sheetName = state.sheetFormat->name;
    if (const std::optional<VoucherLabelSize> size = labelSize(state)) {
        identity.widthMm = size->widthMm;
        identity.heightMm = size->heightMm;
    }
    if (const std::optional<WifiNetwork> network = a4Network(state))
        identity.a4NetworkId = network->id;
    return identity;
}

// A test label previews without any selection. Otherwise at least one selected voucher is needed,
// in any mode.
bool hasPreview(const PrintWizardState& state)
{
    return (state.labelMode && state.testMode) || !selectedVouchers(state).isEmpty();
}
