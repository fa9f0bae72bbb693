/*
 * Shows the selected profile as a tappable chip below the header title, or the byline when no
 * profile is selected. sync() redoes the text, icon and visibility on every state change, and a
 * tap opens the switcher as a detached task. The chip's button takes its size from its inner row
 * so the name can elide within the header's width.
 */
#include "ui/shell/console_switcher_chip.h"

#include "async/spawn.h"
#include "state/app_controller.h"
#include "ui/shell/console_switcher.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>

namespace {

// A push button sizes itself by its caption; the chip's content is its row, which is as wide as
// the name and narrower (eliding it) when the header has less room.
class ChipButton : public KitButton {
public:
    ChipButton()
        : KitButton(ButtonKind::plainIcon)
    {
    }
    // Sizes from the row of icon, name and chevron, so the chip grows with the name, and the row's
    // minimum lets the label shrink.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
};

} // namespace

ConsoleSwitcherChip::ConsoleSwitcherChip(UiContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_byline(new KitLabel)
    , m_chip(new ChipButton)
    , m_icon(new KitIcon(QStringLiteral("router"), 13))
    , m_label(new ElidingLabel(QString()))
{
    m_byline->setPixelSize(13);
    m_byline->setTone(QStringLiteral("muted"));
    m_chip->setObjectName(QStringLiteral("console-switcher"));
    m_chip->setMinimumHeight(24);
    m_chip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_icon->setRole(ThemeRole::mutedForeground);
    m_label->setPixelSize(13, QFont::Medium);
    m_label->setTone(QStringLiteral("muted"));
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* chevron = new KitIcon(QStringLiteral("chevron-down"), 16);
    chevron->setRole(ThemeRole::mutedForeground);
    auto* row = new QHBoxLayout(m_chip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_icon);
    row->addSpacing(5);
    // Stretch 1 gives the label any room beyond the icon and chevron, making it the part that
    // shrinks, eliding, when room is short.
    row->addWidget(m_label, 1);
    row->addWidget(chevron);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_byline);
    layout->addWidget(m_chip);
    // The trailing stretch keeps the chip at its preferred width on the left instead of filling
    // the header's width.
    layout->addStretch(1);
    connect(m_chip, &QPushButton::clicked, this,
        [this] { spawn(showConsoleSwitcher(this, profileShareSheetAction()), "the console switcher from the chip"); });
    watchState(this, context, [this] { sync(); });
    sync();
}

QString ConsoleSwitcherChip::text() const
{
    return m_chip->isHidden() ? m_byline->text() : m_label->text();
}

QString ConsoleSwitcherChip::iconName() const
{
    return m_icon->name();
}

void ConsoleSwitcherChip::sync()
{
    const AppState& state = m_context.controller().state();
    const std::optional<Profile> profile = state.selectedProfile();
    m_byline->setText(m_context.l10n().headerByline());
    m_byline->setVisible(!profile);
    m_chip->setVisible(profile.has_value());
    if (!profile)
        return;
    m_icon->setName(state.proxyInfo ? QStringLiteral("shield") : QStringLiteral("router"));
    QString text = profile->name;
    const std::optional<SavedController> active = state.activeController();
    // The active controller's name is added only for a profile with two or more controllers:
    // "Office" with controllers A and B, B active, reads "Office · B"; with one controller just
    // "Office".
    if (profile->controllers.size() >= 2 && active)
        text += QStringLiteral(" \u00b7 ") + active->name;
    m_label->setText(text);
    // The text's width changed, so the layout is asked to query the chip's size hint again.
    m_chip->updateGeometry();
}
