#include "ui/screens/create_tab/create_result_stand_in.h"

#include "state/app_controller.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/ui_context.h"

#include <QStringList>
#include <QVBoxLayout>

CreateResultStandIn::CreateResultStandIn(UiContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new KitCard(this);
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    m_title = new KitLabel(card);
    m_title->setPixelSize(20, QFont::DemiBold);
    m_codes = new KitLabel(card);
    m_codes->setPixelSize(16);
    m_codes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_another = new KitButton(ButtonKind::ghost, card);
    m_another->setObjectName(QStringLiteral("create-another"));
    m_another->setMinimumHeight(56);
    column->addWidget(m_title);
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
