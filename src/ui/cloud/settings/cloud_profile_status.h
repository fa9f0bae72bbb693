#pragma once

#include "l10n/app_localizations.h"
#include "models/profile.h"

#include <QWidget>

#include <optional>

class ElidingLabel;
class KitIcon;
class KitLabel;

// Which profile the card is about and how it is linked: an icon tile (a phone when local, a
// group when shared with this device, a cloud with a tick for the owner), the name and its
// status in at most two lines, and the upload state ("cloud-saved-state").
class CloudProfileStatus : public QWidget {
    Q_OBJECT
public:
    explicit CloudProfileStatus(QWidget* parent = nullptr);
    void setProfile(const std::optional<Profile>& profile, bool shared, const AppLocalizations& l10n);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_tile;
    KitIcon* m_icon;
    ElidingLabel* m_name;
    KitLabel* m_saved;
    bool m_linked = false;
};
