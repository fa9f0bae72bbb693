#pragma once

#include "l10n/app_localizations.h"

#include <QWidget>

class KitLabel;

// The card's three lines on what the service can and cannot read, keyed "cloud-privacy"; the
// third, "cloud-privacy-metadata", says what it does see.
class CloudPrivacyStrip : public QWidget {
    Q_OBJECT
public:
    explicit CloudPrivacyStrip(QWidget* parent = nullptr);
    void setTexts(const AppLocalizations& l10n);

private:
    KitLabel* m_device;
    KitLabel* m_stored;
    KitLabel* m_metadata;
};
