/*
 * Shows a profile's cloud state as a 40 px rounded tile with an icon, next to a name line and a
 * saved-state line. `setProfile` derives three states from whether the profile has a cloud binding
 * and whether it is shared: local, shared or linked. It sets the icon, the texts and `m_linked`.
 * The tile has no paint code of its own: the event filter installed on it paints the rounded
 * background from `m_linked` and the current theme.
 */
#include "ui/cloud/settings/cloud_profile_status.h"

#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/theme_holder.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kTile = 40;

} // namespace

CloudProfileStatus::CloudProfileStatus(QWidget* parent)
    : QWidget(parent)
    , m_tile(new QWidget(this))
    , m_icon(new KitIcon(QStringLiteral("phone"), 20, m_tile))
    , m_name(new ElidingLabel(QString(), this))
    , m_saved(new KitLabel(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The tile's size is fixed, so the rounded rectangle painted in `eventFilter` always covers 40
    // by 40 px.
    m_tile->setFixedSize(kTile, kTile);
    auto* centre = new QVBoxLayout(m_tile);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(m_icon, 0, Qt::AlignCenter);
    // The filter paints the tile's background, so `m_tile` can stay a plain `QWidget`.
    m_tile->installEventFilter(this);
    row->addWidget(m_tile, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name->setObjectName(QStringLiteral("cloud-profile-name"));
    m_name->setPixelSize(14, QFont::DemiBold);
    // Plain text keeps a profile name from being read as rich text, and the name is elided after
    // two lines.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setMaxLines(2);
    texts->addWidget(m_name);
    m_saved->setObjectName(QStringLiteral("cloud-saved-state"));
    m_saved->setPixelSize(13);
    m_saved->setTone(QStringLiteral("muted"));
    m_saved->setWordWrap(true);
    texts->addWidget(m_saved);
    row->addLayout(texts, 1);
}

void CloudProfileStatus::setProfile(const std::optional<Profile>& profile, bool shared, const AppLocalizations& l10n)
{
    // No profile, or a profile without a binding, counts as local.
    const std::shared_ptr<const CloudProfileBinding> binding = profile ? profile->cloud : nullptr;
    m_linked = binding != nullptr;
    // For example, a bound profile that is shared gets the "group" icon and the shared status. A
    // bound one that is not shared gets "cloud-check", and an unbound one gets "phone".
    m_icon->setName(!binding ? QStringLiteral("phone") : shared ? QStringLiteral("group") : QStringLiteral("cloud-check"));
    m_icon->setRole(binding ? ThemeRole::primary : ThemeRole::mutedForeground);
    // With no profile, the name part asks for a profile and the status part is the local one.
    const QString name = profile ? profile->name : l10n.cloudNeedsProfile();
    const QString status = !binding ? l10n.cloudStatusLocal() : shared ? l10n.cloudStatusShared() : l10n.cloudStatusLinked();
    m_name->setText(name + QStringLiteral(" · ") + status);
    // A linked profile shows its binding's revision; an unlinked one shows that nothing was
    // uploaded.
    m_saved->setText(binding ? l10n.cloudSavedRevision(binding->revision) : l10n.cloudNotUploaded());
    // Repaints the tile so the filter picks up the new `m_linked`.
    m_tile->update();
}

bool CloudProfileStatus::eventFilter(QObject* watched, QEvent* event)
{
    // Only paint events of the tile are handled. The event is still passed on, and a plain
    // `QWidget` draws nothing over the fill.
    if (watched == m_tile && event->type() == QEvent::Paint) {
        const Theme& theme = ThemeHolder::of(this);
        QPainter painter(m_tile);
        painter.setRenderHint(QPainter::Antialiasing);
        // A linked tile is the theme's primary colour at 12% opacity. An unlinked one is the
        // theme's muted colour, fully opaque.
        QColor fill = m_linked ? theme.primary : theme.muted;
        if (m_linked)
            fill.setAlphaF(0.12F);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(m_tile->rect(), 10, 10);
    }
    return QWidget::eventFilter(watched, event);
}
