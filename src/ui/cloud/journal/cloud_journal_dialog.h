#pragma once

#include "models/cloud_profile_binding.h"
#include "models/json_read.h"
#include "ui/cloud/sharing/cloud_dialog.h"

#include <QCoroTask>
#include <QList>

#include <exception>
#include <memory>
#include <optional>

class AppLifecycle;
class CloudDialogActions;
class CloudSyncController;
class CloudVault;
class JournalSubscription;
class KitLabel;
class KitProgressBar;
class PeriodicTimer;
class SwitchRow;
class UiContext;
class VoucherJournalList;

// The shared voucher journal of one cloud binding. While the binding's log sync is on and the
// sync engine follows its scope, the rows are the engine's; with log sync on and no engine the
// dialog follows the journal stream itself and retries after 2 s, doubling up to 30 s; with log
// sync off it reads the journal once per refresh. It stops its own work while the application
// is in the background. Every read captures a generation, and a read that a newer start, a
// pause or the closing overtook changes nothing.
class CloudJournalDialog : public CloudDialog {
    Q_OBJECT
public:
    CloudJournalDialog(UiContext& ui, std::shared_ptr<const CloudProfileBinding> binding, QWidget* parent = nullptr);
    ~CloudJournalDialog() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The selected profile's binding when it is the same cloud profile, else the dialog's own.
    std::shared_ptr<const CloudProfileBinding> effectiveBinding() const;
    bool isSelectedProfiles() const;
    bool isLive() const;

    void sync();
    void appStateChanged();
    void lifecycleChanged(int state);

    void start();
    QCoro::Task<void> run();
    void failed(std::exception_ptr failure, quint64 generation);
    void pause();
    void dropWork();
    QCoro::Task<void> setLogSync(bool enabled);

    UiContext& m_ui;
    const std::shared_ptr<const CloudProfileBinding> m_binding;
    const std::shared_ptr<CloudSyncController> m_sync;
    const std::shared_ptr<CloudVault> m_vault;
    const std::shared_ptr<AppLifecycle> m_lifecycle;
    const bool m_engineEnabled;

    quint64 m_generation = 0;
    int m_backOffSeconds = 2;
    std::optional<quint64> m_lastFailedGeneration;
    bool m_loading = true;
    bool m_failed = false;
    bool m_denied = false;
    bool m_busy = false;
    QList<Json> m_entries;
    std::optional<QString> m_errorText;
    std::shared_ptr<JournalSubscription> m_subscription;
    std::unique_ptr<PeriodicTimer> m_retry;
    std::optional<bool> m_selectedSyncLogs;
    bool m_shownOnce = false;

    SwitchRow* m_switch;
    KitLabel* m_status;
    KitProgressBar* m_progress;
    VoucherJournalList* m_list;
    KitLabel* m_empty;
    KitLabel* m_metadata;
    CloudDialogActions* m_actions;
};

// Opens the journal of the binding as a modal dialog over the window that `context` is in and
// completes once it is closed. The dialog belongs to the frame: `context` may go meanwhile.
QCoro::Task<void> showCloudJournal(QWidget* context, std::shared_ptr<const CloudProfileBinding> binding);
