/*
 * Builds the card shown after vouchers are created. The first voucher gets a ticket panel with
 * share, copy and print actions, further vouchers get plain code rows, and a button clears the
 * result. sync compares the created vouchers, the visible networks and the locale with what was
 * last shown, and calls rebuild only when one of them differs. rebuild throws away the previous
 * content and builds a fresh card. An empty created list leaves the card empty.
 */
#include "ui/screens/create_tab/create_result_card.h"

#include "l10n/voucher_labels.h"
#include "platform/clipboard.h"
#include "state/app_controller.h"
#include "ui/qr/qr_box.h"
#include "ui/share/share_actions.h"
#include "ui/sheet_parts/sheet_parts.h"
#include "ui/voucher_print_actions/voucher_print_actions.h"
#include "ui/widgets/card_header.h"
#include "ui/widgets/code_text.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/run_guarded.h"
#include "ui/widgets/shared_views.h"
#include "ui/widgets/tinted_panel.h"
#include "ui/widgets/ui_context.h"

#include <QVBoxLayout>

namespace {

// The first voucher, for the guest: its name, QR code, code and validity on a tinted panel.
QWidget* ticket(const Voucher& voucher, const AppLocalizations& l10n, QWidget* parent)
{
    auto* panel = new TintedPanel(ThemeRole::primary, parent);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 18, 16, 18);
    column->setSpacing(12);
    // The name line is added only when the voucher has a display name.
    if (const std::optional<QString> name = voucher.displayName()) {
        KitLabel* label = sheet_parts::nameLine(*name, panel);
        label->setObjectName(QStringLiteral("primary-name"));
        column->addWidget(label);
    }
    // The code exactly as the controller returned it: scanners hand it to the portal as it is.
    if (!voucher.code.isEmpty())
        column->addWidget(qrBox(voucher.code, QString(), { 148, 0, 12, 0 }, panel), 0, Qt::AlignHCenter);
    // The shown code uses the formatted form, while the QR above encodes the raw code.
    KitLabel* code = codeText(voucher.formattedCode(), { 36, QFont::ExtraBold, 3 }, panel);
    code->setObjectName(QStringLiteral("primary-code"));
    code->setAlignment(Qt::AlignHCenter);
    column->addWidget(code);
    // The validity line is left out when no duration label can be made for the voucher.
    if (const std::optional<QString> duration = VoucherLabels::durationLabel(voucher, l10n)) {
        auto* validity = new KitLabel(l10n.voucherValidFor(*duration), panel);
        validity->setPixelSize(13);
        validity->setTone(QStringLiteral("muted"));
        validity->setAlignment(Qt::AlignHCenter);
        column->addWidget(validity);
    }
    return panel;
}

// A further voucher's code in a bordered box.
QWidget* moreRow(const Voucher& voucher, QWidget* parent)
{
    auto* box = new KitCard(parent);
    auto* row = new QVBoxLayout(box);
    row->setContentsMargins(14, 10, 14, 10);
    row->addWidget(codeText(voucher.formattedCode(), { 16, QFont::Normal, 1 }, box));
    return box;
}

KitButton* iconButton(ButtonKind kind, const QString& key, const QString& icon, const QString& caption, QWidget* parent)
{
    auto* button = new KitButton(kind, parent);
    button->setObjectName(key);
    button->setLabel(icon, caption);
    button->setFixedHeight(sheet_parts::kButtonHeight);
    return button;
}

} // namespace

CreateResultCard::CreateResultCard(UiContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("create-result"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void CreateResultCard::sync()
{
    const AppState& state = m_context.controller().state();
    const QList<WifiNetwork> networks = state.visibleWifiNetworks();
    const QString locale = m_context.l10n().localeCode();
    // m_built forces the first call to build, even when all three values already match the
    // members' initial values.
    if (m_built && state.created == m_shownVouchers && networks == m_shownNetworks && locale == m_shownLocale)
        return;
    // Vouchers and networks are recorded in rebuild; only the locale is recorded here.
    m_shownLocale = locale;
    m_built = true;
    rebuild(state.created, networks);
}

void CreateResultCard::rebuild(const QList<Voucher>& created, const QList<WifiNetwork>& networks)
{
    m_shownVouchers = created;
    m_shownNetworks = networks;
    if (m_content) {
        // This sync may run inside one of the content's own handlers.
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    // With nothing created, the old content is already gone and the card stays empty.
    if (created.isEmpty())
        return;

    const AppLocalizations l10n = m_context.l10n();
    // The card starts without a parent and becomes this widget's child once it is added to the
    // layout at the end.
    auto* content = new KitCard;
    const CardHeader header = addCardHeader(content);
    header.title->setText(created.size() == 1 ? l10n.createdOne() : l10n.createdMany(created.size()));
    header.subtitle->setText(l10n.createdSubtitle());
    QVBoxLayout* column = header.column;
    column->setSpacing(0);
    // This is a copy, so the share lambda keeps its voucher even after the state's list changes.
    const Voucher primary = created.first();

    column->addWidget(ticket(primary, l10n, content));
    column->addSpacing(16);
    KitButton* share = iconButton(
        ButtonKind::primary, QStringLiteral("share-button"), QStringLiteral("share"), l10n.voucherShareCode(), content);
    // With the button as context object, the connection ends when the button is deleted on the
    // next rebuild.
    connect(share, &QPushButton::clicked, share,
        [share, primary] { runGuarded(QPointer<QWidget>(share), shareVoucher(share, primary), "sharing a voucher"); });
    KitButton* copy = iconButton(
        ButtonKind::outline, QStringLiteral("copy-button"), QStringLiteral("copy"), l10n.voucherCopyCode(), content);
    connect(copy, &QPushButton::clicked, copy,
        [this, code = primary.formattedCode()] { m_context.clipboard().setText(code); });
    column->addWidget(share);
    column->addSpacing(sheet_parts::kButtonGap);
    column->addWidget(copy);
    column->addSpacing(sheet_parts::kButtonGap);
    column->addWidget(new VoucherPrintActions(m_context, created, networks, content));

    if (created.size() > 1) {
        column->addSpacing(20);
        column->addWidget(sectionLabel(content, l10n.createdMoreVouchers()));
        column->addSpacing(8);
        // Counting starts at 1 to skip the ticket's voucher. With three vouchers, rows for indices
        // 1 and 2 are added with a single 6-pixel gap between them.
        for (qsizetype i = 1; i < created.size(); ++i) {
            if (i > 1)
                column->addSpacing(6);
            column->addWidget(moreRow(created.at(i), content));
        }
    }

    column->addSpacing(16);
    auto* another = new KitButton(ButtonKind::ghost, content);
    another->setObjectName(QStringLiteral("create-another"));
    another->setCaption(l10n.createdAnother());
    another->setFixedHeight(sheet_parts::kButtonHeight);
    // Clearing the created list in the controller is the only thing this button does; the card
    // changes only when a later sync sees that state.
    connect(another, &QPushButton::clicked, another, [this] { m_context.controller().clearCreated(); });
    column->addWidget(another);

    // The card is remembered so the next rebuild can hide and delete it.
    m_content = content;
    layout()->addWidget(content);
}
