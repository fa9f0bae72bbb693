#pragma once

#include "async/operation_chain.h"
#include "cloud/cloud_http.h"
#include "cloud/cloud_journal.h"
#include "cloud/cloud_vault.h"
#include "platform/file_lock.h"

#include <QHash>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The vault over the cloud sync service. It owns its HTTP client and its two stores for the life
// of the application; create() does no file or network work. Every call to the service goes
// through request(), which turns the binding's server into an origin and its segments into a path.
//
// The profile operations are in http_cloud_vault_profiles.cpp, the voucher journal in
// http_cloud_vault_journal.cpp, the shares and grants in http_cloud_vault_shares.cpp, owner recovery in
// http_cloud_vault_recovery.cpp.
class HttpCloudVault : public CloudVault, public std::enable_shared_from_this<HttpCloudVault> {
public:
    struct Options {
        // From sending the journal stream's request to its headers.
        std::chrono::milliseconds streamHeaderLimit { 10000 };
        // The longest quiet time of an open journal stream. The service sends a keep-alive comment
        // at least this often, so a silent connection is a dead one.
        std::chrono::milliseconds streamIdleLimit { 60000 };
        // The lock file that every process sharing the data store takes around each change of a
        // journal outbox; none where no other process sees the store.
        std::function<QCoro::Task<QString>()> outboxLockPath;
    };
    // How long a record waits for another instance that holds the outbox (it sends one event at a
    // time under the lock, each within the client's limit).
    static constexpr std::chrono::seconds outboxLockPatience { 120 };

    static std::shared_ptr<HttpCloudVault> create(std::shared_ptr<CloudHttp> client,
        std::shared_ptr<KeyValueStore> secureStore, std::shared_ptr<KeyValueStore> dataStore);
    static std::shared_ptr<HttpCloudVault> create(std::shared_ptr<CloudHttp> client,
        std::shared_ptr<KeyValueStore> secureStore, std::shared_ptr<KeyValueStore> dataStore, Options options);

    QCoro::Task<Profile> save(
        Profile profile, Json settings, QString server, std::function<bool()> permitted = {}) override;
    QCoro::Task<Profile> refresh(std::shared_ptr<const CloudProfileBinding> binding) override;
    QCoro::Task<qint64> revision(std::shared_ptr<const CloudProfileBinding> binding) override;
    QCoro::Task<> record(std::shared_ptr<const CloudProfileBinding> binding, QList<Json> entries) override;
    QCoro::Task<QList<Json>> journal(std::shared_ptr<const CloudProfileBinding> binding) override;
    std::shared_ptr<JournalSubscription> watchJournal(std::shared_ptr<const CloudProfileBinding> binding) override;
    QCoro::Task<> setLogSyncEnabled(std::shared_ptr<const CloudProfileBinding> binding, bool enabled) override;
    QCoro::Task<> deleteProfile(Profile profile) override;
    QCoro::Task<> forget(Profile profile) override;
    QCoro::Task<> finishSave(Profile profile) override;
    QCoro::Task<QString> grantAccess(std::shared_ptr<const CloudProfileBinding> binding, QString label,
        bool singleDevice, std::optional<std::chrono::milliseconds> validity) override;
    QCoro::Task<QList<CloudAccess>> accesses(std::shared_ptr<const CloudProfileBinding> binding) override;
    QCoro::Task<> revokeAccess(std::shared_ptr<const CloudProfileBinding> binding, QString hash) override;
    QCoro::Task<CloudJoin> join(QString server, QString code) override;
    QCoro::Task<> acknowledge(CloudJoin join) override;
    QCoro::Task<> configureRecovery(std::shared_ptr<const CloudProfileBinding> binding, QString password) override;
    QCoro::Task<> removeRecovery(std::shared_ptr<const CloudProfileBinding> binding) override;
    QCoro::Task<Profile> recoverOwner(CloudRecoveryLink link, QString password) override;

    std::shared_ptr<KeyValueStore> secureStore() const override { return m_secureStore; }
    std::shared_ptr<KeyValueStore> dataStore() const override { return m_dataStore; }

    // The scope's log-sync switch (absent means on) and its generation, which every switch raises.
    bool logSyncEnabled(const QString& scope) const { return m_logSync.value(scope, true); }
    qint64 generation(const QString& scope) const { return m_generations.value(scope, 0); }

    // Closes the HTTP client: calls in flight end with ClientClosed, later ones fail at once. The
    // journal subscriptions still running are cancelled.
    void close();
    const std::shared_ptr<CloudHttp>& client() const { return m_client; }

protected:
    HttpCloudVault(std::shared_ptr<CloudHttp> client, std::shared_ptr<KeyValueStore> secureStore,
        std::shared_ptr<KeyValueStore> dataStore);

    // One exchange with the service at server (any text origin() accepts) and the path of the
    // segments; after becomes the query "after=<n>". Failures as CloudHttp's, plus
    // "invalid_service_url" and the path's ArgumentError, both before anything is sent.
    QCoro::Task<Json> request(QString server, QByteArray method, QStringList segments, QString token,
        std::optional<Json> body = std::nullopt, std::optional<qint64> after = std::nullopt);
    // GET /v1/info without a token: "invalid_service_info" unless it is this service's first API
    // version, then "registration_closed" unless new profiles may register.
    QCoro::Task<> checkService(QString origin);

    // One page of the journal after the sequence `after`, validated and opened; its events are noted
    // in the scope's index. seen holds the event ids of this read so far and gets the page's.
    struct JournalPage {
        qint64 cursor = 0;
        QList<Json> entries;
    };
    QCoro::Task<JournalPage> journalPage(std::shared_ptr<const CloudProfileBinding> binding, qint64 after,
        QString journalKey, std::shared_ptr<QSet<QString>> seen);

private:
    // The configuration sealed for that revision and its snapshot written, then the permission asked
    // again: a save stopped here has sent nothing.
    QCoro::Task<Json> sealForUpload(CloudProfileBinding binding, Json plaintext, std::function<bool()> permitted);
    QCoro::Task<> writePending(QString profileId, CloudProfileBinding binding);
    QCoro::Task<> writeSnapshot(QString id, qint64 revision, Json envelope);

    std::shared_ptr<CloudHttp> m_client;
    std::shared_ptr<KeyValueStore> m_secureStore;
    std::shared_ptr<KeyValueStore> m_dataStore;
    // Journal uploads, one after the other.
    OperationChain m_chain;
    // Per cloud scope: the log-sync switch, and a generation that every switch raises so that work
    // begun under an earlier setting can tell it is stale (absent means 0).
    QHash<QString, bool> m_logSync;
    QHash<QString, qint64> m_generations;

    // The journal, in http_cloud_vault_journal.cpp.
    std::shared_ptr<JournalIndex> journalIndex(const QString& scope);
    // Journal work noted the scope and generation when it began; it may go on while this holds.
    bool journalPermitted(const CloudProfileBinding& binding, const QString& scope, qint64 generation) const;
    // The outbox lock when the options name one, nullptr otherwise.
    QCoro::Task<std::unique_ptr<platform::FileLock>> lockOutbox();
    QCoro::Task<> followJournal(std::shared_ptr<const CloudProfileBinding> binding, QString scope, qint64 generation,
        std::shared_ptr<JournalSubscription> subscription);
    // Per scope, what this device knows of the journal on the service; forget drops it.
    QHash<QString, std::shared_ptr<JournalIndex>> m_journals;
    // Per scope, raised by forget before anything else: a record task that began under an earlier
    // value ends before its next outbox write, so the outbox of a profile left or deleted stays gone.
    QHash<QString, qint64> m_forgotten;
    Options m_options;
    // The journal subscriptions this vault started, cancelled by close().
    QList<std::weak_ptr<JournalSubscription>> m_subscriptions;
};
