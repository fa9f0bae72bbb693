/*
 * Builds the bar shown in select mode. The top row holds cancel, the selected count and the revoke
 * button; below are select all, select expired and select none. Each button forwards its click as
 * a signal. sync receives counts the tab works out and sets every caption and enabled state from
 * them, so the bar keeps no counts of its own.
 */
#include "ui/screens/vouchers_tab/voucher_select_bar.h"

#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_button.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Makes a button whose object name is the given key, with a minimum height.
KitButton* button(QWidget* parent, ButtonKind kind, const QString& key, int height)
{
    auto* made = new KitButton(kind, parent);
    made->setObjectName(key);
    made->setMinimumHeight(height);
    return made;
}

} // namespace

VoucherSelectBar::VoucherSelectBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("voucher-select-bar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    m_cancel = button(this, ButtonKind::ghost, QStringLiteral("cancel-select"), 36);
    m_count = new ElidingLabel(QString(), this);
    m_count->setPixelSize(16, QFont::DemiBold);
    m_revoke = button(this, ButtonKind::destructive, QStringLiteral("bulk-revoke"), 36);
    top->addWidget(m_cancel);
    top->addWidget(m_count, 1);
    top->addWidget(m_revoke);
    column->addLayout(top);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    m_all = button(this, ButtonKind::outline, QStringLiteral("select-all"), 30);
    m_expired = button(this, ButtonKind::outline, QStringLiteral("select-expired"), 30);
    m_none = button(this, ButtonKind::outline, QStringLiteral("select-none"), 30);
    bottom->addWidget(m_all);
    bottom->addWidget(m_expired);
    bottom->addWidget(m_none);
    bottom->addStretch(1);
    column->addLayout(bottom);

    connect(m_cancel, &QPushButton::clicked, this, &VoucherSelectBar::cancelRequested);
    connect(m_revoke, &QPushButton::clicked, this, &VoucherSelectBar::revokeRequested);
    connect(m_all, &QPushButton::clicked, this, &VoucherSelectBar::selectAllRequested);
    connect(m_expired, &QPushButton::clicked, this, &VoucherSelectBar::selectExpiredRequested);
    connect(m_none, &QPushButton::clicked, this, &VoucherSelectBar::selectNoneRequested);
}

void VoucherSelectBar::sync(const Facts& facts, const AppLocalizations& l10n)
{
    m_cancel->setCaption(l10n.commonCancel());
    m_count->setText(l10n.vouchersSelected(facts.selectedCount));
    m_revoke->setCaption(l10n.vouchersRevokeCount(facts.selectedCount));
    // Revoke needs both a non-empty selection and the permission. With nothing selected it stays
    // disabled even when canRevoke is set.
    m_revoke->setEnabled(facts.selectedCount > 0 && facts.canRevoke);
    m_all->setCaption(l10n.vouchersSelectAll());
    // Select all and select expired work on the visible vouchers only. Example: 5 visible and none
    // expired enables select all but not select expired.
    m_all->setEnabled(facts.visibleCount > 0);
    m_expired->setCaption(l10n.vouchersSelectExpired(facts.visibleExpiredCount));
    m_expired->setEnabled(facts.visibleExpiredCount > 0);
    m_none->setCaption(l10n.vouchersSelectNone());
    // Select none has nothing to clear while the selection is empty.
    m_none->setEnabled(facts.selectedCount > 0);
}
