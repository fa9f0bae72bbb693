#pragma once

#include "api/certificate_pin.h"
#include "api/http_transport.h"
#include "api/unifi_error.h"
#include "models/create_voucher_request.h"
#include "models/json_read.h"
#include "models/proxy_configuration.h"
#include "models/proxy_info.h"
#include "models/proxy_journal_page.h"
#include "models/site.h"
#include "models/voucher.h"
#include "models/wifi_network.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

// The client of one UniFi Network controller or one voucher proxy: one address, one credential (the
// API key or the proxy's token), one certificate pin, one connection pool. Nothing survives between
// requests: no session, no cookie jar, no cache.
//
// Always held in a std::shared_ptr (create()): every operation keeps its client alive while it waits,
// because the application controller closes clients with operations still in flight. After close()
// those operations fail with ClientClosed.
//
// The operations are grouped by the API they speak, one source file each (integration API,
// console login); further groups are member operations in files of their own built on the shared
// request steps below.
class UnifiClient : public std::enable_shared_from_this<UnifiClient> {
public:
    // Without a transport the client makes its own QtHttpTransport (10 s connect time-out, certificates
    // the system does not trust go to the pin). A given transport is used unchanged. Construction does
    // not touch the network.
    static std::shared_ptr<UnifiClient> create(QString apiKey, QString host,
        std::shared_ptr<CertificatePin> pin = nullptr, std::shared_ptr<HttpTransport> transport = nullptr);

    UnifiClient(
        QString apiKey, QString host, std::shared_ptr<CertificatePin> pin, std::shared_ptr<HttpTransport> transport);
    UnifiClient(const UnifiClient&) = delete;
    UnifiClient& operator=(const UnifiClient&) = delete;

    const QString& apiKey() const { return m_apiKey; }
    // The integration API base: normalizeBase(host).
    const QUrl& base() const { return m_base; }
    // The normalised address itself: normalizeRoot(host).
    const QUrl& root() const { return m_root; }
    const std::shared_ptr<CertificatePin>& pin() const { return m_pin; }
    const std::shared_ptr<HttpTransport>& transport() const { return m_transport; }

    // Closes the transport, also one given at construction; requests in flight fail with ClientClosed.
    void close();
    bool isClosed() const { return m_closed; }

    // ---- Integration API (unifi_client_integration.cpp) ----

    // GET /sites; fails unless 2xx.
    QCoro::Task<void> verify();
    QCoro::Task<QList<Site>> listSites();
    // Pages of 1000 until a short page or 10000 vouchers.
    QCoro::Task<QList<Voucher>> listVouchers(QString siteId);
    // The vouchers the reply lists; may be empty.
    QCoro::Task<QList<Voucher>> createVoucher(QString siteId, CreateVoucherRequest request);
    QCoro::Task<void> deleteVoucher(QString siteId, QString voucherId);
    // The first of the known WLAN list paths that exists.
    QCoro::Task<QList<WifiNetwork>> listWifiNetworks(QString siteId);

    // ---- Console login for WiFi passwords (unifi_client_console.cpp) ----

    // With a user name (not blank) and a password (not empty): a fresh console login, the classic WLAN
    // configuration of the matching site, guest networks first. Otherwise listWifiNetworks(siteId).
    QCoro::Task<QList<WifiNetwork>> listGuestWifi(
        QString siteId, std::optional<QString> user = std::nullopt, std::optional<QString> password = std::nullopt);

    // The value of the "TOKEN" cookie in a Set-Cookie header text (several cookies may be joined).
    static std::optional<QString> tokenFromSetCookie(const std::optional<QByteArray>& header);
    // The "csrfToken" inside the session token's JSON Web Token payload.
    static std::optional<QString> csrfFromJwt(const QString& token);

    // ---- Voucher proxy (unifi_client_proxy.cpp) ----

    // GET /proxy/info straight through the transport; none for any failure, a non-2xx answer or a
    // reply that is not the proxy's.
    QCoro::Task<std::optional<ProxyInfo>> probeProxy();
    // GET /proxy/config within 10 s; none for 404. A time-out fails as unreachable, an unreadable or
    // unsupported document as proxyConfiguration (the reader's own message is not passed on).
    QCoro::Task<std::optional<ProxyConfiguration>> proxyConfiguration();
    // GET /proxy/journal?after=... within 10 s; a time-out fails with TimeoutFailure, a page that does
    // not answer the request with ProxyFormatError.
    QCoro::Task<ProxyJournalPage> proxyJournal(QString profileUuid, qint64 after, QString scope);
    // POST /proxy/journal {"entries": [...]} within 10 s; the reply body is not read.
    QCoro::Task<void> appendProxyJournal(QList<Json> entries, QString scope);

    // ---- Shared request steps ----

    // "X-API-KEY", "Accept: application/json", "Content-Type: application/json", in this order.
    HttpHeaders headers() const;
    // The integration base followed by path (which begins with "/" and holds encoded segments only).
    QUrl uri(const QString& path) const;
    // path (with its query) on the bare address: scheme, host and port of root, any typed path dropped.
    QUrl rootUri(const QString& path) const;
    // A request with the three headers of headers().
    HttpRequest apiRequest(QByteArray method, QUrl url, QByteArray body = {}) const;
    // Performs the request and returns the answer whatever its status; a connection failure becomes
    // connectionFailure(); every other failure passes unchanged.
    QCoro::Task<HttpResponse> send(HttpRequest request);
    // UnifiCertificateException once the pin recorded a mismatch, else the unreachable UnifiException.
    std::exception_ptr connectionFailure(const QString& message) const;

    // One value as one path segment, percent-encoded (ids and names come from server replies).
    static QString pathSegment(const QString& value);
    // Throws the UnifiException of errorMessage() unless the status is 2xx.
    static void ensureOk(const HttpResponse& response);
    // The body's non-null "message" (fromController), else the 401/403 or HTTP status text. Never throws.
    static std::pair<QString, UnifiErrorCode> errorMessage(const HttpResponse& response);
    // ensureOk, then the JSON objects of the reply's list; a blank body gives none.
    static QList<Json> decodeList(const HttpResponse& response);
    // "data" if a list, else "vouchers" if a list, else the first list in key order; nullptr when none.
    static const Json* listField(const Json& object);
    // The body as JSON; JsonFormatError when it is not.
    static Json parseBody(const QByteArray& body);

private:
    struct ClassicToken {
        QString token;
        std::optional<QString> csrf;
    };
    HttpHeaders classicHeaders(const ClassicToken& session) const;
    QCoro::Task<ClassicToken> classicLogin(QString user, QString password);
    QCoro::Task<QString> classicSiteName(ClassicToken session, QString siteId);
    QCoro::Task<QList<WifiNetwork>> classicWlanConf(ClassicToken session, QString siteName);

    QString m_apiKey;
    QUrl m_base;
    QUrl m_root;
    std::shared_ptr<CertificatePin> m_pin;
    std::shared_ptr<HttpTransport> m_transport;
    bool m_closed = false;
};
