/*
 * Builds the first set-up step: an intro card with an illustration, title and hint, a profile-name
 * field filled with the given name, and a use-cloud button. The constructor creates everything
 * once. sync sets the localized texts and hides the intro while the on-screen input method is
 * visible. This file connects no click handler to the button and reads nothing back from the
 * field; other code reaches them.
 */
#include "ui/screens/setup/profile_step.h"

#include "l10n/app_localizations.h"
#include "l10n/uppercase.h"
#include "ui/screens/setup/setup_parts.h"
#include "ui/screens/setup_art/setup_illustration.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/shared_views.h"
#include "ui/widgets/text_block.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QVBoxLayout>

ProfileStep::ProfileStep(const QString& profileName, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_intro = new KitCard(this);
    m_intro->setObjectName(QStringLiteral("setup-profile-intro"));
    auto* introColumn = new QVBoxLayout(m_intro);
    introColumn->setContentsMargins(16, 16, 16, 16);
    introColumn->setSpacing(8);
    introColumn->addWidget(new SetupIllustration(SetupScene::profile, 150, m_intro));
    m_introTitle = new KitLabel(m_intro);
    m_introTitle->setPixelSize(16, QFont::DemiBold);
    m_introTitle->setWordWrap(true);
    m_introHint = setupParagraph(m_intro, 13, QStringLiteral("muted"));
    introColumn->addWidget(m_introTitle);
    introColumn->addWidget(m_introHint);
    column->addWidget(m_intro);
    column->addSpacing(8);

    m_nameLabel = sectionLabel(this, QString());
    m_name = setupInput(this, QStringLiteral("setup-profile-name"));
    // The name is filled only here; sync never sets the text, so the user's edits survive every
    // sync.
    m_name->setText(profileName);
    column->addWidget(m_nameLabel);
    column->addWidget(m_name);
    column->addSpacing(8);

    // Sized like the other tall set-up buttons; its caption comes from sync.
    m_useCloud = new KitButton(ButtonKind::ghost, this);
    m_useCloud->setObjectName(QStringLiteral("setup-use-cloud"));
    m_useCloud->setFixedHeight(56);
    column->addWidget(m_useCloud);
}

void ProfileStep::sync(const AppLocalizations& l10n)
{
    // The intro gives its room to an on-screen keyboard.
    m_intro->setVisible(!QGuiApplication::inputMethod()->isVisible());
    // The keyboard check happens only when sync runs, so the intro's visibility changes on the
    // next sync and not at the moment the keyboard appears.
    m_introTitle->setText(l10n.setupProfileVisualTitle());
    m_introHint->setText(l10n.setupProfileHint());
    m_nameLabel->setText(uppercase(l10n.setupProfileName()));
    m_name->setPlaceholderText(l10n.profileNamePlaceholder());
    m_useCloud->setCaption(l10n.setupUseCloud());
}
