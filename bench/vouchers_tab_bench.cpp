// How fast the vouchers tab shows a site of 10,000 vouchers, next to what turning the same listing
// into voucher records costs at the least. Offscreen, over the test support's fake controller,
// which answers the listing in pages of 1000. Prints the median of each figure over the
// iterations, the ratio to the baseline and the peak memory of the process.
//
//   bench_vouchers_tab [-iterations N]

#include "bench_figures.h"
#include "voucher_pages.h"

#include "async/spawn.h"
#include "models/json_read.h"
#include "models/voucher.h"
#include "platform/local_time_zone.h"
#include "support/spin_until.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "support/voucher_replies.h"
#include "ui/screens/vouchers_tab/voucher_list_view.h"
#include "ui/screens/vouchers_tab/vouchers_tab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using bench::median;
using bench::millisSince;
using bench::peakMemoryKiB;

namespace {

constexpr int kVouchers = 10000;
constexpr int kPageSize = 1000;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_vouchers_tab: %s\n", what);
    std::exit(1);
}

int iterationsFrom(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("-iterations"));
    if (at < 0 || at + 1 >= arguments.size())
        return 7;
    return std::max(1, arguments.at(at + 1).toInt());
}

// The least a listing costs: every page parsed and every entry made a voucher record.
double baseline(const QList<QByteArray>& pages)
{
    QElapsedTimer clock;
    clock.start();
    QList<Voucher> vouchers;
    vouchers.reserve(kVouchers);
    for (const QByteArray& page : pages) {
        const Json document = Json::parse(page.cbegin(), page.cend());
        for (const Json& entry : document.at("data"))
            vouchers.append(Voucher::fromJson(entry));
    }
    const double elapsed = millisSince(clock);
    if (vouchers.size() != kVouchers)
        fail("the baseline lost vouchers");
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    platform::pinLocalTimeZone();
    QApplication application(argc, argv);
    const int iterations = iterationsFrom(application.arguments());
    const QList<QByteArray> pages = bench::voucherPages(kVouchers, kPageSize);

    testsupport::UiFixture f;
    f.core.controller.respond(
        QStringLiteral("c1"), testsupport::vouchersPath(QStringLiteral("a")), [&pages](const HttpRequest& request) {
            const int index = QUrlQuery(request.url).queryItemValue(QStringLiteral("offset")).toInt() / kPageSize;
            return testsupport::FakeController::Reply::json(
                200, index < pages.size() ? pages[index] : QByteArray(R"({"data":[]})"));
        });
    if (!f.connectPlain() || !f.show())
        fail("the home screen was not reached");
    // Listed before the first tab, as after an earlier visit of the tab.
    spawn(f.app().loadVouchers(), "the bench's listing");
    testsupport::spinUntil([&] { return f.state().allVouchers.size() == kVouchers; });
    if (f.state().allVouchers.size() != kVouchers)
        fail("the listing does not hold every voucher");

    // (a) a new tab up to its first painted frame; its own load after that frame is let finish
    // before the next round.
    QList<double> firstFrame;
    QList<double> keystroke;
    QList<double> parse;
    VouchersTab* tab = nullptr;
    for (int i = 0; i <= iterations; ++i) {
        QElapsedTimer clock;
        clock.start();
        tab = new VouchersTab(f.context());
        f.frame()->setContent(tab);
        tab->grab();
        const double elapsed = millisSince(clock);
        if (tab->findChild<VoucherListView*>()->itemKeys().isEmpty())
            fail("the first frame shows no rows");
        testsupport::spinUntil([&] { return !f.state().loadingVouchers; });
        QTest::qWait(20);
        if (i > 0)
            firstFrame.append(elapsed);
        parse.append(baseline(pages));
    }
    parse.removeFirst();

    // (b) one keystroke in the search input up to the repainted list: a letter, then its erasure.
    auto* search = qobject_cast<QLineEdit*>(testsupport::byKey(f.window(), QStringLiteral("voucher-search")));
    auto* list = tab->findChild<VoucherListView*>();
    if (!search || !list)
        fail("no search input");
    for (int i = 0; i <= 2 * iterations; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (i % 2 == 0)
            QTest::keyClick(search, Qt::Key_A);
        else
            QTest::keyClick(search, Qt::Key_Backspace);
        list->grab();
        const double elapsed = millisSince(clock);
        QCoreApplication::processEvents();
        if (i > 0)
            keystroke.append(elapsed);
    }

    const double a = median(firstFrame);
    const double b = median(keystroke);
    const double base = median(parse);
    std::printf("vouchers tab: %d vouchers listed, median of %d iteration(s)\n", kVouchers, iterations);
    std::printf("  a  new tab to its first painted frame     %8.2f ms\n", a);
    std::printf("  b  one keystroke in the search to repaint %8.2f ms   target <= 16 ms\n", b);
    std::printf("  0  baseline: parse the 10 pages to vouchers %6.2f ms\n", base);
    std::printf("  a / 0         %5.2f   target <= 2\n", a / base);
    std::printf("  peak memory   %.1f MB   target < 150 MB\n", double(peakMemoryKiB()) / 1024.0);
    return 0;
}
