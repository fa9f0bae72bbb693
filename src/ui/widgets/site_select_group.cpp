/*
 * A heading and a select stacked in a column, with a copy of the sites kept so that a chosen
 * option id can be turned back into a Site. Each call to sync refreshes the group from the
 * application state: it hides the group when there is one site or none, and otherwise sets the
 * heading, options, placeholder and current value.
 */
#include "ui/widgets/site_select_group.h"

#include "l10n/uppercase.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/shared_views.h"

#include <QVBoxLayout>

SiteSelectGroup::SiteSelectGroup(const QString& optionKeyPrefix, QWidget* parent)
    : QWidget(parent)
    , m_optionKeyPrefix(optionKeyPrefix)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(8);
    m_section = sectionLabel(this, QString());
    m_select = new KitSelect(this);
    column->addWidget(m_section);
    column->addWidget(m_select);
    // An id that matches no stored site emits nothing; if two sites share an id, the first one
    // wins.
    connect(m_select, &KitSelect::chosen, this, [this](const QString& id) {
        for (const Site& site : std::as_const(m_sites))
            if (site.id == id) {
                emit siteChosen(site);
                return;
            }
    });
}

void SiteSelectGroup::sync(const AppState& state, const AppLocalizations& l10n)
{
    m_sites = state.sites;
    // The site copy is taken even while the group is hidden, so a later choice still finds its
    // site.
    setVisible(m_sites.size() > 1);
    if (m_sites.size() <= 1)
        return;
    m_section->setText(uppercase(l10n.createSite()));
    QList<SelectOption> options;
    for (const Site& site : std::as_const(m_sites))
        options.append({ site.id, site.name });
    // Setting options closes an open list, so only a change of sites does.
    if (options != m_select->options())
        m_select->setOptions(options, m_optionKeyPrefix);
    m_select->setPlaceholder(l10n.createSelectSite());
    // With no selected site, the value is cleared.
    m_select->setValue(state.selectedSite ? std::optional<QString>(state.selectedSite->id) : std::nullopt);
}
