/*
 * Builds the tab's header row: an eliding title, then the select, revoke-all, print, export and
 * refresh buttons, each forwarding its click as a signal. sync sets captions, visibility and
 * enabled states from Facts. Controls that act on vouchers are hidden when there are none at all.
 * Print and export are disabled when the search or filter hides every voucher. Revoke-all and
 * refresh are disabled while vouchers load.
 */
#include "ui/screens/vouchers_tab/vouchers_header.h"

#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/plain_text.h"

#include <QHBoxLayout>

namespace {

// An empty icon name leaves the button without an icon, as revoke-all draws its own KitIcon child
// instead.
KitButton* iconButton(QWidget* parent, const QString& key, const QString& icon)
{
    auto* button = new KitButton(ButtonKind::plainIcon, parent);
    button->setObjectName(key);
    button->setFixedSize(36, 36);
    if (!icon.isEmpty())
        button->setIconName(icon, 20);
    return button;
}

} // namespace

VouchersHeader::VouchersHeader(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("vouchers-header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_title = new ElidingLabel(QString(), this);
    m_title->setPixelSize(22, QFont::Bold);
    row->addWidget(m_title, 1);

    m_select = new KitButton(ButtonKind::ghost, this);
    m_select->setObjectName(QStringLiteral("select-mode"));
    // The sweep symbol keeps the destructive colour, so it is drawn by an icon of its own.
    m_revokeAll = iconButton(this, QStringLiteral("revoke-all"), QString());
    m_revokeAllIcon = new KitIcon(QStringLiteral("sweep-delete"), 20, m_revokeAll);
    // An offset of 8 centres the 20-pixel icon in the 36-pixel button.
    m_revokeAllIcon->move(8, 8);
    m_print = iconButton(this, QStringLiteral("print-vouchers"), QStringLiteral("printer"));
    m_export = iconButton(this, QStringLiteral("export-vouchers"), QStringLiteral("download"));
    m_refresh = iconButton(this, QStringLiteral("refresh-vouchers"), QStringLiteral("refresh"));
    for (QWidget* control : { static_cast<QWidget*>(m_select), static_cast<QWidget*>(m_revokeAll),
             static_cast<QWidget*>(m_print), static_cast<QWidget*>(m_export), static_cast<QWidget*>(m_refresh) })
        row->addWidget(control);

    connect(m_select, &QPushButton::clicked, this, &VouchersHeader::selectModeRequested);
    connect(m_revokeAll, &QPushButton::clicked, this, &VouchersHeader::revokeAllRequested);
    connect(m_print, &QPushButton::clicked, this, &VouchersHeader::printRequested);
    connect(m_export, &QPushButton::clicked, this, &VouchersHeader::exportRequested);
    connect(m_refresh, &QPushButton::clicked, this, &VouchersHeader::refreshRequested);
}

void VouchersHeader::sync(const Facts& facts, const AppLocalizations& l10n)
{
    const bool any = facts.allCount > 0;
    const QString title = any ? l10n.vouchersTitleCount(facts.allCount) : l10n.vouchersTitle();
    m_title->setText(title);
    // On a narrow window the name gives way, never the count in its brackets.
    qsizetype open = any ? title.lastIndexOf(u'(') : -1;
    if (open > 0 && title.at(open - 1).isSpace())
        --open;
    m_title->setKeptTail(open >= 0 ? title.mid(open) : QString());
    m_select->setCaption(l10n.vouchersSelect());
    // Select mode and revoke-all only show when there are vouchers and the user may revoke them.
    m_select->setVisible(any && facts.canRevoke);
    m_revokeAll->setVisible(any && facts.canRevoke);
    m_revokeAll->setEnabled(!facts.loading);
    // While loading, the icon turns muted to match its disabled button.
    m_revokeAllIcon->setRole(facts.loading ? ThemeRole::mutedForeground : ThemeRole::destructive);
    // The icons alone do not say what they do: the catalogue's names of their actions do.
    nameIconButton(m_print, l10n.printWizardTitle());
    nameIconButton(m_export, l10n.historyExport());
    m_print->setVisible(any);
    m_print->setEnabled(facts.visibleCount > 0);
    m_export->setVisible(any);
    m_export->setEnabled(facts.visibleCount > 0);
    m_refresh->setEnabled(!facts.loading);
}
