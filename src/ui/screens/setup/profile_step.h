#pragma once

#include <QWidget>

class AppLocalizations;
class KitButton;
class KitCard;
class KitLabel;
class QLineEdit;
class TextBlock;

// The first step of a new profile's set-up: the intro card, the profile name and the way into
// an existing cloud profile. The page owns what they mean; this only shows them.
class ProfileStep : public QWidget {
    Q_OBJECT
public:
    explicit ProfileStep(const QString& profileName, QWidget* parent = nullptr);

    QLineEdit* nameInput() const { return m_name; }
    KitButton* useCloudButton() const { return m_useCloud; }

    void sync(const AppLocalizations& l10n);

private:
    KitCard* m_intro;
    KitLabel* m_introTitle;
    TextBlock* m_introHint;
    KitLabel* m_nameLabel;
    QLineEdit* m_name;
    KitButton* m_useCloud;
};
