// The review step: the summary, the A4 sheet's QR network, the page preview and the outputs.

#include "async/spawn.h"
#include "ui/label_layout_editor/labelled_field.h"
#include "ui/voucher_print_actions/page_preview.h"
#include "ui/voucher_print_actions/print_wizard.h"
#include "ui/widgets/button_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/ui_context.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// The value of the "no network" option; the real networks use their list index as a string, so
// this never collides with them.
const QString kNoNetwork = QStringLiteral("none");

// The summary's rounded panel on the muted background.
class SummaryPanel : public QWidget {
public:
    // Pads the content by 14 px at the sides and 12 px at top and bottom, keeping it off the
    // rounded corners.
    explicit SummaryPanel(QWidget* content)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 12);
        column->addWidget(content);
    }

protected:
    // Paints with the theme's muted colour and a 10 px corner radius; no border is drawn.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ThemeHolder::of(this).muted);
        painter.drawRoundedRect(rect(), 10, 10);
    }
};

// Returns an unparented label that takes its parent when added to a layout.
KitLabel* mutedLine(const QString& text)
{
    auto* label = new KitLabel(text);
    label->setPixelSize(13);
    label->setTone(QStringLiteral("muted"));
    label->setWordWrap(true);
    return label;
}

} // namespace

// Which widgets exist is fixed by the state at build time. The A4 network picker appears only in
// A4 mode with networks to offer, the preview only when hasPreview holds, and Save only for A4 or
// sheet output. A change to those needs a new body, not just a sync.
QWidget* PrintWizard::buildReviewStep()
{
    const AppLocalizations l10n = m_context.l10n();
    // From here on the sheet's network is the user's to change.
    fixA4Network(m_state);

    auto* step = new QWidget;
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    m_review.summary = new KitLabel;
    m_review.summary->setObjectName(QStringLiteral("print-summary"));
    m_review.summary->setPixelSize(14, QFont::Medium);
    m_review.summary->setWordWrap(true);
    column->addWidget(new SummaryPanel(m_review.summary));

    if (!m_state.labelMode) {
        const QList<WifiNetwork> networks = a4Networks(m_state);
        if (!networks.isEmpty()) {
            m_review.a4Network = new KitSelect;
            m_review.a4Network->setObjectName(QStringLiteral("a4-qr-network"));
            // Option values: "none" first, then "0", "1", … for each network in list order.
            QList<SelectOption> options { { kNoNetwork, l10n.printQrNone() } };
            for (int i = 0; i < networks.size(); ++i)
                options.append({ QString::number(i), networks[i].name });
            m_review.a4Network->setOptions(options, QStringLiteral("a4-qr-network-"));
            // The lambda captures the network list from build time, so an index always maps to
            // that list. QList::value returns a default WifiNetwork for an index out of range.
            connect(m_review.a4Network, &KitSelect::chosen, this, [this, networks](const QString& value) {
                if (m_state.busy)
                    return;
                change([&](PrintWizardState& state) {
                    state.a4Network = value == kNoNetwork ? std::optional<WifiNetwork>()
                                                          : std::optional<WifiNetwork>(networks.value(value.toInt()));
                });
            });
            m_review.a4Field = new LabelledField(m_review.a4Network);
            m_review.a4Field->setLabel(l10n.printQrSource());
            column->addWidget(m_review.a4Field);
        }
        m_review.a4Hint = mutedLine(QString());
        m_review.a4Hint->setObjectName(QStringLiteral("a4-qr-hint"));
        column->addWidget(m_review.a4Hint);
    }
    if (m_state.labelMode && m_state.testMode)
        column->addWidget(mutedLine(l10n.testLabelPreviewHint()));

    // Without a preview, a prompt to select vouchers takes its place.
    if (hasPreview(m_state)) {
        m_review.previewSlot = new QVBoxLayout;
        m_review.previewSlot->setContentsMargins(0, 0, 0, 0);
        column->addLayout(m_review.previewSlot);
    } else {
        m_review.selectVouchers = new KitLabel(l10n.previewSelectVouchers());
        m_review.selectVouchers->setObjectName(QStringLiteral("preview-select-vouchers"));
        m_review.selectVouchers->setPixelSize(14);
        m_review.selectVouchers->setWordWrap(true);
        column->addWidget(m_review.selectVouchers);
    }
    if (m_state.sheetFormat)
        column->addWidget(mutedLine(l10n.printSheetHint()));

    // Single labels without a sheet get no Save button; only A4 pages and label sheets can be
    // saved as PDF.
    if (!m_state.labelMode || m_state.sheetFormat) {
        m_review.save = new KitButton(ButtonKind::outline);
        m_review.save->setObjectName(QStringLiteral("save-pdf-button"));
        m_review.save->setMinimumHeight(48);
        m_review.save->setLabel(QStringLiteral("share"), l10n.saveVoucherPdf())->icon()->setFixedSize(16, 16);
        m_review.save->setAccessibleName(l10n.saveVoucherPdf());
        connect(m_review.save, &QPushButton::clicked, this, [this] {
            // Clicks while busy or not ready are ignored, even if the button has not yet been
            // disabled.
            if (!m_state.busy && isReady(m_state))
                spawn(run(m_state.labelMode, true, false), "print save");
        });
        column->addWidget(m_review.save);
    }
    m_review.checkPrinters = new KitButton(ButtonKind::ghost);
    m_review.checkPrinters->setObjectName(QStringLiteral("check-printers-button"));
    m_review.checkPrinters->setMinimumHeight(40);
    m_review.checkPrinters->setCaption(l10n.checkPrinters());
    connect(m_review.checkPrinters, &QPushButton::clicked, this, [this] {
        if (!m_state.busy)
            spawn(checkPrinters(), "printer check");
    });
    column->addWidget(m_review.checkPrinters, 0, Qt::AlignLeft);
    return step;
}

// Pushes the state into the review widgets; every pointer except summary and checkPrinters is
// checked, since buildReviewStep may not have made it.
void PrintWizard::syncReviewStep()
{
    const AppLocalizations l10n = m_context.l10n();
    const bool ready = isReady(m_state);
    m_review.summary->setText(summaryLine(m_state, l10n));
    if (m_review.a4Network) {
        const QList<WifiNetwork> networks = a4Networks(m_state);
        const std::optional<WifiNetwork> chosen = a4Network(m_state);
        // The chosen network is looked up in the current list. If it is missing, or none is
        // chosen, the picker shows "none".
        const qsizetype index = chosen ? networks.indexOf(*chosen) : -1;
        m_review.a4Network->setValue(index >= 0 ? QString::number(index) : kNoNetwork);
        m_review.a4Network->setEnabled(!m_state.busy);
    }
    if (m_review.a4Hint)
        m_review.a4Hint->setText(a4QrHint(m_state, l10n));
    if (m_review.previewSlot) {
        const PreviewIdentity identity = previewIdentity(m_state);
        // A preview is replaced only when the document's identity changes; with the same identity
        // the current preview is kept and not rebuilt.
        if (!m_review.preview || m_review.previewIdentity != identity) {
            // Another document altogether: a new preview from scratch, never a stale page.
            delete m_review.preview;
            m_review.preview = new PagePreview(
                [this] { return previewDocument(); }, l10n.printPreviewFailed(), l10n.printingUnavailable());
            m_review.previewSlot->addWidget(m_review.preview);
            m_review.previewIdentity = identity;
            m_review.preview->rebuild();
        }
    }
    if (m_review.save)
        m_review.save->setEnabled(!m_state.busy && ready);
    m_review.checkPrinters->setEnabled(!m_state.busy);
}
