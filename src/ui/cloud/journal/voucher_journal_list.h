#pragma once

#include "l10n/app_localizations.h"
#include "models/json_read.h"
#include "ui/widgets/keyed_items.h"

#include <QList>
#include <QListView>

class VoucherJournalDelegate;
class VoucherJournalModel;

// What a row of the list stands for.
enum class JournalRows {
    // A voucher, with its creation and revocation: the cloud journal's view.
    byVoucher,
    // One entry as it came, alone: the proxy journal's view, whose entries are its events.
    byEntry,
};

// A voucher journal as a painted list, the row touched last on top: one row per voucher, or one
// per entry.
class VoucherJournalList : public QListView, public KeyedItems {
    Q_OBJECT
public:
    explicit VoucherJournalList(QWidget* parent = nullptr, JournalRows rows = JournalRows::byVoucher);

    // Shows the journal's entries. The same list again (the sync engine republishes its one
    // list with every phase) keeps the rows and the scroll position; any other list resets them.
    void setEntries(const QList<Json>& entries, const AppLocalizations& l10n);
    VoucherJournalModel* journalModel() const { return m_model; }

    QStringList itemKeys() const override;
    std::optional<QRect> itemRect(const QString& key) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QPair<int, QRect>> rowsOnScreen() const;

    const JournalRows m_rows;
    VoucherJournalModel* m_model;
    VoucherJournalDelegate* m_delegate;
    QList<Json> m_entries;
    QString m_locale;
    bool m_shown = false;
};
