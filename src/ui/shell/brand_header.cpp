/*
 * Builds the narrow header and keeps it in step with the state. The constructor lays out the
 * glowing logo, the title column and four icon buttons and wires the buttons to the controller;
 * sync() then sets texts and visibility on every state change. With settings open the header shows
 * the settings title and the back button; otherwise it shows the reception name, the switcher chip
 * or the byline, with the disconnect button in reception mode and the switch button elsewhere.
 */
#include "ui/shell/brand_header.h"

#include "async/spawn.h"
#include "state/app_controller.h"
#include "ui/shell/console_switcher.h"
#include "ui/shell/console_switcher_chip.h"
#include "ui/shell/logo_view.h"
#include "ui/shell/shell_icon_button.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/ui_context.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

BrandHeader::BrandHeader(UiContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_logo(new LogoView(56, 16))
    , m_title(new KitLabel)
    , m_receptionName(new ElidingLabel(QString()))
    , m_chip(new ConsoleSwitcherChip(context))
    , m_byline(new KitLabel)
    , m_disconnect(new ShellIconButton(QStringLiteral("log-out"), 20, 40))
    , m_switch(new ShellIconButton(QStringLiteral("swap"), 28, 48))
    , m_settings(new ShellIconButton(QStringLiteral("settings"), 28, 48))
    , m_back(new ShellIconButton(QStringLiteral("arrow-left"), 28, 48))
{
    setObjectName(QStringLiteral("brand-header"));
    // The shadow, tinted with the primary colour at 30% alpha and pushed 6 px down, reads as a
    // soft glow below the logo.
    auto* shadow = new QGraphicsDropShadowEffect(m_logo);
    QColor glow = context.theme().theme().primary;
    glow.setAlphaF(0.3);
    shadow->setColor(glow);
    shadow->setOffset(0, 6);
    shadow->setBlurRadius(14);
    m_logo->setGraphicsEffect(shadow);

    QFont titleFont = m_title->font();
    titleFont.setPixelSize(19);
    titleFont.setWeight(QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    m_title->setFont(titleFont);
    m_receptionName->setPixelSize(13);
    m_receptionName->setTone(QStringLiteral("muted"));
    m_receptionName->setObjectName(QStringLiteral("reception-profile-name"));
    m_byline->setPixelSize(13);
    m_byline->setTone(QStringLiteral("muted"));

    m_disconnect->setObjectName(QStringLiteral("proxy-disconnect"));
    m_switch->setObjectName(QStringLiteral("profile-switch-button"));
    m_settings->setObjectName(QStringLiteral("settings-button"));
    m_back->setObjectName(QStringLiteral("settings-back"));
    m_back->setIconRole(ThemeRole::foreground);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    // The stretches above and below centre the title and its subline against the logo, whichever
    // subline is shown.
    texts->addStretch(1);
    texts->addWidget(m_title);
    texts->addWidget(m_receptionName);
    texts->addWidget(m_chip);
    texts->addWidget(m_byline);
    texts->addStretch(1);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_logo, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    row->addLayout(texts, 1);
    row->addWidget(m_disconnect, 0, Qt::AlignVCenter);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    row->addWidget(m_settings, 0, Qt::AlignVCenter);
    row->addWidget(m_back, 0, Qt::AlignVCenter);

    AppController* controller = &context.controller();
    connect(m_disconnect, &QPushButton::clicked, this, [controller] { controller->disconnect(); });
    connect(m_switch, &QPushButton::clicked, this, [this] {
        // The switcher runs as a detached task; its share action opens a profile's share sheet.
        spawn(showConsoleSwitcher(this, profileShareSheetAction()), "the console switcher from the header");
    });
    connect(m_settings, &QPushButton::clicked, this, [controller] { controller->openSettings(); });
    connect(m_back, &QPushButton::clicked, this, [controller] { controller->closeSettings(); });

    watchState(this, context, [this] { sync(); });
    sync();
}

QWidget* BrandHeader::subline() const
{
    // Checks the three sublines in order and returns the first not hidden; sync() leaves exactly
    // one of them shown, so after construction one is always returned.
    for (QWidget* line :
        { static_cast<QWidget*>(m_receptionName), static_cast<QWidget*>(m_chip), static_cast<QWidget*>(m_byline) }) {
        if (!line->isHidden())
            return line;
    }
    return nullptr;
}

void BrandHeader::sync()
{
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();
    const bool open = state.settingsOpen;
    const bool reception = state.receptionMode();
    m_title->setText(open ? l10n.headerSettings() : l10n.headerAppName());

    // The subline is chosen in three cases: reception mode outside settings shows the profile's
    // name; the home screen outside settings and reception shows the chip; anything else, such as
    // settings open or another screen, shows the byline.
    const bool showReception = reception && !open;
    const bool showChip = !showReception && !open && state.screen == AppScreen::home;
    if (showReception) {
        QString name;
        // In shared cloud mode the name is the selected profile's, or empty when none is selected;
        // in a managed setup it is the proxy configuration's profile's; otherwise it stays empty.
        if (state.sharedCloudMode()) {
            if (const std::optional<Profile> profile = state.selectedProfile())
                name = profile->name;
        } else if (state.isManaged()) {
            name = state.proxyConfiguration->profile->name;
        }
        m_receptionName->setText(name);
    }
    m_receptionName->setVisible(showReception);
    m_chip->setVisible(showChip);
    m_byline->setText(l10n.headerByline());
    m_byline->setVisible(!showReception && !showChip);

    // Disconnect and switch never show together: reception mode picks disconnect, its absence
    // picks switch, and both hide while settings are open.
    m_disconnect->setVisible(!open && reception);
    nameIconButton(m_disconnect, l10n.controllersDisconnect());
    m_switch->setVisible(!open && !reception);
    nameIconButton(m_switch, l10n.controllersSwitch());
    m_settings->setVisible(!open);
    nameIconButton(m_settings, l10n.headerSettings());
    m_back->setVisible(open);
    nameIconButton(m_back, m_context.toolkitTexts().close());
}
