// How long a listing of 10,000 vouchers takes, next to what fetching and parsing the same pages
// costs at the least. One run serves the pages from a loopback TLS server in this process and
// prints the median of each figure over the rounds, the ratios and the peak memory.
//
//   voucher_listing [--rounds N]

#include "bench_figures.h"
#include "voucher_pages.h"

#include "api/client_factory.h"
#include "api/controller_url.h"
#include "api/function_transport.h"
#include "api/unifi_client.h"
#include "platform/local_time_zone.h"
#include "state/app_controller.h"
#include "state/app_lifecycle.h"
#include "storage/secure_profile_store.h"
#include "storage/secure_settings_store.h"
#include "support/fake_environment.h"
#include "support/fake_http_server.h"
#include "support/fake_key_value_store.h"
#include "support/fake_voucher_history_store.h"
#include "support/run_task.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using bench::median;
using bench::millisSince;
using bench::peakMemoryKiB;

namespace {

// With a page size of 1,000, the listing spans 10 pages.
constexpr int kVouchers = 10000;
constexpr int kPageSize = 1000;
const QString kApiKey = QStringLiteral("bench-api-key");

using Clock = QElapsedTimer;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "voucher_listing: %s\n", what);
    std::exit(1);
}

// For offset 3000 this gives the site's hotspot vouchers path with limit=1000&offset=3000. The
// site id goes through UnifiClient::pathSegment first.
QString pagePath(const QString& siteId, int offset)
{
    return QStringLiteral("/sites/") + UnifiClient::pathSegment(siteId)
        + QStringLiteral("/hotspot/vouchers?limit=%1&offset=%2").arg(kPageSize).arg(offset);
}

// The page a listing request asks for by its offset; past the end an empty page.
QByteArray pageFor(const QList<QByteArray>& pages, const QUrlQuery& query)
{
    // The index is offset / 1000, so offset 3000 serves pages[3]. Offset 10000 gives index 10,
    // past the ten pages, and gets the empty page. A missing offset parses as 0 and serves the
    // first page.
    const int index = query.queryItemValue(QStringLiteral("offset")).toInt() / kPageSize;
    return index < pages.size() ? pages[index] : QByteArray(R"({"data":[]})");
}

// 1: the same requests through a bare manager, each body read, nothing parsed.
QCoro::Task<QList<QByteArray>> bareFetch(QNetworkAccessManager* manager, QString base, QString siteId)
{
    QList<QByteArray> bodies;
    for (int offset = 0; offset < kVouchers; offset += kPageSize) {
        QNetworkRequest request(QUrl(base + pagePath(siteId, offset)));
        request.setRawHeader("X-API-KEY", kApiKey.toUtf8());
        request.setRawHeader("Accept", "application/json");
        QNetworkReply* reply = manager->get(request);
        co_await qCoro(reply).waitForFinished();
        bodies.append(reply->readAll());
        // deleteLater rather than delete, because the reply still belongs to the manager's event
        // handling when the await returns.
        reply->deleteLater();
    }
    co_return bodies;
}

std::unique_ptr<QNetworkAccessManager> bareManager()
{
    auto manager = std::make_unique<QNetworkAccessManager>();
    // The server's certificate is self-signed.
    QObject::connect(manager.get(), &QNetworkAccessManager::sslErrors, manager.get(),
        [](QNetworkReply* reply, const QList<QSslError>& errors) { reply->ignoreSslErrors(errors); });
    return manager;
}

// Serves the stored pages with status 200 without any network, picking the page by the request's
// offset just as the server does. pages is passed as a pointer so the transport's lambda copies
// only the pointer.
QCoro::Task<HttpResponse> replay(const QList<QByteArray>* pages, HttpRequest request)
{
    HttpResponse response;
    response.status = 200;
    response.headers = { { "Content-Type", "application/json" } };
    response.body = pageFor(*pages, QUrlQuery(request.url));
    co_return response;
}

// Sums the bodies' byte counts. It is used to check that a fetch lost no bytes and to print the
// listing's size.
qsizetype totalSize(const QList<QByteArray>& pages)
{
    qsizetype size = 0;
    for (const QByteArray& page : pages)
        size += page.size();
    return size;
}

void checkListing(const QList<Voucher>& vouchers)
{
    if (vouchers.size() != kVouchers)
        fail("the listing does not hold every voucher");
}

// The application controller as the product sets it up, over in-memory stores, with recording and
// the journals as a new profile has them.
std::shared_ptr<AppController> benchController()
{
    AppDependencies dependencies;
    dependencies.clientFactory = defaultClientFactory();
    dependencies.profileStore
        = std::make_shared<SecureProfileStore>(std::make_shared<testsupport::FakeKeyValueStore>());
    dependencies.settingsStore
        = std::make_shared<SecureSettingsStore>(std::make_shared<testsupport::FakeKeyValueStore>());
    dependencies.historyStore = std::make_shared<testsupport::FakeVoucherHistoryStore>();
    dependencies.lifecycle = std::make_shared<AppLifecycle>();
    dependencies.environment = std::make_shared<testsupport::FakeEnvironment>();
    return AppController::create(std::move(dependencies));
}

// One list per figure, one value appended each round. listConnections is instead overwritten, so
// it holds the last round's count.
struct Figures {
    QList<double> fetch;
    QList<double> fetchReused;
    QList<double> parse;
    QList<double> list;
    QList<double> decode;
    QList<double> localTimes;
    QList<double> load;
    int listConnections = 0;
};

// Runs the five measurements against one TLS server and one connected controller. setUp must run
// once before any round.
class Bench {
public:
    explicit Bench(QList<QByteArray> pages)
        : m_pages(std::move(pages))
    {
        // Routes by path suffix: voucher listings get the page for their offset, /sites gets the
        // sites body, and anything else gets 404.
        m_server.setHandler([this](const testsupport::RecordedRequest& request) {
            const QByteArray path = request.path();
            if (path.endsWith("/hotspot/vouchers"))
                return testsupport::ScriptedReply::json(200, pageFor(m_pages, request.query()));
            if (path.endsWith("/sites"))
                return testsupport::ScriptedReply::json(200, bench::sitesBody());
            return testsupport::ScriptedReply::json(404, R"({"error":"not found"})");
        });
        if (!m_server.listen())
            fail("cannot listen on 127.0.0.1");
        m_host = m_server.url();
        m_base = urlText(normalizeBase(m_host));
        // The site id is the first entry of the same sites body the server returns, so the bare
        // requests name the site the controller will select.
        m_siteId = QString::fromStdString(Json::parse(bench::sitesBody().toStdString())["data"][0]["id"]);
    }

    void setUp()
    {
        // The reused manager makes one full fetch here. Later fetches through it then find a
        // connection already open, which is what figure 1r measures.
        m_reused = bareManager();
        testsupport::runTask(bareFetch(m_reused.get(), m_base, m_siteId));
        m_app = benchController();
        // The handler is connected before connect runs, so no state change of the load goes
        // unseen.
        QObject::connect(m_app.get(), &AppController::stateChanged, m_app.get(), [this] { onStateChanged(); });
        testsupport::runTask(m_app->connect(m_host, kApiKey, false, QStringLiteral("Bench")));
        if (m_app->state().screen != AppScreen::home || !m_app->state().selectedSite)
            fail("the controller did not connect");
    }

    // One measured pass over all figures. The warm-up pass writes into a Figures that is thrown
    // away.
    void round(Figures& figures)
    {
        m_server.clearRequests();
        Clock clock;

        {
            // A fresh manager each round, so figure 1 includes opening a new connection. The
            // manager is destroyed at the end of the block.
            auto manager = bareManager();
            clock.start();
            const QList<QByteArray> bodies = testsupport::runTask(bareFetch(manager.get(), m_base, m_siteId));
            figures.fetch.append(millisSince(clock));
            if (totalSize(bodies) != totalSize(m_pages))
                fail("the bare fetch lost bytes");
        }

        clock.start();
        testsupport::runTask(bareFetch(m_reused.get(), m_base, m_siteId));
        figures.fetchReused.append(millisSince(clock));

        clock.start();
        std::size_t parsed = 0;
        for (const QByteArray& page : std::as_const(m_pages))
            parsed += Json::parse(page.cbegin(), page.cend())["data"].size();
        figures.parse.append(millisSince(clock));
        if (parsed != std::size_t(kVouchers))
            fail("the parse lost vouchers");

        {
            const auto client = UnifiClient::create(kApiKey, m_host);
            // The difference in accepted connections shows how many connections the client opened
            // for the ten pages.
            const int connectionsBefore = m_server.connectionsAccepted();
            clock.start();
            const QList<Voucher> vouchers = testsupport::runTask(client->listVouchers(m_siteId));
            figures.list.append(millisSince(clock));
            figures.listConnections = m_server.connectionsAccepted() - connectionsBefore;
            client->close();
            checkListing(vouchers);
        }

        // What the decoding cannot do without: each time of the listing made a local QDateTime.
        clock.start();
        qint64 hours = 0;
        // m_dates comes from the previous round's decode. In the warm-up round it is 0, so this
        // loop does nothing there, and that figure is discarded. Each step converts a fixed epoch
        // value plus i hours.
        for (qint64 i = 0; i < m_dates; ++i)
            hours += QDateTime::fromMSecsSinceEpoch(1767225600000 + i * 3600 * 1000).time().hour();
        figures.localTimes.append(millisSince(clock));
        // The sum has no other use; this check is its only reader.
        if (hours < 0)
            fail("a local time out of range");

        {
            const QList<QByteArray>* pages = &m_pages;
            // Figure 4 runs the client over the replaying transport, so it measures decoding
            // without any network.
            auto transport = std::make_shared<FunctionTransport>(
                [pages](HttpRequest request) { return replay(pages, std::move(request)); });
            const auto client = UnifiClient::create(kApiKey, m_host, nullptr, transport);
            clock.start();
            const QList<Voucher> vouchers = testsupport::runTask(client->listVouchers(m_siteId));
            figures.decode.append(millisSince(clock));
            checkListing(vouchers);
            m_dates = 0;
            for (const Voucher& voucher : vouchers)
                m_dates += voucher.createdAt.has_value() + voucher.expiresAt.has_value();
        }

        // The figure for 5 is the time until the state first holds the whole listing, set by
        // onStateChanged. It is not the time until loadVouchers returns. m_loading still being
        // true afterwards means that moment never came.
        m_shown = -1;
        m_loadClock.start();
        m_loading = true;
        testsupport::runTask(m_app->loadVouchers());
        if (m_loading || m_app->state().error)
            fail("the controller did not show the listing");
        figures.load.append(m_shown);
    }

private:
    // The moment the state first holds the whole listing, sorted.
    void onStateChanged()
    {
        const AppState& state = m_app->state();
        // Ignores every change outside a load, during loading, or with fewer than 10,000 vouchers.
        // Only the first full state of each load is recorded, because m_loading is then cleared.
        if (!m_loading || state.loadingVouchers || state.allVouchers.size() != kVouchers)
            return;
        m_shown = millisSince(m_loadClock);
        m_loading = false;
        const QList<Voucher>& shown = state.allVouchers;
        // With this comparator is_sorted accepts only non-increasing creation times: newest first,
        // with equal times allowed.
        if (!std::is_sorted(shown.cbegin(), shown.cend(),
                [](const Voucher& a, const Voucher& b) { return *a.createdAt > *b.createdAt; }))
            fail("the listing is not sorted");
    }

    QList<QByteArray> m_pages;
    testsupport::FakeTlsServer m_server;
    QString m_host;
    QString m_base;
    QString m_siteId;
    std::unique_ptr<QNetworkAccessManager> m_reused;
    std::shared_ptr<AppController> m_app;
    Clock m_loadClock;
    // True from the start of a timed load until the state first holds the whole listing.
    bool m_loading = false;
    double m_shown = -1;
    // How many dates the last decoded listing held. The next round makes this many local-time
    // conversions.
    qint64 m_dates = 0;
};

void print(const Figures& f, int rounds, qsizetype bytes)
{
    const double fetch = median(f.fetch);
    const double fetchReused = median(f.fetchReused);
    const double parse = median(f.parse);
    const double list = median(f.list);
    const double decode = median(f.decode);
    const double localTimes = median(f.localTimes);
    // These are medians from bench::median, which averages the two middle values for an even
    // count. With the default 7 rounds, each figure is the fourth smallest.
    const double load = median(f.load);
    std::printf("voucher listing: %d vouchers in %d pages, %.2f MB, median of %d round(s)\n", kVouchers,
        kVouchers / kPageSize, double(bytes) / 1e6, rounds);
    std::printf("  1  bare fetch, new connection           %8.1f ms\n", fetch);
    std::printf("  1r bare fetch, reused connection        %8.1f ms\n", fetchReused);
    std::printf("  2  ordered_json parse                   %8.1f ms\n", parse);
    std::printf("  3  UnifiClient::listVouchers, new client %7.1f ms\n", list);
    std::printf("     (%d connection(s) for the %d pages)\n", f.listConnections, kVouchers / kPageSize);
    std::printf("  4  client decoding alone                %8.1f ms\n", decode);
    std::printf("  4t of which local-time conversions      %8.1f ms  (one per date, QDateTime::fromMSecsSinceEpoch)\n",
        localTimes);
    std::printf("  5  AppController::loadVouchers          %8.1f ms  (connected, reused connection)\n", load);
    // Each ratio compares a stage with the least it must cost. For example, the full listing is
    // set against a bare fetch on a new connection plus the parse.
    std::printf("  3 / (1 + 2)   %5.2f   target <= 1.3\n", list / (fetch + parse));
    std::printf("  4 / 2         %5.2f   target <= 1.5\n", decode / parse);
    std::printf(
        "  (4 - 4t) / 2  %5.2f   the decoding beside the local times it must make\n", (decode - localTimes) / parse);
    std::printf("  5 / (1r + 2)  %5.2f   target <= 1.5\n", load / (fetchReused + parse));
    std::printf("  peak memory   %.1f MB\n", double(peakMemoryKiB()) / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    // As the app's entry point does, before any time is converted.
    platform::pinLocalTimeZone();
    QCoreApplication application(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption roundsOption(
        QStringLiteral("rounds"), QStringLiteral("Measured rounds (after one warm-up)."), QStringLiteral("n"), "7");
    options.addOption(roundsOption);
    options.process(application);
    // A value below 1, or one that does not parse, becomes 1.
    const int rounds = std::max(1, options.value(roundsOption).toInt());

    const QList<QByteArray> pages = bench::voucherPages(kVouchers, kPageSize);
    Bench bench(pages);
    bench.setUp();
    // The warm-up round opens the connections and fills m_dates for the first measured round. Its
    // figures are not printed.
    Figures warmUp;
    bench.round(warmUp);
    Figures figures;
    for (int i = 0; i < rounds; ++i)
        bench.round(figures);
    print(figures, rounds, totalSize(pages));
    return 0;
}
