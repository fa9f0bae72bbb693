#pragma once

#include "cloud/cloud_access.h"
#include "cloud/cloud_recovery.h"
#include "models/cloud_profile_binding.h"
#include "models/json_read.h"
#include "models/profile.h"
#include "storage/key_value_store.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class JournalSubscription;

// The cloud sync service as the application controller and the proxy journal outbox use it. The
// vault owns the process's secure store and the SQLite store for encrypted cloud data, and shares
// both. Failures are CloudException.
class CloudVault {
public:
    virtual ~CloudVault() = default;

    // Uploads the profile's configuration with the settings to the service at server and returns
    // the profile with its new owner binding. Owner only ("read_only"); a binding or an interrupted
    // first upload of another server is "service_mismatch". permitted, when given, is asked before
    // each upload; false stops the save with "sync_disabled" before anything is sent.
    virtual QCoro::Task<Profile> save(
        Profile profile, Json settings, QString server, std::function<bool()> permitted = {})
        = 0;
    // The profile as the cloud holds it now: id "cloud-" + the cloud profile id, a new binding.
    virtual QCoro::Task<Profile> refresh(std::shared_ptr<const CloudProfileBinding> binding) = 0;
    // The service's current configuration revision; "stale_configuration" when it is below the
    // binding's or names another profile.
    virtual QCoro::Task<qint64> revision(std::shared_ptr<const CloudProfileBinding> binding) = 0;
    // Queues the events (JSON objects) for the binding's cloud journal on the vault's own chain and
    // completes with this record's outcome; an empty list only delivers what is queued.
    virtual QCoro::Task<> record(std::shared_ptr<const CloudProfileBinding> binding, QList<Json> entries) = 0;
    // The binding's whole voucher journal, deduplicated (no permission test).
    virtual QCoro::Task<QList<Json>> journal(std::shared_ptr<const CloudProfileBinding> binding) = 0;
    // The journal live: notes the scope and its generation now and gives the subscription unstarted.
    virtual std::shared_ptr<JournalSubscription> watchJournal(std::shared_ptr<const CloudProfileBinding> binding) = 0;
    // Completes at once: switches the scope's log sync and stops its running journal work.
    virtual QCoro::Task<> setLogSyncEnabled(std::shared_ptr<const CloudProfileBinding> binding, bool enabled) = 0;
    // Owner only ("read_only" otherwise): deletes the profile from the service, then forgets it.
    virtual QCoro::Task<> deleteProfile(Profile profile) = 0;
    // Drops every local cloud key of a linked profile; a profile without a binding is left alone.
    virtual QCoro::Task<> forget(Profile profile) = 0;
    // Drops the pending owner binding kept while a save of the profile is in progress.
    virtual QCoro::Task<> finishSave(Profile profile) = 0;

    // Shares. Owner only ("read_only" otherwise, before any request): makes a grant for one device
    // (singleDevice) or several, ending after validity (whole seconds) or never, and returns its
    // sharing code, which is stored nowhere on this device.
    virtual QCoro::Task<QString> grantAccess(std::shared_ptr<const CloudProfileBinding> binding, QString label,
        bool singleDevice, std::optional<std::chrono::milliseconds> validity)
        = 0;
    // Owner only: the profile's grants in the service's order, with the label and code of each note.
    virtual QCoro::Task<QList<CloudAccess>> accesses(std::shared_ptr<const CloudProfileBinding> binding) = 0;
    // Owner only: ends the grant of that hash.
    virtual QCoro::Task<> revokeAccess(std::shared_ptr<const CloudProfileBinding> binding, QString hash) = 0;
    // Joins the profile shared under the code at server and fetches it as a member profile
    // ("invalid_sharing_code" before any request). A join repeated before acknowledge claims with
    // the same receiver identity.
    virtual QCoro::Task<CloudJoin> join(QString server, QString code) = 0;
    // Ends a join once its profile is installed: uses up a one-time share and drops the receiver secret.
    virtual QCoro::Task<> acknowledge(CloudJoin join) = 0;

    // Owner recovery. Owner only ("read_only" otherwise): leaves a packet of the owner's authority,
    // sealed with keys derived from the password, on the service, replacing any earlier one.
    virtual QCoro::Task<> configureRecovery(std::shared_ptr<const CloudProfileBinding> binding, QString password) = 0;
    // Owner only: removes the packet from the service.
    virtual QCoro::Task<> removeRecovery(std::shared_ptr<const CloudProfileBinding> binding) = 0;
    // The owner profile ("cloud-" + cloud id) that the link's packet opens to with the password, as the
    // service holds it now; a first-version packet is upgraded on the way. The caller installs it.
    virtual QCoro::Task<Profile> recoverOwner(CloudRecoveryLink link, QString password) = 0;

    virtual std::shared_ptr<KeyValueStore> secureStore() const = 0;
    virtual std::shared_ptr<KeyValueStore> dataStore() const = 0;

    // The origin text of a typed service address: "https://" + host (+ ":" + port unless 443), or
    // "http://" for 127.0.0.1, localhost and ::1 only; no user, path, query or fragment. Anything
    // else is CloudException("invalid_service_url").
    static QString origin(const QString& text);
};

// The text that keys a binding's per-scope state in the vault and the sync engine: server + "/" + id.
QString cloudScope(const CloudProfileBinding& binding);
