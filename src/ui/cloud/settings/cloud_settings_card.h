#pragma once

#include "ui/widgets/kit_card.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class CloudJoinButton;
class CloudJournalButton;
class CloudPrivacyStrip;
class CloudProfileStatus;
class CloudSectionTitle;
class CloudSyncController;
class KitButton;
class KitIcon;
class KitLabel;
class KitProgressBar;
class KitToast;
class PeriodicTimer;
class QLineEdit;
class QVBoxLayout;
class CloudRestoreButton;
class SwitchRow;
class UiContext;

// Where the user links the selected profile to the cloud service and manages the link: upload,
// automatic sync on this device, the engine's status, conflicts, sync now, pending journal
// entries, the journal, recovery and devices, and removing the link; also joining a shared profile
// and restoring owner access. One action runs at a time; its outcome shows in the result box and
// in a floating notice for 4 s. An action that ends after the card is gone changes nothing.
class CloudSettingsCard : public KitCard {
    Q_OBJECT
public:
    explicit CloudSettingsCard(UiContext& context, QWidget* parent = nullptr);
    ~CloudSettingsCard() override;

private:
    using Work = std::function<QCoro::Task<void>()>;
    struct RunOptions {
        std::optional<QString> progress = std::nullopt;
        std::optional<QString> success = std::nullopt;
        std::optional<QString> failure = std::nullopt;
        bool upload = false;
    };

    void sync();
    void start(Work work, RunOptions options, const char* what);
    QCoro::Task<void> run(Work work, RunOptions options);
    QCoro::Task<void> confirm(QString title, QString body, QString key, QString label, Work work, RunOptions options);
    void complete(const QString& message, bool failed);
    void hideNotice();
    void setNotice(const QString& text);

    void save();
    void refresh();
    void syncNow();
    void leave();
    void remove();

    UiContext& m_context;
    const std::shared_ptr<CloudSyncController> m_sync;
    bool m_running = false;
    bool m_failed = false;
    std::optional<QString> m_notice;
    QPointer<KitToast> m_toast;
    std::unique_ptr<PeriodicTimer> m_toastTimer;

    KitLabel* m_title;
    KitLabel* m_purpose;
    CloudPrivacyStrip* m_privacy;
    QWidget* m_result;
    KitLabel* m_status;
    KitProgressBar* m_progress;
    CloudProfileStatus* m_profile;
    KitLabel* m_profileId;
    QWidget* m_shared;
    KitLabel* m_sharedLabel;
    KitButton* m_refresh;
    QWidget* m_serverBox;
    KitLabel* m_serverLabel;
    QLineEdit* m_server;
    KitLabel* m_serverHint;
    KitButton* m_save;
    QWidget* m_syncSection;
    CloudSectionTitle* m_syncTitle;
    SwitchRow* m_logSync;
    KitIcon* m_syncIcon;
    KitLabel* m_syncStatus;
    KitButton* m_useRemote;
    KitButton* m_useLocal;
    KitButton* m_syncNow;
    KitButton* m_retryLogs;
    QVBoxLayout* m_journalSlot;
    CloudJournalButton* m_journal = nullptr;
    KitLabel* m_boundary;
    QWidget* m_devicesSection;
    CloudSectionTitle* m_devicesTitle;
    KitButton* m_recovery;
    KitButton* m_devices;
    KitLabel* m_revokeHint;
    QWidget* m_removeSection;
    CloudSectionTitle* m_removeTitle;
    KitButton* m_leave;
    KitButton* m_delete;
    KitLabel* m_deleteHint;
    KitLabel* m_desktopStorage;
    CloudJoinButton* m_join;
    CloudRestoreButton* m_restore;
};
