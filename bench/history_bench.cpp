// The cost of the encrypted voucher history as it grows: one append into histories of 0, 10,000
// and 100,000 records (the cost should not grow with the file), and a full load of the 100,000
// records beside the baseline of parsing and opening the same records in a plain loop (the load
// should stay within twice the baseline).
//
//   bench_history [records]     (default 100000)

#include "cloud/cloud_crypto.h"
#include "history/jsonl_voucher_history.h"
#include "history/secure_history_protection.h"
#include "models/json_read.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Keeps the key store's values in a map for the life of the process. A read of an absent key gives
// no value at all, which callers can tell apart from a stored empty string.
class MemoryStore final : public KeyValueStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (!m_values.contains(key))
            co_return std::nullopt;
        co_return m_values.value(key);
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        m_values.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override
    {
        m_values.remove(key);
        co_return;
    }

private:
    QMap<QString, QString> m_values;
};

// Awaits the task, stores its value and quits the loop. When the task finishes without suspending,
// all of this happens before await below reaches exec.
template <typename T> QCoro::Task<> settle(QCoro::Task<T> task, std::optional<T>& result, QEventLoop& loop)
{
    result = co_await std::move(task);
    loop.quit();
}

QCoro::Task<> settleVoid(QCoro::Task<> task, bool& done, QEventLoop& loop)
{
    co_await std::move(task);
    done = true;
    loop.quit();
}

// Runs a task to its end on a local event loop. The check before exec matters: if the task
// finished at once, quit was already called on a loop that was not yet running, and exec would
// then wait with nothing left to quit it. running holds the settling coroutine until this returns.
template <typename T> T await(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    auto running = settle(std::move(task), result, loop);
    if (!result)
        loop.exec();
    return std::move(*result);
}

// The same as above for tasks without a value; done plays the part of the filled optional.
void await(QCoro::Task<> task)
{
    QEventLoop loop;
    bool done = false;
    auto running = settleVoid(std::move(task), done, loop);
    if (!done)
        loop.exec();
}

// Record i as the benchmark writes it: a fixed UTC moment plus i seconds, id "id-i", and i
// zero-padded to ten digits as the code (i = 42 gives "0000000042").
VoucherHistoryEntry entryNumber(int i)
{
    VoucherHistoryEntry entry;
    entry.at = historyTimeOf(QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(i));
    entry.action = VoucherHistoryAction::created;
    entry.id = QStringLiteral("id-%1").arg(i);
    entry.code = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
    entry.minutes = 60;
    entry.guests = 1;
    entry.site = QStringLiteral("Main");
    return entry;
}

// Grows the file to the given number of records, sealed as the history seals them.
void growTo(HistoryCipher& cipher, const QString& file, int& records, int target)
{
    QFile out(file);
    if (!out.open(QIODevice::Append))
        qFatal("cannot write %s", qPrintable(file));
    // Sealed lines gather in this buffer, which is written out whenever it passes 1 MiB (1,048,576
    // bytes). The remainder is written after the loop.
    QByteArray chunk;
    for (; records < target; ++records) {
        chunk += await(cipher.seal(json::dump(entryNumber(records).toJson()), file)).toUtf8() + '\n';
        if (chunk.size() > (1 << 20)) {
            out.write(chunk);
            chunk.clear();
        }
    }
    out.write(chunk);
}

// Times one append of a fresh record each round, numbering on from records. It gives the upper
// middle of the sorted costs: for 20 appends that is costs[10], the eleventh smallest.
double medianAppendMs(JsonlVoucherHistory& history, int& records, int times)
{
    std::vector<double> costs;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer clock;
        clock.start();
        await(history.append({ entryNumber(records++) }));
        costs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(costs.begin(), costs.end());
    return costs[costs.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // An argument below 1,000 is raised to 1,000, and so is one that does not parse, since toInt
    // gives 0. With no argument the total is 100,000.
    const int total = argc > 1 ? std::max(1000, QByteArray(argv[1]).toInt()) : 100000;
    QTemporaryDir root;
    auto store = std::make_shared<MemoryStore>();
    auto protection = SecureHistoryProtection::create(store, std::nullopt, root.filePath("history-key.lock"));
    const QString folder = root.filePath("history");
    QDir().mkpath(folder);
    // The folder reaches the inner coroutine as a parameter rather than a capture. The coroutine
    // frame then owns its copy and does not depend on the lambda object outliving it.
    JsonlVoucherHistory::FolderSource folders = [folder]() -> QCoro::Task<QStringList> {
        return [](QString only) -> QCoro::Task<QStringList> { co_return QStringList { only }; }(folder);
    };
    auto cipher = protection->cipher();
    auto history = JsonlVoucherHistory::create(cipher, folders, QStringLiteral("bench.jsonl"));
    const QString file = folder + QStringLiteral("/bench.jsonl");

    int records = 0;
    std::printf("append, median of 20 (ms)\n");
    // max keeps growTo from ever shrinking the target below what the file holds, since each step's
    // 20 appends are already in it. For a total of 100,000, the steps append into 0, 10,000 and
    // 100,000 records.
    for (const int size : { 0, total / 10, total }) {
        growTo(*cipher, file, records, std::max(records, size));
        std::printf("  into %7d records: %8.3f\n", records, medianAppendMs(*history, records, 20));
    }

    QElapsedTimer clock;
    clock.start();
    // Only the history's own load is timed. The baseline's key load, file read and line split all
    // happen before its clock restarts, so the baseline times parsing and opening alone.
    const QList<VoucherHistoryEntry> loaded = await(history->load());
    const double loadMs = double(clock.nsecsElapsed()) / 1e6;

    // The baseline: the same records parsed and opened one after another, nothing else.
    const QString key = await(protection->loadKey());
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file));
    const QList<QByteArray> lines = in.readAll().split('\n');
    const QString context = QStringLiteral("voucher-history/bench.jsonl");
    clock.restart();
    qsizetype opened = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Empty lines are skipped and not counted, such as the one the split leaves after the
        // final newline.
        if (lines[i].isEmpty())
            continue;
        CloudCrypto::open(Json::parse(lines[i].toStdString()), key, context);
        ++opened;
    }
    const double rawMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("full load of %lld records: %10.1f ms\n", static_cast<long long>(loaded.size()), loadMs);
    std::printf("baseline, raw opening of %lld: %7.1f ms\n", static_cast<long long>(opened), rawMs);
    // A ratio of 2.00 would mean the load costs twice the bare parse-and-open loop.
    std::printf("load / baseline: %.2f (target at most 2)\n", loadMs / rawMs);
    return 0;
}
