/*
 * Shows the proxy journal dialog: a status line, a progress bar, a fixed-height stack holding
 * either the entry list or an empty label, and a refresh and close action row. sync() rebuilds all
 * of it from syncOn(), m_loading, m_errorText and the entries, and is called on app state changes,
 * poller changes and around each load. The first show queues load(), which spawns run(). With sync
 * on, run() asks the poller to retry; otherwise it pages through the proxy journal itself and
 * keeps the result in m_entries. m_loading starts true, so the progress bar shows until the first
 * run ends.
 */
#include "ui/proxy_journal/proxy_journal_dialog.h"

#include "async/spawn.h"
#include "models/proxy_journal_page.h"
#include "state/app_controller.h"
#include "state/proxy_journal_controller.h"
#include "state/registry.h"
#include "ui/cloud/journal/voucher_journal_list.h"
#include "ui/proxy_journal/proxy_journal_status.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_progress_bar.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A fixed height, so the dialog keeps its size when it switches between the list and the empty
// label and as rows arrive.
constexpr int kListHeight = 300;

} // namespace

ProxyJournalDialog::ProxyJournalDialog(UiContext& ui, QWidget* parent)
    : CloudDialog(ui.l10n().proxyJournalTitle(), ui.l10n().proxyJournalPrivacy(), nullptr, nullptr, parent)
    , m_ui(ui)
    , m_journal(ui.registry().read(proxyJournalProvider))
{
    setObjectName(QStringLiteral("proxy-journal-dialog"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_status = new KitLabel(content);
    m_status->setObjectName(QStringLiteral("proxy-journal-dialog-status"));
    m_status->setPixelSize(12);
    m_status->setTone(QStringLiteral("muted"));
    m_status->setWordWrap(true);
    // Plain text, so status and error strings are never read as markup.
    m_status->setTextFormat(Qt::PlainText);
    column->addWidget(m_status);

    m_progress = new KitProgressBar(content);
    m_progress->setObjectName(QStringLiteral("proxy-journal-progress"));
    column->addWidget(m_progress);

    auto* area = new QWidget(content);
    area->setFixedHeight(kListHeight);
    // sync() reaches this layout through m_list's parent widget, so the list must stay a direct
    // page of this area.
    auto* stack = new QStackedLayout(area);
    m_list = new VoucherJournalList(area, JournalRows::byEntry);
    m_list->setObjectName(QStringLiteral("proxy-journal-entries"));
    stack->addWidget(m_list);
    m_empty = new KitLabel(area);
    m_empty->setObjectName(QStringLiteral("proxy-journal-empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setTone(QStringLiteral("muted"));
    m_empty->setWordWrap(true);
    stack->addWidget(m_empty);
    column->addWidget(area);

    // Starts with empty options; the first sync() fills in labels and the handler.
    m_actions = new CloudDialogActions(ui, CloudDialogActionsOptions {});
    setParts(content, m_actions);

    watchState(this, m_ui, [this] { sync(); });
    connect(m_journal.get(), &ProxyJournalController::stateChanged, this, [this] { sync(); });
    sync();
}

void ProxyJournalDialog::showEvent(QShowEvent* event)
{
    CloudDialog::showEvent(event);
    // Only the first show loads. Later shows keep the rows they have until refresh is pressed.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // After the first frame, not inside it.
    QTimer::singleShot(0, this, [this] { load(); });
}

bool ProxyJournalDialog::syncOn() const
{
    // Read on every call, so flipping sync while the dialog is open changes the row source at the
    // next sync().
    const std::optional<Profile> selected = m_ui.controller().state().selectedProfile();
    return selected && selected->proxySync;
}

void ProxyJournalDialog::sync()
{
    const AppLocalizations l10n = m_ui.l10n();
    setTitle(l10n.proxyJournalTitle());
    setDescription(l10n.proxyJournalPrivacy());

    const bool on = syncOn();
    // Status order: an error from the last manual load, then the poller's phase when sync is on,
    // else the manual-journal text.
    if (m_errorText)
        m_status->setText(*m_errorText);
    else
        m_status->setText(on ? proxyJournalStatus(l10n, m_journal->state().phase) : l10n.cloudJournalManual());
    // m_loading is true from construction, so the bar shows until the first run() completes.
    m_progress->setVisible(m_loading);

    // The poller republishes its one list with every phase; the list keeps its rows for it.
    const QList<Json>& entries = on ? m_journal->state().journal : m_entries;
    m_list->setEntries(entries, l10n);
    m_empty->setText(l10n.historyEmpty());
    // The static_cast depends on the constructor making this area's layout the QStackedLayout.
    auto* stack = static_cast<QStackedLayout*>(m_list->parentWidget()->layout());
    stack->setCurrentWidget(entries.isEmpty() ? static_cast<QWidget*>(m_empty) : m_list);

    CloudDialogActionsOptions options;
    options.label = l10n.cloudJournalRefresh();
    options.buttonKey = QStringLiteral("proxy-journal-refresh");
    options.cancelLabel = m_ui.toolkitTexts().close();
    // While a load runs no handler is set, so pressing refresh starts no second run.
    if (!m_loading)
        options.onPressed = [this] { load(); };
    m_actions->setOptions(std::move(options));
}

void ProxyJournalDialog::load()
{
    spawn(run(), "loading the proxy journal");
}

QCoro::Task<void> ProxyJournalDialog::run()
{
    m_loading = true;
    m_errorText.reset();
    // Redraw first, so the bar shows and refresh is inert before the await.
    sync();

    const QPointer<ProxyJournalDialog> self(this);
    if (syncOn()) {
        // Its outcome shows as the poller's phase; it never fails.
        const std::shared_ptr<ProxyJournalController> journal = m_journal;
        // Held in a local shared pointer, so the controller outlives the await even if the dialog
        // closes.
        co_await journal->retry();
    } else {
        const std::shared_ptr<AppController> app = m_ui.controllerPointer();
        QList<Json> entries;
        // Paging starts at 0; each page's cursor gives the position of the next request.
        qint64 position = 0;
        bool failed = false;
        try {
            for (;;) {
                const ProxyJournalPage page = co_await app->loadProxyJournal(position);
                // Closed meanwhile: nothing more is asked for.
                if (!self)
                    co_return;
                entries.append(page.items);
                // The newest entries are kept, as many as the poller keeps, however long the journal.
                if (const qsizetype over = entries.size() - ProxyJournalController::maxKeptEvents; over > 0)
                    entries.remove(0, over);
                position = page.cursor;
                // A full page asks for another at its cursor; a shorter one ends the loop. A
                // journal that is an exact multiple of maxItems ends on a further empty page.
                if (page.items.size() != ProxyJournalPage::maxItems)
                    break;
            }
        } catch (...) {
            // Unavailable, unreachable, refused or malformed: each reads as offline.
            failed = true;
        }
        if (!self)
            co_return;
        // On failure m_entries is left as it was, so the rows from the last good load stay under
        // the offline text.
        if (failed)
            m_errorText = m_ui.l10n().proxyJournalOffline();
        else
            m_entries = std::move(entries);
    }
    // Also covers the retry branch, whose await may outlive the dialog.
    if (!self)
        co_return;
    m_loading = false;
    sync();
}

QCoro::Task<void> showProxyJournal(QWidget* context)
{
    // Without a frame the task ends at once and nothing is shown.
    AppFrame* frame = AppFrame::of(context);
    if (!frame)
        co_return;
    UiContext& ui = frame->context();
    // The dialog takes the frame's context, not the widget's, so `context` may be destroyed while
    // the dialog is open.
    ModalBuilder<bool> builder = [&ui](const ModalHandle<bool>&) -> QWidget* { return new ProxyJournalDialog(ui); };
    // The modal's bool result is not used; only closing matters.
    co_await showModalDialog<bool>(context, std::move(builder));
}
