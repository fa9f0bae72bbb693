/*
 * Draws one saved controller as a row: a leading cluster of the router square with a reachability
 * dot on a card-coloured ring at its lower right corner, a tap area holding the name and host
 * labels, a check mark and a delete button. The constructor builds the widgets, and `sync` fills
 * them from `m_controller`, `m_active` and `m_actions`. `setInputs` swaps those inputs and syncs
 * again, so a list can reuse the row for changed data. Clicks call the actions stored at the
 * moment of the click.
 */
#include "ui/screens/profiles/controller_tile.h"

#include "l10n/localization_scope.h"
#include "ui/screens/profiles/reachability_dot.h"
#include "ui/screens/profiles/tile_parts.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kSquare = 36;

// The small circle of the card colour that sets the dot off the square it sits on.
class DotRing : public QWidget {
public:
    explicit DotRing(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ThemeHolder::of(this).card);
        const QPointF centre(width() / 2.0, height() / 2.0);
        // The ring is 2 px smaller in radius than the widget's half width. Example: a 20 px widget
        // gets a circle of radius 8 around its centre.
        const qreal radius = width() / 2.0 - 2;
        painter.drawEllipse(centre, radius, radius);
    }
};

} // namespace

ControllerTile::ControllerTile(
    UiContext& context, SavedController controller, bool active, ControllerTileActions actions, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_controller(std::move(controller))
    , m_active(active)
    , m_actions(std::move(actions))
{
    setMinimumHeight(60);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(6);

    // The square with the dot over its lower right corner, the dot's ring reaching a little
    // beyond it.
    auto* leading = new QWidget(this);
    leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The square is a child of the leading widget and sits at its top-left corner.
    new TintedIconSquare(QStringLiteral("router"), kSquare, leading);
    auto* ring = new DotRing(leading);
    // The dot is parented to the ring, so it moves along when the ring is placed.
    m_dot = new ReachabilityDot(context, m_controller.host, m_controller.apiKey, m_controller.certFingerprint, 9, ring);
    ring->setFixedSize(m_dot->size());
    // The cluster extends the square by half the dot less 2 px on each axis. Example: a 14 px dot
    // gives 36 + 7 − 2 = 41 px.
    leading->setFixedSize(kSquare + m_dot->width() / 2 - 2, kSquare + m_dot->height() / 2 - 2);
    // Puts the ring at the cluster's lower-right corner, where it overlaps the square's corner.
    ring->move(leading->width() - ring->width(), leading->height() - ring->height());
    row->addWidget(leading, 0, Qt::AlignVCenter);

    m_tap = new TileTapArea(this);
    auto* text = new QVBoxLayout(m_tap);
    text->setContentsMargins(6, 4, 6, 4);
    text->setSpacing(2);
    m_name = new ElidingLabel(QString(), m_tap);
    m_name->setPixelSize(15, QFont::DemiBold);
    m_host = new ElidingLabel(QString(), m_tap);
    m_host->setPixelSize(12);
    m_host->setTone(QStringLiteral("muted"));
    for (ElidingLabel* label : { m_name, m_host }) {
        // The labels let clicks through to the tap area beneath them.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->addWidget(label);
    }
    row->addWidget(m_tap, 1);

    m_check = new KitIcon(QStringLiteral("check"), 18, this);
    m_check->setRole(ThemeRole::primary);
    // Created with no object name; `sync` gives it one from the controller's id.
    m_remove = tileIconButton(QString(), QStringLiteral("trash"), ButtonKind::ghost, ThemeRole::destructive, this);
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    row->addWidget(m_remove, 0, Qt::AlignVCenter);

    // `runTileAction` is given whatever `m_actions.tap` holds when the click arrives, so actions
    // replaced by `setInputs` take effect without reconnecting.
    connect(m_tap, &QAbstractButton::clicked, this, [this] { runTileAction(m_actions.tap); });
    connect(m_remove, &QPushButton::clicked, this, [this] { runTileAction(m_actions.remove); });
    // A language change only needs the delete button's name redone, which `sync` covers.
    connect(&context.localization(), &LocalizationScope::changed, this, [this] { sync(); });
    sync();
}

void ControllerTile::setInputs(SavedController controller, bool active, ControllerTileActions actions)
{
    m_controller = std::move(controller);
    m_active = active;
    m_actions = std::move(actions);
    sync();
}

void ControllerTile::sync()
{
    const AppLocalizations l10n = m_context.l10n();
    m_dot->setTarget(m_controller.host, m_controller.apiKey, m_controller.certFingerprint);
    // The key follows the id, so a reused row that is given another controller is renamed along
    // with it.
    m_tap->setObjectName(QStringLiteral("profile-") + m_controller.id);
    // Without a tap action, the tap area does not react.
    m_tap->setTappable(bool(m_actions.tap));
    m_tap->setAccessibleName(m_controller.name);
    m_name->setText(m_controller.name);
    m_host->setText(m_controller.host);
    m_check->setVisible(m_active);
    m_remove->setObjectName(QStringLiteral("delete-controller-") + m_controller.id);
    m_remove->setVisible(bool(m_actions.remove));
    nameIconButton(m_remove, l10n.controllerRemoveAction());
    // Repaints the frame, whose highlight depends on `m_active`.
    update();
}

void ControllerTile::paintEvent(QPaintEvent*)
{
    paintTileFrame(this, m_active, false);
}
