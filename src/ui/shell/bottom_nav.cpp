/*
 * Builds the tab bar from the controller's state. On every state change sync() throws away the
 * row's items and builds one NavItem per visible tab, in a fixed order, each wired to select its
 * tab, and hides the whole bar when fewer than two tabs are visible. Each NavItem stacks an icon
 * over a label and fixes its own height from those parts.
 */
#include "ui/shell/bottom_nav.h"

#include "state/app_controller.h"
#include "ui/shell/tab_entries.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/liquid_glass.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

NavItem::NavItem(HomeTab tab, const QString& icon, const QString& label, bool current, QWidget* parent)
    : KitButton(ButtonKind::plainIcon, parent)
    , m_tab(tab)
    , m_current(current)
    , m_icon(new KitIcon(icon, 22))
    , m_label(new ElidingLabel(label))
{
    setObjectName(QStringLiteral("tab-") + tab_entries::name(tab));
    setAccessibleName(label);
    m_icon->setRole(current ? ThemeRole::primary : ThemeRole::mutedForeground);
    m_label->setPixelSize(11, current ? QFont::DemiBold : QFont::Medium);
    m_label->setTone(current ? QStringLiteral("primary") : QStringLiteral("muted"));
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(3);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(m_label);
    // Every item takes the same share of the bar, whatever its label.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The height adds up the layout: top margin, icon, spacing, label and bottom margin, so with a
    // 14 px label the item is 4 + 22 + 3 + 14 + 4 = 47 px high.
    setFixedHeight(4 + 22 + 3 + m_label->sizeHint().height() + 4);
}

BottomNav::BottomNav(UiContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_row(new QWidget)
    , m_rowLayout(new QHBoxLayout(m_row))
{
    setObjectName(QStringLiteral("bottom-nav"));
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    const Theme& theme = context.theme().theme();
    LiquidGlass::Look look;
    look.borderRadius = 18;
    look.blur = 18;
    look.tint = theme.background;
    look.strength = 0.45;
    look.borderColor = theme.border;
    look.borderColor.setAlphaF(0.6);
    look.padding = 8;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->addWidget(new LiquidGlass(m_row, look));
    watchState(this, context, [this] { sync(); });
    sync();
}

QList<NavItem*> BottomNav::items() const
{
    QList<NavItem*> items;
    for (int i = 0; i < m_rowLayout->count(); ++i) {
        // Layout items with no widget, or whose widget is not a NavItem, are skipped.
        if (auto* item = qobject_cast<NavItem*>(m_rowLayout->itemAt(i)->widget()))
            items.append(item);
    }
    return items;
}

void BottomNav::sync()
{
    const AppState& state = m_context.controller().state();
    const QList<HomeTab> tabs = state.visibleTabs();
    // `current` may be empty; then no item is marked current, since an empty optional never equals
    // a tab.
    const std::optional<HomeTab> current = state.visibleTab();
    const AppLocalizations l10n = m_context.l10n();
    // The old items go after the tap that may be running inside one of them.
    while (QLayoutItem* old = m_rowLayout->takeAt(0)) {
        if (QWidget* widget = old->widget()) {
            // Hidden at once so the old items don't show beside the new ones until they are
            // deleted.
            widget->hide();
            widget->deleteLater();
        }
        delete old;
    }
    // Items follow this fixed order, not the order of visibleTabs(); a visible tab outside this
    // list gets no item.
    for (HomeTab tab : { HomeTab::create, HomeTab::vouchers, HomeTab::wifi, HomeTab::controllers }) {
        if (!tabs.contains(tab))
            continue;
        auto* item = new NavItem(tab, tab_entries::icon(tab), tab_entries::label(tab, l10n), current == tab);
        AppController* app = &m_context.controller();
        connect(item, &QPushButton::clicked, this, [app, tab] { app->selectTab(tab); });
        // Stretch 1 on every item, together with the Ignored horizontal policy, splits the row
        // equally: four items in a 400 px row get 100 px each.
        m_rowLayout->addWidget(item, 1);
        item->show();
    }
    // Without a parent a shown widget would become a window of its own: it shows with its
    // parent then.
    if (tabs.size() < 2)
        hide();
    else if (parentWidget())
        show();
}
