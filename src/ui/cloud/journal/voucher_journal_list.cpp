/*
 * Shows a voucher journal as a list view driven by the journal model and delegate, and reports the
 * visible rows by key. setEntries turns raw JSON entries into summaries, grouped per voucher or
 * one per entry, newest first, and skips the rebuild when handed the same shared list in the same
 * locale. Enter opens the current row's code field, just as the click triggers do.
 */
#include "ui/cloud/journal/voucher_journal_list.h"

#include "cloud/cloud_journal.h"
#include "ui/cloud/journal/voucher_journal_delegate.h"
#include "ui/cloud/journal/voucher_journal_model.h"
#include "ui/widgets/list_rows_on_screen.h"

#include <QKeyEvent>

#include <algorithm>

VoucherJournalList::VoucherJournalList(QWidget* parent, JournalRows rows)
    : QListView(parent)
    , m_rows(rows)
    , m_model(new VoucherJournalModel(this))
    , m_delegate(new VoucherJournalDelegate(m_model, this))
{
    setObjectName(QStringLiteral("cloud-journal-entries"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLayoutMode(QListView::Batched);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    // A selection is needed for a second click to open the code again; the delegate never shows it.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

void VoucherJournalList::setEntries(const QList<Json>& entries, const AppLocalizations& l10n)
{
    // Sameness is judged by shared data pointer and size, not by content. A copy of the same
    // implicitly shared list matches, while an equal list built anew rebuilds; a locale change
    // also rebuilds, so the lines are retranslated.
    const bool same = m_shown && entries.constData() == m_entries.constData() && entries.size() == m_entries.size()
        && l10n.localeCode() == m_locale;
    if (same)
        return;
    m_shown = true;
    m_entries = entries;
    m_locale = l10n.localeCode();
    QList<VoucherJournalSummary> summaries;
    if (m_rows == JournalRows::byVoucher) {
        summaries = summarizeVoucherJournal(entries);
        // Reversed so that the summary's last voucher becomes the top row.
        std::reverse(summaries.begin(), summaries.end());
    } else {
        summaries.reserve(entries.size());
        // byEntry wraps each entry alone, with no events, newest entry first.
        for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry)
            summaries.append(VoucherJournalSummary { *entry, {} });
    }
    m_model->setSummaries(std::move(summaries), l10n);
}

void VoucherJournalList::keyPressEvent(QKeyEvent* event)
{
    // Enter opens the current row's code field, as a click on the row does; Esc closes it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QModelIndex current = currentIndex();
    if (enter && current.isValid()) {
        event->accept();
        // edit() is called only outside the editing state, so Enter does not reopen a field that
        // is already open.
        if (state() != EditingState)
            edit(current);
        return;
    }
    QListView::keyPressEvent(event);
}

QList<QPair<int, QRect>> VoucherJournalList::rowsOnScreen() const
{
    return listRowsOnScreen(*this);
}

QStringList VoucherJournalList::itemKeys() const
{
    QStringList keys;
    for (const auto& [i, rect] : rowsOnScreen())
        keys.append(m_model->key(i));
    return keys;
}

// If several visible rows share a key, the last one found wins. The rectangle is clipped to the
// viewport, so a row that is partly scrolled out reports only its visible part.
std::optional<QRect> VoucherJournalList::itemRect(const QString& key) const
{
    std::optional<QRect> found;
    for (const auto& [i, rect] : rowsOnScreen()) {
        if (m_model->key(i) == key)
            found = rect.intersected(viewport()->rect());
    }
    return found;
}
