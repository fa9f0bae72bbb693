/*
 * Builds the wide-window layout as one horizontal row: the rail, the sidebar, and a column holding
 * the header bar above a padded content area. The content widget sits between two equal stretches
 * in m_contentRow, so capping its maximum width in sync() centres it. sync() sets the header
 * title, spinner, back button and content width from the app state. It runs on construction, on
 * every content swap and whenever the watched state changes. applySizes() picks the compact or
 * full size set from the window size on show and resize and pushes it to the rail, sidebar, header
 * and padding.
 */
#include "ui/shell/desktop_shell.h"

#include "state/app_controller.h"
#include "ui/shell/desktop_rail.h"
#include "ui/shell/desktop_shortcuts.h"
#include "ui/shell/desktop_sidebar.h"
#include "ui/shell/shell_icon_button.h"
#include "ui/shell/tab_entries.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_spinner.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/shared_views.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The header's bottom border.
class HeaderBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints only the one-pixel line along the bottom edge; the rest is left for the shell's own
    // background fill to show through.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), ThemeHolder::of(this).border);
    }
};

} // namespace

DesktopShell::DesktopShell(UiContext& context, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_rail(new DesktopRail(context))
    , m_sidebar(new DesktopSidebar(context))
    , m_header(new HeaderBar)
    , m_title(new ElidingLabel(QString()))
    , m_spinner(new KitSpinner(18, 2))
    , m_back(new ShellIconButton(QStringLiteral("arrow-left"), 20, 36))
    , m_contentArea(new QWidget)
    , m_contentRow(new QHBoxLayout(m_contentArea))
    , m_shortcuts(new DesktopShortcuts(context, this))
{
    setObjectName(QStringLiteral("desktop-shell"));
    setFocusPolicy(Qt::StrongFocus);
    m_header->setObjectName(QStringLiteral("workspace-header"));
    m_contentArea->setObjectName(QStringLiteral("workspace-content-padding"));
    m_back->setObjectName(QStringLiteral("settings-back"));
    m_back->setIconRole(ThemeRole::foreground);
    // Captures the controller pointer rather than the shell; the button is visible only while
    // settings are open, as sync() decides.
    connect(m_back, &QPushButton::clicked, this, [app = &context.controller()] { app->closeSettings(); });

    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setSpacing(10);
    headerRow->addWidget(m_title, 1);
    headerRow->addWidget(m_spinner);
    headerRow->addWidget(m_back);

    auto* main = new QVBoxLayout;
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(m_header);
    main->addWidget(m_contentArea, 1);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_rail);
    row->addWidget(m_sidebar);
    row->addLayout(main, 1);

    // Content is later inserted at index 1, between these two stretch-1 items, with stretch 100;
    // once its maximum width is reached the spare width splits evenly between them. Example: 1352
    // px inside the padding with content capped at 1080 leaves 136 px on each side.
    m_contentRow->addStretch(1);
    m_contentRow->addStretch(1);
    setContent(content);
    // m_compactApplied starts empty, so this first call always pushes a size set, even while
    // window() may still be the unparented shell itself.
    applySizes();
    watchState(this, context, [this] { sync(); });
    sync();
}

void DesktopShell::setContent(QWidget* content)
{
    if (m_content) {
        // It may be inside the event that replaced it.
        m_content->hide();
        // Hidden at once so it takes no room in the row; deleteLater keeps it alive until control
        // returns to the event loop, and the QPointer then reads null.
        m_content->deleteLater();
    }
    m_content = content;
    // Index 1 puts the new content right after the first stretch; the old one, still awaiting
    // deletion, moves to index 2 but is hidden. content must not be null, since it is shown
    // unconditionally.
    m_contentRow->insertWidget(1, content, 100);
    content->show();
    sync();
}

void DesktopShell::sync()
{
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();
    QString title;
    // Settings take priority over the screen; the tab label is used only on the remaining screens.
    if (state.settingsOpen) {
        title = l10n.headerSettings();
    } else if (state.screen == AppScreen::addController) {
        title = l10n.connectAddController();
    } else if (state.screen == AppScreen::connect) {
        title = l10n.controllersSwitch();
    } else {
        const QList<tab_entries::Entry> entries = tab_entries::desktop(state, l10n);
        // Falls back to the first entry's label when no entry matches the current tab; this needs
        // a non-empty entry list.
        title = entries.first().label;
        for (const tab_entries::Entry& entry : entries) {
            if (entry.tab == state.tab)
                title = entry.label;
        }
    }
    m_title->setText(title);
    m_spinner->setVisible(state.connecting);
    m_back->setVisible(state.settingsOpen);
    nameIconButton(m_back, m_context.toolkitTexts().close());
    // Example: home screen with the wifi tab gives 1080; the create tab, another screen or open
    // settings give 640.
    const bool wide = state.screen == AppScreen::home && !state.settingsOpen && state.tab != HomeTab::create;
    if (m_content)
        m_content->setMaximumWidth(wide ? kWideContent : kNarrowContent);
}

void DesktopShell::applySizes()
{
    m_compact = compactWorkspace(window()->size());
    // Resize events arrive often; sizes are pushed only when the compact mode actually flips.
    if (m_compactApplied == m_compact)
        return;
    m_compactApplied = m_compact;
    const DesktopSizes sizes = DesktopSizes::of(m_compact);
    m_rail->setSizes(sizes);
    m_sidebar->setSizes(sizes, m_compact);
    m_header->setFixedHeight(sizes.headerHeight);
    // The right margin is half the padding, 24 to 12 or compact 16 to 8, leaving the back button
    // nearer the edge.
    m_header->layout()->setContentsMargins(sizes.contentPadding, 0, sizes.contentPadding / 2, 0);
    // The title is two pixels above the text size: 16 full, 15 compact.
    m_title->setPixelSize(sizes.textSize + 2, QFont::Medium);
    const int padding = sizes.contentPadding;
    m_contentRow->setContentsMargins(padding, padding, padding, padding);
}

void DesktopShell::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Rechecked on show, since the window may have been resized or the shell reparented since
    // construction.
    applySizes();
    m_shortcuts->setActive(true);
    // The shortcut filter acts only while focus lies inside the shell, so taking focus here makes
    // the keys work right after the shell appears.
    setFocus();
}

void DesktopShell::hideEvent(QHideEvent* event)
{
    // Removed before the base handler so no key reaches the filter while the shell is going away.
    m_shortcuts->setActive(false);
    QWidget::hideEvent(event);
}

void DesktopShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applySizes();
}

void DesktopShell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemeHolder::of(this).background);
}
