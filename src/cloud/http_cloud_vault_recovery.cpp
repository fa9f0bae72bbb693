// The vault's owner recovery: leaving a password-sealed copy of the owner's authority on the service,
// removing it, and becoming the owner again on a new device from the link and the password.

#include "cloud/cloud_exception.h"
#include "cloud/cloud_recovery.h"
#include "cloud/http_cloud_vault.h"

namespace {

QStringList recoverySegments(const QString& id)
{
    return { QStringLiteral("v1"), QStringLiteral("profiles"), id, QStringLiteral("recovery") };
}

} // namespace

QCoro::Task<> HttpCloudVault::configureRecovery(std::shared_ptr<const CloudProfileBinding> binding, QString password)
{
    auto self = shared_from_this();
    if (!binding->owner)
        throw CloudException(QStringLiteral("read_only"));
    // A later call, after a change of password, replaces the packet.
    const Json packet = co_await CloudRecoveryCrypto::seal(*binding, std::move(password));
    co_await request(binding->server, QByteArray("PUT"), recoverySegments(binding->id), binding->token, packet);
}

QCoro::Task<> HttpCloudVault::removeRecovery(std::shared_ptr<const CloudProfileBinding> binding)
{
    auto self = shared_from_this();
    if (!binding->owner)
        throw CloudException(QStringLiteral("read_only"));
    co_await request(binding->server, QByteArray("DELETE"), recoverySegments(binding->id), binding->token);
}

QCoro::Task<Profile> HttpCloudVault::recoverOwner(CloudRecoveryLink link, QString password)
{
    auto self = shared_from_this();
    const CloudRecoveryKeys keys = co_await CloudRecoveryCrypto::keys(link, password);
    // A wrong password shows here as the service's refusal of the bearer.
    const Json packet = co_await request(link.server, QByteArray("GET"), recoverySegments(link.id), keys.authKey);
    const CloudProfileBinding owner = co_await CloudRecoveryCrypto::open(link, password, packet, keys);
    const Profile profile = co_await refresh(std::make_shared<const CloudProfileBinding>(owner));
    if (packet["version"] == 1) {
        // Upgrade a first-version packet while the password is at hand; the recovery has succeeded
        // whether or not the upgrade does.
        try {
            co_await configureRecovery(profile.cloud, std::move(password));
        } catch (const std::exception&) {
        }
    }
    co_return profile;
}
