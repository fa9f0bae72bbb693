/*
 * Stacks the cloud journal group, the managed proxy notice with its gap, a no-access label and the
 * current tab view in one column. sync() runs on construction and on watched state changes. It
 * shows the cloud group only for a linked profile, swaps the journal button when the profile's
 * cloud binding changes, and computes a key for the visible tab. The tab view is rebuilt through
 * the factory only when that key changes. The first build may receive the view from the body this
 * one replaced, if that view was built for the same key.
 */
#include "ui/shell/home_body.h"

#include "async/spawn.h"
#include "state/app_controller.h"
#include "ui/cloud/journal/cloud_journal_button.h"
#include "ui/managed_proxy/managed_proxy_notice.h"
#include "ui/shell/tab_entries.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/text_block.h"
#include "ui/widgets/ui_context.h"

#include <QVBoxLayout>

HomeBody::HomeBody(UiContext& context, TabFactory tabs, const HomeBody* previous, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_tabs(std::move(tabs))
    , m_layout(new QVBoxLayout(this))
    , m_cloudGroup(new QWidget)
    , m_pending(new TextBlock(QString(), 1.5))
    , m_notice(new ManagedProxyNotice(context,
          [app = &context.controller()] {
              spawn(app->refreshProxyConfiguration(), "a proxy configuration refresh from the notice");
          }))
    , m_noticeGap(new QWidget)
    , m_noAccess(new KitLabel)
    , m_previousView(previous ? previous->m_tabView : nullptr)
    , m_previousFor(previous ? previous->m_builtFor : std::nullopt)
{
    setObjectName(QStringLiteral("home-body"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    auto* cloud = new QVBoxLayout(m_cloudGroup);
    cloud->setContentsMargins(0, 0, 0, 12);
    cloud->setSpacing(0);
    m_pending->setObjectName(QStringLiteral("cloud-log-pending-notice"));
    m_pending->setPixelSize(13);
    m_pending->setTone(QStringLiteral("muted"));
    cloud->addWidget(m_pending);
    cloud->addSpacing(8);

    m_noticeGap->setFixedHeight(12);
    m_noAccess->setObjectName(QStringLiteral("proxy-no-access"));
    m_noAccess->setAlignment(Qt::AlignCenter);
    m_noAccess->setWordWrap(true);
    m_noAccess->setTone(QStringLiteral("muted"));

    m_layout->addWidget(m_cloudGroup);
    m_layout->addWidget(m_notice);
    m_layout->addWidget(m_noticeGap);
    m_layout->addWidget(m_noAccess, 1);
    watchState(this, context, [this] { sync(); });
    sync();
}

void HomeBody::sync()
{
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();

    const bool linked = state.cloudLinked();
    m_cloudGroup->setVisible(linked);
    if (linked) {
        m_pending->setText(l10n.cloudLogPendingBody());
        m_pending->setVisible(state.cloudLogPending);
        // The spacing after the notice belongs to it.
        auto* cloud = static_cast<QVBoxLayout*>(m_cloudGroup->layout());
        // Item 1 is the spacing added after m_pending in the constructor, so the order pending,
        // spacing, journal must be kept there.
        cloud->itemAt(1)->spacerItem()->changeSize(0, state.cloudLogPending ? 8 : 0);
        cloud->invalidate();
        // Relies on a linked state having a selected profile, since the optional is dereferenced
        // unchecked.
        const std::shared_ptr<const CloudProfileBinding> binding = state.selectedProfile()->cloud;
        // Compares the shared pointers, so a new binding object rebuilds the button even if its
        // contents are equal.
        if (!m_journal || m_journal->binding() != binding) {
            // Deleted immediately; the new button is appended below the spacing.
            delete m_journal;
            m_journal = new CloudJournalButton(m_context, binding, true);
            cloud->addWidget(m_journal);
            m_journal->show();
        }
    }
    // The 12 px gap shows only when the notice has something to show.
    m_noticeGap->setVisible(m_notice->showsContent());

    const std::optional<HomeTab> tab = state.visibleTab();
    std::optional<QString> key;
    if (tab) {
        key = tab_entries::name(*tab);
        if (*tab == HomeTab::create) {
            const QString revision
                = state.proxyConfiguration ? state.proxyConfiguration->revision : QStringLiteral("none");
            *key += QStringLiteral(":%1-%2").arg(state.connectionEpoch).arg(revision);
        }
    }
    m_noAccess->setText(l10n.proxyNoAccess());
    m_noAccess->setVisible(!tab);
    // Also true when no tab was visible before and none is now.
    if (key == m_builtFor)
        return;
    m_builtFor = key;
    if (m_tabView) {
        // It may be inside the event that changed the tab.
        m_tabView->hide();
        m_tabView->deleteLater();
    }
    // With no visible tab the old view is removed and the no-access label fills the space.
    if (!tab)
        return;
    QWidget* previous = key == m_previousFor ? m_previousView.data() : nullptr;
    // The handover happens at most once: it is cleared after the first build whether or not the
    // key matched.
    m_previousView = nullptr;
    m_previousFor.reset();
    m_tabView = m_tabs(*tab, m_context, previous);
    // Appended last with stretch 1, below the no-access label, which is hidden whenever a tab is
    // shown.
    m_layout->addWidget(m_tabView, 1);
    m_tabView->show();
}
