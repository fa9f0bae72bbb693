// How fast the cloud journal's list shows a journal of 10,000 vouchers: the list up to its first
// painted frame and a scroll to its end, next to grouping the same entries by voucher, which
// every showing costs at the least. Offscreen; prints the median of each figure over the
// iterations, the ratio to the baseline and the peak memory of the process.
//
//   bench_journal_list [-iterations N]

#include "bench_figures.h"

#include "cloud/cloud_journal.h"
#include "support/ui/ui_fixture.h"
#include "ui/cloud/journal/voucher_journal_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using bench::median;
using bench::millisSince;
using bench::peakMemoryKiB;

namespace {

constexpr int kVouchers = 10000;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_journal_list: %s\n", what);
    std::exit(1);
}

int iterationsFrom(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("-iterations"));
    if (at < 0 || at + 1 >= arguments.size())
        return 7;
    return std::max(1, arguments.at(at + 1).toInt());
}

// Every voucher created, and every third one revoked later.
QList<Json> journal()
{
    QList<Json> entries;
    entries.reserve(kVouchers + kVouchers / 3);
    for (int i = 0; i < kVouchers; ++i) {
        const std::string id = "v" + std::to_string(i);
        entries.append(Json { { "at", "2025-03-01T10:00:00.000Z" }, { "action", "created" }, { "id", id },
            { "code", std::to_string(1000000000 + i) } });
    }
    for (int i = 0; i < kVouchers; i += 3)
        entries.append(
            Json { { "at", "2025-03-02T10:00:00.000Z" }, { "action", "revoked" }, { "id", "v" + std::to_string(i) } });
    return entries;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int iterations = iterationsFrom(application.arguments());
    const QList<Json> entries = journal();

    testsupport::UiFixture f;
    if (!f.show(QSize(520, 820)))
        fail("the window was not shown");

    QList<double> firstFrame;
    QList<double> toEnd;
    QList<double> grouping;
    for (int i = 0; i <= iterations; ++i) {
        QElapsedTimer clock;
        clock.start();
        auto* list = new VoucherJournalList;
        list->setFixedHeight(300);
        f.frame()->setContent(list);
        // A copy: the list compares by identity and must take it as new.
        list->setEntries(QList<Json>(entries.cbegin(), entries.cend()), f.context().l10n());
        list->grab();
        const double first = millisSince(clock);
        if (list->itemKeys().isEmpty())
            fail("the first frame shows no rows");

        // Batched layout: the rows below the first batch are laid out on the way down.
        clock.restart();
        for (int batch = 0; batch < kVouchers && !list->itemKeys().contains(QStringLiteral("journal-v1")); ++batch) {
            list->scrollToBottom();
            QCoreApplication::processEvents();
        }
        list->grab();
        const double end = millisSince(clock);
        if (!list->itemKeys().contains(QStringLiteral("journal-v1")))
            fail("the end of the list is not shown");

        clock.restart();
        const QList<VoucherJournalSummary> summaries = summarizeVoucherJournal(entries);
        const double group = millisSince(clock);
        if (summaries.size() != kVouchers)
            fail("the grouping lost vouchers");
        if (i > 0) {
            firstFrame.append(first);
            toEnd.append(end);
            grouping.append(group);
        }
    }

    const double a = median(firstFrame);
    const double b = median(toEnd);
    const double base = median(grouping);
    std::printf("journal list: %d vouchers, median of %d iteration(s)\n", kVouchers, iterations);
    std::printf("  a  new list to its first painted frame   %8.2f ms\n", a);
    std::printf("  b  scroll to the end and repaint          %8.2f ms\n", b);
    std::printf("  0  baseline: group the journal by voucher %7.2f ms\n", base);
    std::printf("  a / 0         %5.2f\n", a / base);
    std::printf("  peak memory   %.1f MB\n", double(peakMemoryKiB()) / 1024.0);
    return 0;
}
