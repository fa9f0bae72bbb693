// The controller's integration API: sites, hotspot vouchers and WiFi lists.

#include "api/unifi_client.h"

#include "models/create_voucher_request.h"
#include "models/site.h"
#include "models/voucher.h"
#include "models/wifi_network.h"

#include <QStringList>

namespace {

// Vouchers are fetched 1000 per request. Fetching stops once 10000 have been collected, even if
// the controller holds more.
constexpr int kVoucherPageSize = 1000;
constexpr int kVoucherListLimit = 10000;

// The site-relative WiFi paths tried in this order. The first one that does not answer 404 is
// used.
const char16_t* const kWifiCandidates[] = {
    u"wifi/broadcasts",
    u"wlans",
    u"wifi",
    u"networks",
    u"wifi/networks",
    u"wlan-configs",
};

QString sitePath(const QString& siteId)
{
    return QStringLiteral("/sites/") + UnifiClient::pathSegment(siteId);
}

} // namespace

// Any successful answer to the site listing counts as verified. Its body is not read.
QCoro::Task<void> UnifiClient::verify()
{
    auto self = shared_from_this();
    const HttpResponse response = co_await send(apiRequest("GET", uri(QStringLiteral("/sites"))));
    ensureOk(response);
}

QCoro::Task<QList<Site>> UnifiClient::listSites()
{
    auto self = shared_from_this();
    const HttpResponse response = co_await send(apiRequest("GET", uri(QStringLiteral("/sites"))));
    QList<Site> sites;
    for (const Json& object : decodeList(response))
        sites.append(Site::fromJson(object));
    co_return sites;
}

// Pages through the vouchers until a short page arrives or the cap is reached. For 2500 vouchers,
// the pages are read at offsets 0, 1000 and 2000, and the last one returns 500, so the loop stops.
QCoro::Task<QList<Voucher>> UnifiClient::listVouchers(QString siteId)
{
    auto self = shared_from_this();
    const QString path = sitePath(siteId) + QStringLiteral("/hotspot/vouchers");
    QList<Voucher> vouchers;
    qsizetype offset = 0;
    for (;;) {
        const QString page = path + QStringLiteral("?limit=%1&offset=%2").arg(kVoucherPageSize).arg(offset);
        const HttpResponse response = co_await send(apiRequest("GET", uri(page)));
        const QList<Json> objects = decodeList(response);
        for (const Json& object : objects)
            vouchers.append(Voucher::fromJson(object));
        if (objects.size() < kVoucherPageSize || vouchers.size() >= kVoucherListLimit)
            break;
        // The offset advances by the number actually received, not by the page size.
        offset += objects.size();
    }
    co_return vouchers;
}

QCoro::Task<QList<Voucher>> UnifiClient::createVoucher(QString siteId, CreateVoucherRequest request)
{
    auto self = shared_from_this();
    const std::string body = request.toJson().dump();
    const HttpResponse response = co_await send(apiRequest("POST",
        uri(sitePath(siteId) + QStringLiteral("/hotspot/vouchers")), QByteArray(body.data(), qsizetype(body.size()))));
    QList<Voucher> vouchers;
    for (const Json& object : decodeList(response))
        vouchers.append(Voucher::fromJson(object));
    co_return vouchers;
}

QCoro::Task<void> UnifiClient::deleteVoucher(QString siteId, QString voucherId)
{
    auto self = shared_from_this();
    const HttpResponse response = co_await send(
        apiRequest("DELETE", uri(sitePath(siteId) + QStringLiteral("/hotspot/vouchers/") + pathSegment(voucherId))));
    ensureOk(response);
}

// Probes each candidate path in turn. A 404 is recorded as "name→404" and the next path is tried.
// Any other answer is decoded and returned, so the search ends at the first path that is not 404.
QCoro::Task<QList<WifiNetwork>> UnifiClient::listWifiNetworks(QString siteId)
{
    auto self = shared_from_this();
    QStringList tried;
    for (const char16_t* candidate : kWifiCandidates) {
        const QString name = QString::fromUtf16(candidate);
        const HttpResponse response = co_await send(apiRequest("GET", uri(sitePath(siteId) + u'/' + name)));
        if (response.status == 404) {
            tried.append(name + QStringLiteral("→404"));
            continue;
        }
        QList<WifiNetwork> networks;
        for (const Json& object : decodeList(response))
            networks.append(WifiNetwork::fromJson(object));
        co_return networks;
    }
    const QString joined = tried.join(QStringLiteral(", "));
    // Reached only when every candidate answered 404. The joined list goes into both the message
    // and the detail.
    throw UnifiException(QStringLiteral("No WiFi list endpoint on this controller (tried: ") + joined + u')',
        UnifiErrorCode::noWifiEndpoint, std::nullopt, joined);
}
