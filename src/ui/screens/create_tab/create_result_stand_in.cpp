#include "ui/screens/create_tab/create_result_stand_in.h"

#include "state/app_controller.h"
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
    column->addWidget(m_another);
    connect(m_another, &QPushButton::clicked, this, [this] { m_context.controller().clearCreated(); });
}

void CreateResultStandIn::sync()
{
    const QList<Voucher>& created = m_context.controller().state().created;
    const AppLocalizations l10n = m_context.l10n();
    m_title->setText(created.size() == 1 ? l10n.createdOne() : l10n.createdMany(created.size()));
    QStringList codes;
    for (const Voucher& voucher : created)
        codes.append(voucher.formattedCode());
    m_codes->setText(codes.join(u'\n'));
    m_another->setCaption(l10n.createdAnother());
}
