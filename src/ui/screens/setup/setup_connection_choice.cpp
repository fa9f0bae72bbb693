/*
 * Lays out the connection-kind cards and reports taps. The constructor builds one ChoiceCard per
 * kind in enum order, so a card's index in m_cards equals its enum value; setMode, setWithCloud
 * and card rely on this. place works out every rectangle for a width, and both arrange and
 * heightForWidth use it, so the geometry and the reported height agree.
 */
#include "ui/screens/setup/setup_connection_choice.h"

#include "l10n/app_localizations.h"
#include "ui/screens/setup/choice_card.h"
#include "ui/screens/setup_art/setup_illustration.h"

#include <QResizeEvent>

#include <algorithm>

namespace {

// Gives the key used in the cards' object names and in setupConnectionModeName. A value outside
// the enum falls back to "controller".
QString modeKey(SetupConnectionMode mode)
{
    switch (mode) {
    case SetupConnectionMode::controller:
        return QStringLiteral("controller");
    case SetupConnectionMode::proxy:
        return QStringLiteral("proxy");
    case SetupConnectionMode::cloud:
        return QStringLiteral("cloud");
    }
    return QStringLiteral("controller");
}

// The cloud card shows the sharing scene.
QWidget* cardArt(SetupConnectionMode mode)
{
    constexpr int height = 76;
    switch (mode) {
    case SetupConnectionMode::controller:
        return new SetupIllustration(SetupScene::controller, height);
    case SetupConnectionMode::proxy:
        return new SetupIllustration(SetupScene::proxy, height);
    case SetupConnectionMode::cloud:
        return new SetupIllustration(SetupScene::sharing, height);
    }
    return nullptr;
}

} // namespace

QString setupConnectionModeName(SetupConnectionMode mode)
{
    return QStringLiteral("SetupConnectionMode.") + modeKey(mode);
}

SetupConnectionChoice::SetupConnectionChoice(
    SetupConnectionMode mode, std::function<void(SetupConnectionMode)> onPick, bool withCloud, QWidget* parent)
    : QWidget(parent)
    , m_mode(mode)
    , m_withCloud(withCloud)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The callback is held in one shared object that every card's lambda points to. An empty
    // callback makes taps do nothing.
    auto pick = std::make_shared<std::function<void(SetupConnectionMode)>>(std::move(onPick));
    for (SetupConnectionMode each :
        { SetupConnectionMode::controller, SetupConnectionMode::proxy, SetupConnectionMode::cloud }) {
        auto* card = new ChoiceCard(cardArt(each), this);
        card->setObjectName(QStringLiteral("mode-") + modeKey(each));
        connect(card, &QAbstractButton::clicked, this, [pick, each] {
            if (*pick)
                (*pick)(each);
        });
        m_cards.append(card);
    }
    // m_withCloud already equals withCloud here, so setWithCloud only sets the cloud card's
    // visibility and skips the re-layout. The first resize arranges the cards.
    setMode(mode);
    setWithCloud(withCloud);
}

void SetupConnectionChoice::setMode(SetupConnectionMode mode)
{
    m_mode = mode;
    // Relies on card i being the mode with value i; for example, index 2 is cloud.
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_cards.at(i)->setSelected(SetupConnectionMode(i) == mode);
}

void SetupConnectionChoice::setWithCloud(bool withCloud)
{
    const bool changed = withCloud != m_withCloud;
    m_withCloud = withCloud;
    // Visibility is set on every call, but only a real change asks for a new layout, because the
    // row count and height follow from it.
    m_cards.at(int(SetupConnectionMode::cloud))->setVisible(withCloud);
    if (changed) {
        updateGeometry();
        arrange();
    }
}

void SetupConnectionChoice::setTexts(const AppLocalizations& l10n)
{
    // Owners set the texts on every sync; only a new language changes them and the heights.
    if (l10n.localeCode() == m_localeCode)
        return;
    m_localeCode = l10n.localeCode();
    card(SetupConnectionMode::controller)->setTexts(l10n.addModeController(), l10n.setupDirectChoice());
    card(SetupConnectionMode::proxy)->setTexts(l10n.addModeProxy(), l10n.setupProxyChoice());
    card(SetupConnectionMode::cloud)->setTexts(l10n.setupCloudChoiceTitle(), l10n.setupCloudChoice());
    updateGeometry();
    arrange();
}

ChoiceCard* SetupConnectionChoice::card(SetupConnectionMode mode) const
{
    return m_cards.at(int(mode));
}

bool SetupConnectionChoice::oneRow() const
{
    return m_withCloud && width() >= kOneRowWidth;
}

// Computes the rectangles without touching the cards. For example, width 400 with cloud gives two
// columns of (400 − 12) / 2 = 194 px, as high as the taller card, with cloud at full width 12 px
// below. Width 480 gives three cards of (480 − 24) / 3 = 152 px.
SetupConnectionChoice::Placement SetupConnectionChoice::place(int width) const
{
    Placement placement;
    // Uses the given width rather than the current one, because heightForWidth asks about other
    // widths.
    const bool three = m_withCloud && width >= kOneRowWidth;
    const int columns = three ? 3 : 2;
    // Clamped so that a width smaller than the gaps gives zero-wide cards rather than negative
    // ones.
    const int cardWidth = std::max(0, (width - (columns - 1) * kGap) / columns);
    int rowHeight = 0;
    for (int i = 0; i < columns; ++i)
        rowHeight = std::max(rowHeight, m_cards.at(i)->heightForWidth(cardWidth));
    for (int i = 0; i < columns; ++i)
        placement.cards.append(QRect(i * (cardWidth + kGap), 0, cardWidth, rowHeight));
    placement.height = rowHeight;
    if (m_withCloud && !three) {
        const int cloudHeight = m_cards.at(int(SetupConnectionMode::cloud))->heightForWidth(width);
        placement.cards.append(QRect(0, rowHeight + kGap, width, cloudHeight));
        placement.height += kGap + cloudHeight;
    }
    return placement;
}

void SetupConnectionChoice::arrange()
{
    const Placement placement = place(width());
    for (qsizetype i = 0; i < placement.cards.size(); ++i)
        m_cards.at(i)->setGeometry(placement.cards.at(i));
}

int SetupConnectionChoice::heightForWidth(int width) const
{
    return place(width).height;
}

QSize SetupConnectionChoice::sizeHint() const
{
    const int width = kOneRowWidth;
    return QSize(width, heightForWidth(width));
}

QSize SetupConnectionChoice::minimumSizeHint() const
{
    // Two 96 px cards plus the gap, 204 px in all. There is no minimum height, because
    // heightForWidth supplies it.
    return QSize(2 * 96 + kGap, 0);
}

void SetupConnectionChoice::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The rows follow the width: crossing 480 px moves the cloud card and changes the height.
    arrange();
    // Asks for a new layout only when this width needs a different height, so a resize that keeps
    // the height does not request another layout pass.
    if (heightForWidth(width()) != height())
        updateGeometry();
}
