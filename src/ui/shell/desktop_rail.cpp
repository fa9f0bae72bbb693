/*
 * Draws the desktop shell's dark side rail: the logo, a scrolling column with one initial button
 * per profile above the add button, and the settings button at the bottom. sync() rebuilds the
 * profile buttons on every state change, checking the selected profile and disabling the buttons
 * while a connection is in progress; a tap closes settings and connects that profile.
 */
#include "ui/shell/desktop_rail.h"

#include "async/spawn.h"
#include "state/app_controller.h"
#include "ui/shell/logo_view.h"
#include "ui/shell/shell_icon_button.h"
#include "ui/shell/shell_parts.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

// Takes the first grapheme of the trimmed name, upper-cased, so a letter with a combining mark
// stays whole: "  anna" gives "A", and an empty or blank name gives "?".
QString railInitial(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = graphemes.toNextBoundary();
    // With no boundary found the whole trimmed name is used.
    return trimmed.left(end > 0 ? end : trimmed.size()).toUpper();
}

RailButton::RailButton(const QString& initial, QWidget* parent)
    : KitButton(ButtonKind::plainIcon, parent)
{
    setCaption(initial);
    setSelectable(true);
    setFixedSize(48, 48);
    QFont font = this->font();
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    setFont(font);
}

void RailButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill(Qt::white);
    fill.setAlphaF(isChecked() ? 0.22 : (underMouse() && isEnabled() ? 0.12 : 0.07));
    QPainterPath square;
    square.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(square, fill);
    if (isChecked())
        painter.fillRect(QRectF(0, 12, 3, height() - 24), Qt::white);
    QColor text(Qt::white);
    text.setAlphaF(isEnabled() ? 1.0 : 0.45);
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, caption());
}

const QColor& DesktopRail::background()
{
    // Function-local static, built on the first call and shared by every caller after it.
    static const QColor colour(0x14, 0x18, 0x24);
    return colour;
}

DesktopRail::DesktopRail(UiContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_logo(new LogoView(40, 10))
    , m_add(new ShellIconButton(QStringLiteral("plus"), 22, 48))
    , m_settings(new ShellIconButton(QStringLiteral("settings"), 28, 48))
{
    setObjectName(QStringLiteral("workspace-profile-rail"));
    m_add->setObjectName(QStringLiteral("desktop-add-profile"));
    m_settings->setObjectName(QStringLiteral("settings-button"));
    for (ShellIconButton* button : { m_add, m_settings }) {
        button->setIconColor(Qt::white);
        button->setOnDark(true);
    }

    QScrollArea* scroll = sideScrollArea(m_list);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    // The add button stays below the profile part, which sync() inserts at index 0, and the
    // stretch keeps both at the top of the list.
    m_list->addWidget(m_add, 0, Qt::AlignHCenter);
    m_list->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(0);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(scroll, 1);
    column->addSpacing(8);
    column->addWidget(m_settings, 0, Qt::AlignHCenter);

    AppController* app = &context.controller();
    connect(m_add, &QPushButton::clicked, this, [app] { app->startProfileSetup(); });
    connect(m_settings, &QPushButton::clicked, this, [app] { app->openSettings(); });
    watchState(this, context, [this] { sync(); });
    sync();
}

void DesktopRail::setSizes(const DesktopSizes& sizes)
{
    setFixedWidth(sizes.railWidth);
    // The logo's corner radius is a quarter of its side: a 40 px logo gets 10, as in the
    // constructor.
    m_logo->setSide(sizes.logo, sizes.logo / 4.0);
}

void DesktopRail::sync()
{
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();
    QVBoxLayout* column = renewPart(m_profiles, parentWidget(), 8);
    AppController* app = &m_context.controller();
    for (const Profile& profile : state.profiles) {
        auto* button = new RailButton(railInitial(profile.name));
        // A click leaves the focus on the shell, whose shortcuts need it.
        button->setFocusPolicy(Qt::TabFocus);
        button->setObjectName(QStringLiteral("desktop-profile-") + profile.id);
        button->setChecked(state.selectedProfileId == profile.id);
        button->setEnabled(!state.connecting);
        button->setAccessibleName(profile.name);
        setPlainToolTip(button, profile.name);
        connect(button, &QPushButton::clicked, this, [app, profile] {
            // A tap closes settings, then connects as a detached task; the lambda holds only the
            // controller and its own copy of the profile.
            app->closeSettings();
            spawn(app->connectProfile(profile), "connecting a profile from the rail");
        });
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    // The rebuilt profile part goes back at the top of the list, above the add button.
    m_list->insertWidget(0, m_profiles);
    m_profiles->show();
    // The add button, like the profile buttons, is disabled while a connection is in progress.
    m_add->setEnabled(!state.connecting);
    nameIconButton(m_add, l10n.profileAdd());
    nameIconButton(m_settings, l10n.headerSettings());
}

void DesktopRail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background());
}
