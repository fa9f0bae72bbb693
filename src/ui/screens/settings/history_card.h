#pragma once

#include "ui/widgets/kit_card.h"

#include <QCoroTask>
#include <QDate>

#include <functional>
#include <memory>
#include <optional>

class KitButton;
class KitLabel;
class SwitchRow;
class UiContext;
class VoucherHistoryStore;

// What the history card shows; the entries themselves are not kept.
struct VoucherHistoryCardState {
    bool enabled = false;
    std::optional<qsizetype> count;
    std::optional<QString> location;
    bool busy = false;
    bool failed = false;
};

// The encrypted voucher history: switching recording on (after a confirmation) and off, the
// number of entries and where they are kept, the CSV export through the save dialog, and the
// deletion (after a confirmation). One of switching, exporting and deleting runs at a time, and
// the controls wait meanwhile. Loads once when created, with the controls waiting too, and again
// after a deletion.
class VoucherHistoryCard : public KitCard {
    Q_OBJECT
public:
    using Today = std::function<QDate()>;

    // `today` gives the local date of the export's file name; none is the system's.
    explicit VoucherHistoryCard(UiContext& context, Today today = {}, QWidget* parent = nullptr);

    const VoucherHistoryCardState& cardState() const { return m_state; }

    // "voucher-history-2026-03-05.csv" for 5 March 2026.
    static QString exportFileName(const QDate& date);

private:
    void sync();
    QCoro::Task<void> load();
    // Runs the action unless another one runs; a failure of it shows as the card's failure line.
    QCoro::Task<void> guard(std::function<QCoro::Task<void>()> action);
    QCoro::Task<void> toggle(bool value);
    QCoro::Task<void> clear();
    // What runs under the guard.
    QCoro::Task<void> setRecording(bool value);
    QCoro::Task<void> exportCsv();
    QCoro::Task<void> clearAndReload();
    void showToast(const QString& text);

    UiContext& m_context;
    Today m_today;
    std::shared_ptr<VoucherHistoryStore> m_store;
    VoucherHistoryCardState m_state;
    SwitchRow* m_row;
    KitLabel* m_off;
    KitLabel* m_count;
    KitLabel* m_location;
    KitLabel* m_failed;
    KitButton* m_export;
    KitButton* m_clear;
};
