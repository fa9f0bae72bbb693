/*
 * Builds the voucher history settings card and drives it from one VoucherHistoryCardState.
 * Handlers change m_state and then call sync, which pushes that state and the current texts to the
 * widgets. Switching, exporting and deleting run as coroutines through guard: guard sets busy,
 * which disables the switch and both buttons, and turns an exception into the failure line. load
 * reads the enabled flag, the entry count and the storage location from the shared store; it runs
 * under guard at construction and again inside a deletion. A coroutine that touches the card after
 * a wait first checks a QPointer to it, and it keeps its own copy of the store pointer.
 */
#include "ui/screens/settings/history_card.h"

#include "async/spawn.h"
#include "history/voucher_history_csv.h"
#include "history/voucher_history_store.h"
#include "platform/file_export.h"
#include "state/app_providers.h"
#include "ui/platform/qt_save_dialog.h"
#include "ui/screens/settings/switch_row.h"
#include "ui/widgets/confirm_alert.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_switch.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/toaster.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Makes a wrapping 13-pixel label in the given tone. The key only becomes the object name; sync
// sets the text later.
KitLabel* line(const QString& key, const QString& tone, QWidget* parent)
{
    auto* label = new KitLabel(parent);
    label->setObjectName(key);
    label->setPixelSize(13);
    label->setTone(tone);
    label->setWordWrap(true);
    return label;
}

} // namespace

// An empty Today is replaced by QDate::currentDate, so m_today can always be called in exportCsv.
VoucherHistoryCard::VoucherHistoryCard(UiContext& context, Today today, QWidget* parent)
    : KitCard(parent)
    , m_context(context)
    , m_today(today ? std::move(today) : Today([] { return QDate::currentDate(); }))
    , m_store(context.registry().read(voucherHistoryStoreProvider))
    , m_row(new SwitchRow(QStringLiteral("history-toggle"), {}, this))
    , m_off(line(QStringLiteral("history-off"), QStringLiteral("muted"), this))
    , m_count(line(QStringLiteral("history-count"), QStringLiteral("muted"), this))
    , m_location(line(QStringLiteral("history-location"), QStringLiteral("muted"), this))
    , m_failed(line(QStringLiteral("history-failed"), QStringLiteral("destructive"), this))
    , m_export(new KitButton(ButtonKind::outline, this))
    , m_clear(new KitButton(ButtonKind::ghost, this))
{
    setObjectName(QStringLiteral("settings-history-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(m_row);
    column->addWidget(m_off);
    column->addWidget(m_count);
    m_location->setPixelSize(12);
    // The location can be selected so the path can be copied; the height limit below cuts off
    // anything past two lines.
    m_location->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // At most two lines of a long path.
    m_location->setMaximumHeight(2 * m_location->fontMetrics().lineSpacing());
    column->addWidget(m_location);
    column->addWidget(m_failed);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_export->setObjectName(QStringLiteral("history-export"));
    m_clear->setObjectName(QStringLiteral("history-clear"));
    buttons->addWidget(m_export);
    buttons->addWidget(m_clear);
    // The stretch keeps both buttons at their natural width, on the left.
    buttons->addStretch(1);
    column->addSpacing(4);
    column->addLayout(buttons);

    // The request goes to toggle. The switch's shown position is set again only by sync, from
    // m_state.enabled, and not from the request.
    connect(m_row->toggle(), &KitSwitch::changeRequested, this,
        [this](bool on) { spawn(toggle(on), "switching the voucher history"); });
    // Export goes straight under guard with no confirmation. Toggle and clear ask first and only
    // then enter guard.
    connect(m_export, &QPushButton::clicked, this,
        [this] { spawn(guard([this] { return exportCsv(); }), "exporting the voucher history"); });
    connect(m_clear, &QPushButton::clicked, this, [this] { spawn(clear(), "deleting the voucher history"); });
    // Each state change of the context re-runs sync, and sync rereads the localization every time,
    // so all texts follow it.
    watchState(this, m_context, [this] { sync(); });
    // Before load finishes, count and location are empty and their labels hidden, the "off" line
    // shows because enabled starts false, and both buttons are disabled.
    sync();
    // Under the guard, as every change: a switch that finished during the reads would be
    // overwritten by the earlier reading.
    spawn(guard([this] { return load(); }), "loading the voucher history");
}

// The year is used as is, and month and day are padded to two digits with '0'. For example, 9
// January 2024 gives "voucher-history-2024-01-09.csv".
QString VoucherHistoryCard::exportFileName(const QDate& date)
{
    return QStringLiteral("voucher-history-%1-%2-%3.csv")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Texts are set on every call, not only visibility, so a language change is picked up by the same
// path as a state change.
void VoucherHistoryCard::sync()
{
    const AppLocalizations l10n = m_context.l10n();
    m_row->setTexts(l10n.historyTitle(), l10n.historyBody());
    m_row->toggle()->setValue(m_state.enabled);
    m_row->toggle()->setEnabled(!m_state.busy);
    m_off->setText(l10n.historyOff());
    m_off->setVisible(!m_state.enabled);
    m_count->setVisible(m_state.count.has_value());
    // A count of 0 shows the empty text; a count of 3 shows historyCount(3).
    if (m_state.count)
        m_count->setText(*m_state.count > 0 ? l10n.historyCount(*m_state.count) : l10n.historyEmpty());
    m_location->setVisible(m_state.location.has_value());
    if (m_state.location)
        m_location->setText(l10n.historyLocation(*m_state.location));
    m_failed->setText(l10n.historyFailed());
    m_failed->setVisible(m_state.failed);
    // An unknown count counts as 0. Before the first successful load, or with no entries, export
    // and clear stay disabled even when nothing is busy.
    const bool usable = !m_state.busy && m_state.count.value_or(0) > 0;
    m_export->setCaption(l10n.historyExport());
    m_export->setEnabled(usable);
    m_clear->setCaption(l10n.historyClear());
    m_clear->setEnabled(usable);
}

// The three reads run in order, and a throw skips the rest. The locals are copied into m_state
// only when all three succeed, so a partial read never shows. This method does not touch busy; its
// callers run it under guard. It is the only place that clears failed.
QCoro::Task<void> VoucherHistoryCard::load()
{
    const QPointer<VoucherHistoryCard> self(this);
    const std::shared_ptr<VoucherHistoryStore> store = m_store;
    bool failed = false;
    bool enabled = false;
    qsizetype count = 0;
    std::optional<QString> location;
    try {
        enabled = co_await store->isEnabled();
        const QList<VoucherHistoryEntry> all = co_await store->load();
        count = all.size();
        location = co_await store->location();
    } catch (...) {
        failed = true;
    }
    // The card may have been destroyed during the reads; m_state then no longer exists.
    if (!self)
        co_return;
    if (failed) {
        // What was shown before stays.
        m_state.failed = true;
    } else {
        m_state.enabled = enabled;
        m_state.count = count;
        m_state.location = location;
        m_state.failed = false;
    }
    sync();
}

// A request made while busy is dropped, not queued. busy is set and synced before the action
// starts, so the controls are disabled for the whole wait. A failure sets the failure line, which
// stays until a later successful load clears it.
QCoro::Task<void> VoucherHistoryCard::guard(std::function<QCoro::Task<void>()> action)
{
    if (m_state.busy)
        co_return;
    const QPointer<VoucherHistoryCard> self(this);
    m_state.busy = true;
    sync();
    bool failed = false;
    try {
        // The action is created inside the try, so a throw while creating it is caught too.
        QCoro::Task<void> running = action();
        co_await std::move(running);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed)
        m_state.failed = true;
    m_state.busy = false;
    sync();
}

// Only switching on asks for confirmation. The busy check here stops a second dialog. guard checks
// busy again, because another action may have started while the dialog was open.
QCoro::Task<void> VoucherHistoryCard::toggle(bool value)
{
    if (m_state.busy)
        co_return;
    const QPointer<VoucherHistoryCard> self(this);
    if (value) {
        const AppLocalizations l10n = m_context.l10n();
        // The task is made before the wait: g++ 12 destroys temporaries of a co_await expression
        // twice.
        QCoro::Task<bool> asked = showConfirmAlert(this, l10n.historyEnableTitle(), l10n.historyEnableBody(),
            QStringLiteral("history-enable-confirm"), l10n.historyEnable());
        const bool yes = co_await std::move(asked);
        if (!yes || !self)
            co_return;
    }
    QCoro::Task<void> guarded = guard([this, value] { return setRecording(value); });
    co_await std::move(guarded);
}

// A false result from setEnabled means the store refused the change. Exceptions are not caught
// here; they reach guard and show as the failure line. guard syncs afterwards.
QCoro::Task<void> VoucherHistoryCard::setRecording(bool value)
{
    const QPointer<VoucherHistoryCard> self(this);
    const std::shared_ptr<VoucherHistoryStore> store = m_store;
    const bool done = co_await store->setEnabled(value);
    // The flag is read back even after a refusal, so the card shows the store's actual state
    // rather than the requested one.
    const bool enabled = co_await store->isEnabled();
    if (!self)
        co_return;
    m_state.enabled = enabled;
    if (!done) {
        const AppLocalizations l10n = m_context.l10n();
        // Switching off is refused while another user's marker keeps recording on.
        showToast(value ? l10n.historyFailed() : l10n.historyDisableBlocked());
    }
}

// The entries are read fresh here instead of relying on the shown count. They become one UTF-8
// text/csv file named after m_today's date. The date is taken before the wait, so the name matches
// the moment of the click.
QCoro::Task<void> VoucherHistoryCard::exportCsv()
{
    const std::shared_ptr<VoucherHistoryStore> store = m_store;
    const std::shared_ptr<SaveDialog> dialog = m_context.registry().read(saveDialogProvider);
    const QString name = exportFileName(m_today());
    const QList<VoucherHistoryEntry> entries = co_await store->load();
    ShareRequest request;
    request.files.append(ShareFile { voucherHistoryCsv(entries).toUtf8(), QStringLiteral("text/csv"), QString() });
    request.fileNames = QStringList { name };
    // A cancelled dialog ends here without a word; a failed write reaches the guard.
    QCoro::Task<void> saving = exportFile(*dialog, std::move(request));
    co_await std::move(saving);
}

// Asks before deleting, with the same two busy checks as toggle: one here before the dialog, and
// one in guard after it.
QCoro::Task<void> VoucherHistoryCard::clear()
{
    if (m_state.busy)
        co_return;
    const QPointer<VoucherHistoryCard> self(this);
    const AppLocalizations l10n = m_context.l10n();
    QCoro::Task<bool> asked = showConfirmAlert(this, l10n.historyClearTitle(), l10n.historyClearBody(),
        QStringLiteral("history-clear-confirm"), l10n.historyClear());
    const bool yes = co_await std::move(asked);
    if (!yes || !self)
        co_return;
    QCoro::Task<void> guarded = guard([this] { return clearAndReload(); });
    co_await std::move(guarded);
}

// A false result from clear means only part was deleted. The history is reloaded anyway, so the
// count shows what remains, and then the partial-deletion toast appears. load runs inside the same
// guard, so busy stays set until the reload ends. A failed reload sets the failure line and does
// not throw.
QCoro::Task<void> VoucherHistoryCard::clearAndReload()
{
    const QPointer<VoucherHistoryCard> self(this);
    const std::shared_ptr<VoucherHistoryStore> store = m_store;
    const bool complete = co_await store->clear();
    if (!self)
        co_return;
    co_await load();
    if (!complete && self)
        showToast(m_context.l10n().historyClearPartial());
}

// Short toast with text only, no title or variant.
void VoucherHistoryCard::showToast(const QString& text)
{
    m_context.toaster().show(Toast { text });
}
