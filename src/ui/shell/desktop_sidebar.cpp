/*
 * Draws the section sidebar and rebuilds its entries from the app state. sync() runs on
 * construction, on watched state changes and when setSizes switches compact mode. It updates the
 * profile name header, builds a fresh block of SidebarSection rows in a part from renewPart, and
 * inserts that block at the top of the scroll list, above the stretch. Each row's callback
 * captures the controller pointer and the values it needs, so a click acts on what the row showed.
 * SidebarSection is a ghost KitButton that paints its own wash, icon and elided caption.
 */
#include "ui/shell/desktop_sidebar.h"

#include "async/spawn.h"
#include "l10n/uppercase.h"
#include "state/app_controller.h"
#include "ui/shell/console_switcher.h"
#include "ui/shell/shell_icon_button.h"
#include "ui/shell/shell_parts.h"
#include "ui/shell/tab_entries.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/text_block.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

SidebarSection::SidebarSection(const QString& label, const QString& icon, std::function<void()> onTap, bool selected,
    bool compact, QWidget* parent)
    : KitButton(ButtonKind::ghost, parent)
    , m_compact(compact)
{
    setCaption(label);
    setIconName(icon, compact ? 16 : 18);
    setSelectable(true);
    setChecked(selected);
    // A row without a callback is disabled, and its click handler is connected only when one
    // exists.
    setEnabled(bool(onTap));
    setMinimumHeight(44);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont font = this->font();
    font.setPixelSize(compact ? 13 : 14);
    // The weight is fixed at construction; selection changes take effect because sync() builds new
    // rows.
    font.setWeight(selected ? QFont::Medium : QFont::Normal);
    setFont(font);
    if (onTap)
        connect(this, &QPushButton::clicked, this, [tap = std::move(onTap)] { tap(); });
}

void SidebarSection::paintEvent(QPaintEvent*)
{
    const Theme& theme = ThemeHolder::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor wash = theme.foreground;
    // Fill alpha: 0.065 when checked, 0.04 when hovered and enabled, otherwise fully transparent.
    wash.setAlphaF(isChecked() ? 0.065 : (underMouse() && isEnabled() ? 0.04 : 0.0));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(shape, wash);
    QColor ink = theme.foreground;
    if (!isEnabled())
        ink = theme.mutedForeground;
    // Example: full size puts the icon at x 12 and the text at 12 + 18 + 10 = 40; compact gives 10
    // + 16 + 10 = 36. The right inset equals the left.
    const int left = m_compact ? 10 : 12;
    int textLeft = left;
    if (!iconName().isEmpty()) {
        const QSize box(iconSize(), iconSize());
        painter.drawPixmap(QRect(QPoint(left, (height() - box.height()) / 2), box),
            KitIcon::render(iconName(), box, ink, devicePixelRatioF()));
        textLeft += box.width() + 10;
    }
    painter.setPen(ink);
    painter.setFont(font());
    const QRect textArea(textLeft, 0, width() - textLeft - left, height());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
        fontMetrics().elidedText(caption(), Qt::ElideRight, textArea.width()));
}

DesktopSidebar::DesktopSidebar(UiContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_name(new KitLabel)
    , m_switch(new ShellIconButton(QStringLiteral("swap"), 20, 36))
    , m_footer(new TextBlock(QString(), 1.6))
{
    setObjectName(QStringLiteral("workspace-section-sidebar"));
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("workspace-sidebar-header"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 12, 8, 12);
    m_name->setWordWrap(true);
    headerRow->addWidget(m_name, 1);
    // Top alignment keeps the switch button level with the first line when the name wraps to two.
    headerRow->addWidget(m_switch, 0, Qt::AlignTop);
    m_switch->setObjectName(QStringLiteral("profile-switch-button"));
    connect(m_switch, &QPushButton::clicked, this, [this] {
        spawn(showConsoleSwitcher(this, profileShareSheetAction()), "the console switcher from the sidebar");
    });

    auto* divider = new QWidget;
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFixedHeight(1);

    QScrollArea* scroll = sideScrollArea(m_list);
    m_list->setContentsMargins(8, 8, 8, 8);
    // Rows are inserted at index 0 later, so this stretch keeps them packed at the top.
    m_list->addStretch(1);

    m_footer->setObjectName(QStringLiteral("workspace-sidebar-footer"));
    m_footer->setPixelSize(12);
    m_footer->setTone(QStringLiteral("muted"));
    m_footer->setContentsMargins(12, 8, 12, 12);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(divider);
    column->addWidget(scroll, 1);
    column->addWidget(m_footer);
    watchState(this, context, [this] { sync(); });
    sync();
}

void DesktopSidebar::setSizes(const DesktopSizes& sizes, bool compact)
{
    setFixedWidth(sizes.sidebarWidth);
    // Section fonts and icon sizes are set only at construction, so rows are rebuilt when compact
    // mode flips or the block is gone; a plain width change needs no rebuild.
    if (compact != m_compact || !m_sections) {
        m_compact = compact;
        sync();
    }
    // Name size: 15 full, 14 compact.
    m_name->setPixelSize(sizes.textSize + 1, QFont::Medium);
}

void DesktopSidebar::sync()
{
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();
    const std::optional<Profile> profile = state.selectedProfile();
    m_name->setText(profile ? profile->name : l10n.headerAppName());
    // At most two lines.
    m_name->setMaximumHeight(m_name->fontMetrics().lineSpacing() * 2);
    nameIconButton(m_switch, l10n.controllersSwitch());

    QVBoxLayout* column = renewPart(m_sections, parentWidget(), 2);
    // Callbacks hold the controller pointer, not the sidebar; only the switcher row captures this.
    AppController* app = &m_context.controller();
    if (state.screen == AppScreen::home) {
        for (const tab_entries::Entry& entry : tab_entries::desktop(state, l10n)) {
            const HomeTab tab = entry.tab;
            auto* section = new SidebarSection(
                entry.label, entry.icon,
                [app, tab] {
                    app->closeSettings();
                    app->selectTab(tab);
                },
                !state.settingsOpen && state.tab == tab, m_compact);
            section->setObjectName(QStringLiteral("tab-") + tab_entries::name(tab));
            column->addWidget(section);
        }
        // The gap follows the tab rows only; on other screens the list starts with the title.
        column->addSpacing(12);
    }
    auto* title = new KitLabel(uppercase(l10n.controllerListTitle()));
    QFont titleFont = title->font();
    titleFont.setPixelSize(11);
    titleFont.setWeight(QFont::Medium);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    title->setFont(titleFont);
    title->setTone(QStringLiteral("muted"));
    title->setContentsMargins(12, 8, 12, 8);
    column->addWidget(title);

    const std::optional<SavedController> active = state.activeController();
    if (profile) {
        for (const SavedController& controller : profile->controllers) {
            std::function<void()> tap;
            // While a connection is in progress the callback stays empty, so every controller row
            // is disabled and no second connection can start.
            if (!state.connecting) {
                // The controller and profile id are copied when the row is built, so a click
                // connects exactly what the row showed.
                tap = [app, controller, profileId = state.selectedProfileId] {
                    app->closeSettings();
                    spawn(app->connectController(controller, profileId), "connecting a controller from the sidebar");
                };
            }
            auto* section = new SidebarSection(controller.name, QStringLiteral("router"), std::move(tap),
                active && active->id == controller.id, m_compact);
            section->setObjectName(QStringLiteral("desktop-controller-") + controller.id);
            column->addWidget(section);
        }
    }
    column->addWidget(new SidebarSection(
        l10n.connectAddController(), QStringLiteral("plus"),
        [app] {
            app->closeSettings();
            app->showAddController();
        },
        !state.settingsOpen && state.screen == AppScreen::addController, m_compact));
    column->addWidget(new SidebarSection(
        l10n.controllersSwitch(), QStringLiteral("swap"),
        [this] {
            spawn(showConsoleSwitcher(this, profileShareSheetAction()), "the console switcher from the sidebar");
        },
        false, m_compact));
    // Index 0 places the new block above the stretch.
    m_list->insertWidget(0, m_sections);
    m_sections->show();

    if (active) {
        m_footer->setText(active->name + QLatin1Char('\n') + active->host);
        // Room for three lines at 1.6 line height plus 20 px for the 8 and 12 px vertical margins.
        // Example: line spacing 15 gives 15 × 1.6 × 3 = 72, then 92.
        m_footer->setMaximumHeight(int(m_footer->fontMetrics().lineSpacing() * 1.6 * 3) + 20);
    }
    // Without an active controller the footer is hidden; its old text is left in place but not
    // shown.
    m_footer->setVisible(active.has_value());
}

void DesktopSidebar::paintEvent(QPaintEvent*)
{
    const Theme& theme = ThemeHolder::of(this);
    QPainter painter(this);
    QColor tint = theme.primary;
    tint.setAlphaF(0.04);
    painter.fillRect(rect(), theme.background);
    // The background is laid down first, then a faint primary tint over it and a one-pixel border
    // down the right edge.
    painter.fillRect(rect(), tint);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), theme.border);
}
