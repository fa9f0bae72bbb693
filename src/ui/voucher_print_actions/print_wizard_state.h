#pragma once

#include "l10n/app_localizations.h"
#include "models/voucher.h"
#include "models/voucher_label_layout.h"
#include "models/voucher_label_size.h"
#include "models/voucher_sheet_format.h"
#include "models/wifi_network.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Everything one open print wizard holds. A plain value: the wizard changes it and renders from it
// and from the values derived below, which are pure so that the rules are tested without widgets.
// The input lists never change while the wizard is open.
struct PrintWizardState {
    QList<Voucher> input;
    QList<WifiNetwork> networks;

    bool busy = false;
    int step = 0; // 0 format, 1 set-up (labels only), 2 review
    bool labelMode = false; // individual labels or label sheets
    bool testMode = false;
    std::optional<VoucherSheetFormat> sheetFormat; // label sheets only
    int layoutVersion = 0; // counts the templates applied; a new layout editor for each
    VoucherLabelLayout layout;
    bool layoutEditorOpen = false;
    QString widthText = QStringLiteral("89");
    QString heightText = QStringLiteral("36");
    QString ssidText;
    QString passwordText;
    bool openWifi = false;
    QSet<QString> selected; // voucher ids
    // Chosen once, the first time the A4 sheet's network is needed; afterwards only the user
    // changes it. The inner optional is "no QR code".
    std::optional<std::optional<WifiNetwork>> a4Network;

    // The initial state for these inputs: every voucher selected.
    static PrintWizardState opening(QList<Voucher> vouchers, QList<WifiNetwork> networks);
};

// What the page preview shows; the first part of its identity.
enum class PreviewMode { a4, label, test };

// Two states with the same identity show the same preview; a change makes a new one.
struct PreviewIdentity {
    PreviewMode mode = PreviewMode::a4;
    std::optional<QString> sheetName;
    std::optional<double> widthMm;
    std::optional<double> heightMm;
    std::optional<QString> a4NetworkId;

    friend bool operator==(const PreviewIdentity&, const PreviewIdentity&) = default;
};

// The quick sizes offered for individual labels, in millimetres, in the order shown.
QList<VoucherLabelSize> quickLabelSizes();

// The sample a test label prints instead of real vouchers.
Voucher testSampleVoucher();
inline constexpr char16_t kTestWifiName[] = u"TEST WLAN";
inline constexpr char16_t kTestWifiQr[] = u"WIFI:T:nopass;S:TEST;;";

// The selected vouchers in input order.
QList<Voucher> selectedVouchers(const PrintWizardState& state);
// The networks a label can take from the controller: only guest and manual ones once any is a
// guest network.
QList<WifiNetwork> controllerNetworks(const PrintWizardState& state);
// Those of them that have a join QR text.
QList<WifiNetwork> a4Networks(const PrintWizardState& state);
// The A4 sheet's first choice: a guest network, else an open one without password, else a manual one.
std::optional<WifiNetwork> firstA4Network(const PrintWizardState& state);
// The stored choice, or the first choice while none is stored.
std::optional<WifiNetwork> a4Network(const PrintWizardState& state);
// Stores the first choice unless a choice is stored.
void fixA4Network(PrintWizardState& state);

// Reads a width or height text: "," as ".", a finite number; none otherwise.
std::optional<double> readMillimetres(const QString& text);
// The sheet's label size, else the typed size when it lies within 30-150 × 20-100 mm.
std::optional<VoucherLabelSize> labelSize(const PrintWizardState& state);
std::optional<QString> wifiQrData(const PrintWizardState& state);
bool labelReady(const PrintWizardState& state);
QString labelWifiName(const PrintWizardState& state);
QString labelQr(const PrintWizardState& state);
QList<Voucher> labelVouchers(const PrintWizardState& state);
// Whether the set-up step may go on and the outputs are offered.
bool isReady(const PrintWizardState& state);

// The step names in order (two for A4, three for labels) and where the current step stands.
QStringList stepNames(const PrintWizardState& state, const AppLocalizations& l10n);
int stepPosition(const PrintWizardState& state);

// "Avery Zweckform 3474 · 3 × 8 · 70 × 37 mm".
QString sheetLabel(const VoucherSheetFormat& format);
// Millimetres as shown: whole values without a point, others in the shortest form.
QString millimetreText(double value);
// A template's size as written into the size fields: "89.0", "38.1".
QString templateSizeText(double value);
// The review's one-line summary.
QString summaryLine(const PrintWizardState& state, const AppLocalizations& l10n);
// The hint under the A4 network choice.
QString a4QrHint(const PrintWizardState& state, const AppLocalizations& l10n);

PreviewMode previewMode(const PrintWizardState& state);
PreviewIdentity previewIdentity(const PrintWizardState& state);
// Whether the review shows a preview, or asks for a selection instead.
bool hasPreview(const PrintWizardState& state);
