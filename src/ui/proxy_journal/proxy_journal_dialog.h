#pragma once

#include "models/json_read.h"
#include "ui/cloud/sharing/cloud_dialog.h"

#include <QCoroTask>
#include <QList>

#include <memory>
#include <optional>

class CloudDialogActions;
class KitLabel;
class KitProgressBar;
class ProxyJournalController;
class UiContext;
class VoucherJournalList;

// The voucher proxy's shared journal, one row per entry, the newest on top. With proxy sync on
// the rows are the proxy journal poller's, and a load asks it for a pass at once; with sync off a
// load reads the whole journal from the proxy, keeping its newest entries. It has no timer and
// works only while open: a load that outlives it stops and changes nothing.
class ProxyJournalDialog : public CloudDialog {
    Q_OBJECT
public:
    explicit ProxyJournalDialog(UiContext& ui, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool syncOn() const;
    void sync();
    void load();
    QCoro::Task<void> run();

    UiContext& m_ui;
    const std::shared_ptr<ProxyJournalController> m_journal;
    bool m_loading = true;
    std::optional<QString> m_errorText;
    QList<Json> m_entries;
    bool m_shownOnce = false;

    KitLabel* m_status;
    KitProgressBar* m_progress;
    VoucherJournalList* m_list;
    KitLabel* m_empty;
    CloudDialogActions* m_actions;
};

// Opens the proxy journal as a modal dialog over the window that `context` is in and completes
// once it is closed. The dialog belongs to the frame: `context` may go meanwhile.
QCoro::Task<void> showProxyJournal(QWidget* context);
