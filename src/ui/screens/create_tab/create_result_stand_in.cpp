/*
 * Builds a short result card for the created vouchers and keeps it current through sync. The
 * constructor lays out the header title, a selectable label for the codes, a slot for the print
 * actions and a button that clears the created vouchers. Each sync reads the controller's state
 * again and rewrites the title, the codes and the button caption. It builds new print actions only
 * when the created list or the visible networks differ from the ones the current actions were
 * built with.
 */
#include "ui/screens/create_tab/create_result_stand_in.h"

#include "state/app_controller.h"
#include "ui/voucher_print_actions/voucher_print_actions.h"
#include "ui/widgets/card_header.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/ui_context.h"

#include <QStringList>
#include <QVBoxLayout>

CreateResultStandIn::CreateResultStandIn(UiContext& context, QWidget* parent)
    : KitCard(parent)
    , m_context(context)
{
    KitCard* card = this;
    const CardHeader header = addCardHeader(card);
    QVBoxLayout* column = header.column;
    m_title = header.title;
    // The subtitle ("share the code") belongs to the full result card, with its share button.
    header.subtitle->hide();
    m_codes = new KitLabel(card);
    m_codes->setPixelSize(16);
    m_codes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_another = new KitButton(ButtonKind::ghost, card);
    m_another->setObjectName(QStringLiteral("create-another"));
    m_another->setMinimumHeight(56);
    column->addWidget(m_codes);
    // A layout of its own keeps the print actions between the codes and the button, whichever
    // instance sits in it.
    m_printSlot = new QVBoxLayout;
    m_printSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_printSlot);
    column->addWidget(m_another);
    connect(m_another, &QPushButton::clicked, this, [this] { m_context.controller().clearCreated(); });
}

void CreateResultStandIn::sync()
{
    const QList<Voucher>& created = m_context.controller().state().created;
    const AppLocalizations l10n = m_context.l10n();
    // One voucher takes the singular title; any other count, zero included, goes through
    // createdMany.
    m_title->setText(created.size() == 1 ? l10n.createdOne() : l10n.createdMany(created.size()));
    QStringList codes;
    for (const Voucher& voucher : created)
        codes.append(voucher.formattedCode());
    m_codes->setText(codes.join(u'\n'));
    // The print button holds the lists it opens the wizard with: a new one when they change.
    const QList<WifiNetwork> networks = m_context.controller().state().visibleWifiNetworks();
    // m_print is a QPointer, so it also reads null if the actions widget was destroyed elsewhere,
    // and a new one is built then.
    if (!m_print || created != m_printed || networks != m_printNetworks) {
        // On the first call the pointer is null and the delete does nothing.
        delete m_print;
        m_printed = created;
        m_printNetworks = networks;
        m_print = new VoucherPrintActions(m_context, created, networks);
        m_printSlot->addWidget(m_print);
    }
    m_another->setCaption(l10n.createdAnother());
}
