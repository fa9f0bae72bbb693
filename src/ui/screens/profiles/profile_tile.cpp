/*
 * Builds and refreshes one selectable profile row. The constructor lays out the icon square, the
 * name and subtitle labels and the trailing rename, share, check and delete controls once, and
 * wires each click to its action through runTileAction. Every later change, whether from setInputs
 * or a language change, goes through sync. Sync rewrites the texts, object names, visibility and
 * focus rules from the stored profile, selection and actions, so the child widgets are never
 * rebuilt. The checked state follows the selection alone.
 */
#include "ui/screens/profiles/profile_tile.h"

#include "l10n/localization_scope.h"
#include "ui/screens/profiles/tile_parts.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A profile with cloud data whose owner flag is false counts as shared to this user; a profile
// without cloud data is never shared.
bool sharedToThisUser(const Profile& profile)
{
    return profile.cloud && !profile.cloud->owner;
}

} // namespace

ProfileTile::ProfileTile(
    UiContext& context, Profile profile, bool selected, ProfileTileActions actions, QWidget* parent)
    : QAbstractButton(parent)
    , m_context(context)
    , m_profile(std::move(profile))
    , m_selected(selected)
    , m_actions(std::move(actions))
{
    // Checkable so that the selection can be shown as the checked state; nextCheckState keeps a
    // click from flipping it.
    setCheckable(true);
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(60);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(10);
    m_square = new TintedIconSquare(QStringLiteral("folder"), 36, this);
    row->addWidget(m_square, 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    m_name = new ElidingLabel(QString(), this);
    m_name->setPixelSize(15, QFont::DemiBold);
    m_subtitle = new ElidingLabel(QString(), this);
    m_subtitle->setPixelSize(12);
    m_subtitle->setTone(QStringLiteral("muted"));
    for (ElidingLabel* label : { m_name, m_subtitle }) {
        // The labels pass mouse events through, so a click on the text reaches the row itself.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->addWidget(label);
    }
    row->addLayout(text, 1);

    m_rename = tileIconButton(QString(), QStringLiteral("edit"), ButtonKind::plainIcon, std::nullopt, this);
    m_share = tileIconButton(QString(), QStringLiteral("qr-code"), ButtonKind::plainIcon, std::nullopt, this);
    m_check = new KitIcon(QStringLiteral("check"), 18, this);
    m_check->setRole(ThemeRole::primary);
    m_remove = tileIconButton(QString(), QStringLiteral("trash"), ButtonKind::plainIcon, ThemeRole::destructive, this);
    for (QWidget* trailing : std::initializer_list<QWidget*> { m_rename, m_share, m_check, m_remove })
        row->addWidget(trailing, 0, Qt::AlignVCenter);

    // Each handler reads its action from m_actions at click time, so actions replaced by setInputs
    // take effect without reconnecting.
    connect(this, &QAbstractButton::clicked, this, [this] { runTileAction(m_actions.tap); });
    connect(m_rename, &QPushButton::clicked, this, [this] { runTileAction(m_actions.rename); });
    connect(m_share, &QPushButton::clicked, this, [this] { runTileAction(m_actions.share); });
    connect(m_remove, &QPushButton::clicked, this, [this] { runTileAction(m_actions.remove); });
    connect(&context.localization(), &LocalizationScope::changed, this, [this] { sync(); });
    sync();
}

void ProfileTile::setInputs(Profile profile, bool selected, ProfileTileActions actions)
{
    m_profile = std::move(profile);
    m_selected = selected;
    m_actions = std::move(actions);
    sync();
}

QString ProfileTile::subtitle() const
{
    return m_subtitle->text();
}

QString ProfileTile::subtitleOf(const Profile& profile, const AppLocalizations& l10n)
{
    if (sharedToThisUser(profile))
        return l10n.cloudSharedLabel();
    if (profile.controllers.isEmpty())
        return l10n.profileEmpty();
    const std::optional<SavedController> active = profile.activeController();
    QString which;
    // With one controller the host is shown, with several the active one's name. With no active
    // controller, the text after the dot stays empty: three controllers and none active give the
    // count, the separator and nothing more.
    if (active)
        which = profile.controllers.size() == 1 ? active->host : active->name;
    return l10n.profileControllerCount(profile.controllers.size()) + QStringLiteral(" \u00b7 ") + which;
}

void ProfileTile::sync()
{
    const AppLocalizations l10n = m_context.l10n();
    const QString id = m_profile.id;
    setObjectName(QStringLiteral("profile-") + id);
    setChecked(m_selected);
    setAccessibleName(m_profile.name);
    // Without a tap action the row stays enabled, so its delete button still works, but it loses
    // the hand cursor and keyboard focus, and paintEvent gives it no hover tint.
    const bool tappable = bool(m_actions.tap);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    m_name->setText(m_profile.name);
    m_subtitle->setText(subtitleOf(m_profile, l10n));

    m_rename->setObjectName(QStringLiteral("rename-profile-") + id);
    // Rename is hidden only for profiles shared to this user; share is hidden for any cloud
    // profile, owned or not.
    m_rename->setVisible(m_actions.rename && !sharedToThisUser(m_profile));
    nameIconButton(m_rename, l10n.profileRenameTitle());
    m_share->setObjectName(QStringLiteral("share-profile-") + id);
    m_share->setVisible(m_actions.share && !m_profile.cloud);
    nameIconButton(m_share, l10n.profileShareAction());
    m_check->setVisible(m_selected);
    m_remove->setObjectName(QStringLiteral("delete-profile-") + id);
    m_remove->setVisible(bool(m_actions.remove));
    nameIconButton(m_remove, l10n.profileRemoveAction());
    update();
}

void ProfileTile::nextCheckState()
{
    // Checked means selected, which only the owner's inputs change.
}

void ProfileTile::paintEvent(QPaintEvent*)
{
    // The hover tint needs both a tap action and the pointer over the row; the selection alone
    // decides the highlighted frame.
    paintTileFrame(this, m_selected, m_actions.tap && underMouse());
}
