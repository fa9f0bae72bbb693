#pragma once

#include "l10n/app_localizations.h"
#include "models/site.h"
#include "state/app_state.h"

#include <QList>
#include <QWidget>

class KitLabel;
class KitSelect;

// The site choice of the create forms: the heading "Site" and a select of the sites by name
// showing the selected one. It is shown only while there is more than one site to choose from.
class SiteSelectGroup : public QWidget {
    Q_OBJECT
public:
    // The options are keyed `optionKeyPrefix` followed by the site's id.
    explicit SiteSelectGroup(const QString& optionKeyPrefix, QWidget* parent = nullptr);

    KitSelect* select() const { return m_select; }
    void sync(const AppState& state, const AppLocalizations& l10n);

signals:
    void siteChosen(const Site& site);

private:
    QString m_optionKeyPrefix;
    KitLabel* m_section;
    KitSelect* m_select;
    QList<Site> m_sites;
};
