// Listing, creating and revoking vouchers, and the reaction to their failures that the other
// operations on the connection share.

#include "state/app_controller.h"

#include "api/unifi_error.h"
#include "async/spawn.h"
#include "platform/review_prompt.h"

#include <QSet>

#include <algorithm>

namespace {

AppError policyRefusal()
{
    return AppError { UnifiErrorCode::proxyPolicy, QStringLiteral("Voucher outside the permitted configuration"),
        std::nullopt, std::nullopt, std::nullopt };
}

// A reply without codes cannot be shown; the fresh listing holds them.
bool withoutCodes(const QList<Voucher>& vouchers)
{
    return std::all_of(vouchers.cbegin(), vouchers.cend(), [](const Voucher& v) { return v.code.isEmpty(); });
}

QList<Voucher> withoutIds(const QList<Voucher>& vouchers, const QSet<QString>& ids)
{
    QList<Voucher> kept;
    for (const Voucher& voucher : vouchers) {
        if (!ids.contains(voucher.id))
            kept.append(voucher);
    }
    return kept;
}

std::optional<int> statusOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const UnifiException& e) {
        return e.statusCode();
    } catch (...) {
        return std::nullopt;
    }
}

// Its outcome is of no interest to the create that triggers it.
QCoro::Task<void> tellReviewPrompt(std::shared_ptr<ReviewPrompt> prompt, qint64 count)
{
    co_await prompt->onVouchersCreated(count);
}

} // namespace

QCoro::Task<void> AppController::loadVouchers()
{
    auto self = shared_from_this();
    if (!m_client || !m_state.selectedSite || !m_state.permitsReadVouchers())
        co_return;
    const std::shared_ptr<UnifiClient> client = m_client;
    const qint64 epoch = m_epoch;
    const Site site = *m_state.selectedSite;
    update([](AppState& s) {
        s.loadingVouchers = true;
        s.error = nullptr;
    });

    QList<Voucher> listed;
    std::exception_ptr failure;
    try {
        listed = co_await client->listVouchers(site.id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (staleOperation(epoch, client))
        co_return;
    if (failure) {
        update([](AppState& s) { s.loadingVouchers = false; });
        operationFailure(failure);
        co_return;
    }
    // Another site, or a refresh that withdrew the read scope, owns the list now.
    if (!m_state.selectedSite || m_state.selectedSite->id != site.id || !m_state.permitsReadVouchers())
        co_return;
    const QList<Voucher> ordered = sortedByNewest(listed);
    update([&](AppState& s) {
        s.loadingVouchers = false;
        s.allVouchers = ordered;
    });
    // Also an empty listing: the journals then deliver what they still hold queued.
    recordObserved(site, ordered);
}

QCoro::Task<std::optional<QList<Voucher>>> AppController::createVoucher(CreateVoucherRequest request)
{
    auto self = shared_from_this();
    if (!m_client || !m_state.selectedSite)
        co_return std::nullopt;
    if (!m_state.canCreateVouchers() || !m_state.permitsRequest(request)) {
        const auto error = std::make_shared<AppError>(policyRefusal());
        update([&](AppState& s) { s.error = error; });
        co_return std::nullopt;
    }
    const std::shared_ptr<UnifiClient> client = m_client;
    const qint64 epoch = m_epoch;
    const QString siteId = m_state.selectedSite->id;
    const std::optional<QString> revision
        = m_state.proxyConfiguration ? std::optional<QString>(m_state.proxyConfiguration->revision) : std::nullopt;
    const RecordingRoute route = recordingRoute();
    update([](AppState& s) {
        s.creating = true;
        s.error = nullptr;
    });

    QList<Voucher> result;
    // What the controller confirmed it created, with codes once the listing gave them.
    QList<Voucher> confirmed;
    std::exception_ptr failure;
    try {
        result = co_await client->createVoucher(siteId, request);
        confirmed = result;
        if (withoutCodes(result)) {
            const QList<Voucher> listing = co_await client->listVouchers(siteId);
            result = matchCreated(listing, request);
            confirmed = result;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Recorded whatever became of the screen meanwhile: the vouchers exist on the controller, and
    // an audit trail that misses them has lost them. Only showing them depends on staleness.
    recordHistory(VoucherHistoryAction::created, confirmed, route);
    if (staleOperation(epoch, client))
        co_return std::nullopt;
    if (failure) {
        update([](AppState& s) { s.creating = false; });
        operationFailure(failure);
        co_return std::nullopt;
    }

    const std::optional<QString> currentRevision
        = m_state.proxyConfiguration ? std::optional<QString>(m_state.proxyConfiguration->revision) : std::nullopt;
    const bool sameSite = m_state.selectedSite && m_state.selectedSite->id == siteId;
    if (currentRevision != revision || !sameSite) {
        // The vouchers exist on the controller, but under a policy or site no longer shown.
        update([](AppState& s) { s.creating = false; });
        co_return std::nullopt;
    }
    update([&](AppState& s) {
        s.creating = false;
        s.created = result;
    });
    if (m_deps.reviewPrompt)
        spawn(tellReviewPrompt(m_deps.reviewPrompt, result.size()), "the review prompt");
    co_return result;
}

QCoro::Task<bool> AppController::revokeVoucher(Voucher voucher)
{
    auto self = shared_from_this();
    if (!m_client || !m_state.selectedSite || !m_state.canRevokeVouchers())
        co_return false;
    const std::shared_ptr<UnifiClient> client = m_client;
    const qint64 epoch = m_epoch;
    const QString siteId = m_state.selectedSite->id;
    const RecordingRoute route = recordingRoute();

    std::exception_ptr failure;
    try {
        co_await client->deleteVoucher(siteId, voucher.id);
    } catch (...) {
        failure = std::current_exception();
    }
    // The deletion happened whatever the screen shows now.
    if (!failure)
        recordHistory(VoucherHistoryAction::revoked, { voucher }, route);
    if (staleOperation(epoch, client))
        co_return false;
    if (failure) {
        operationFailure(failure);
        co_return false;
    }
    if (!m_state.selectedSite || m_state.selectedSite->id != siteId)
        co_return false;
    const QSet<QString> ids { voucher.id };
    update([&](AppState& s) {
        s.allVouchers = withoutIds(s.allVouchers, ids);
        s.created = withoutIds(s.created, ids);
    });
    co_return true;
}

QCoro::Task<void> AppController::revokeVouchers(QList<Voucher> vouchers)
{
    auto self = shared_from_this();
    if (!m_client || !m_state.selectedSite || !m_state.canRevokeVouchers())
        co_return;
    const std::shared_ptr<UnifiClient> client = m_client;
    const qint64 epoch = m_epoch;
    const QString siteId = m_state.selectedSite->id;
    const RecordingRoute route = recordingRoute();
    QSet<QString> ids;
    for (const Voucher& voucher : std::as_const(vouchers))
        ids.insert(voucher.id);

    QList<Voucher> revoked;
    bool finished = true;
    std::exception_ptr failure;
    for (const Voucher& voucher : std::as_const(vouchers)) {
        // A refresh, a configuration error or a new connect may withdraw revoking between two deletions.
        if (staleOperation(epoch, client) || !m_state.permitsRevokeVouchers() || m_state.refreshingProxyConfiguration
            || m_state.proxyConfigurationError || m_state.connecting) {
            finished = false;
            break;
        }
        try {
            co_await client->deleteVoucher(siteId, voucher.id);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            break;
        revoked.append(voucher);
    }

    // Recorded before the staleness check and before the failure is handled (a 401 disconnects):
    // the deletions that did happen must not go unrecorded because the screen moved on.
    recordHistory(VoucherHistoryAction::revoked, revoked, route);
    if (staleOperation(epoch, client))
        co_return;
    if (failure) {
        operationFailure(failure);
        co_await loadVouchers();
        // The reload clears the error as it starts; the failed deletion must stay reported.
        if (!staleOperation(epoch, client) && !m_state.error) {
            const auto error = std::make_shared<AppError>(msg(failure));
            update([&](AppState& s) { s.error = error; });
        }
        co_return;
    }
    if (finished && m_state.selectedSite && m_state.selectedSite->id == siteId) {
        update([&](AppState& s) {
            s.allVouchers = withoutIds(s.allVouchers, ids);
            s.created = withoutIds(s.created, ids);
        });
    }
}

const AppState& AppController::clearCreated()
{
    update([](AppState& s) { s.created.clear(); });
    return m_state;
}

void AppController::operationFailure(std::exception_ptr failure)
{
    const std::optional<int> status = statusOf(failure);
    if ((m_state.proxyInfo || m_state.proxyConfiguration) && status == 401)
        disconnect();
    else if (m_state.proxyConfiguration && status == 403)
        spawn(refreshProxyConfiguration(), "refreshing the proxy configuration");
    const auto error = std::make_shared<AppError>(msg(failure));
    update([&](AppState& s) { s.error = error; });
}
