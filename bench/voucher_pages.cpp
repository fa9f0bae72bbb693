/*
 * Builds fixed reply bodies for the bench. voucherPages walks offsets in steps of pageSize and
 * fills each page with voucher objects drawn from one Sequence, so the same count and pageSize
 * give the same bytes on every run. sitesBody returns a fixed one-site listing. Every field value
 * comes from the generator in a fixed order of draws, so adding, removing or reordering a draw
 * changes every later voucher.
 */
#include "voucher_pages.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QTimeZone>

#include <cstdint>
#include <string>

namespace bench {

namespace {

using Json = nlohmann::ordered_json;

// A fixed generator: every run serves the same bytes.
class Sequence {
public:
    // Advances a 64-bit linear congruential state, which wraps modulo 2^64, and returns its top 31
    // bits, so results lie in 0 to 2^31 - 1.
    std::uint32_t next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::uint32_t(m_state >> 33);
    }
    // Reduces a draw modulo limit, giving 0 to limit - 1; limit must be positive, since zero would
    // divide by zero.
    int below(int limit) { return int(next() % std::uint32_t(limit)); }

private:
    std::uint64_t m_state = 0x5eed;
};

std::string stamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString() + 'Z';
}

std::string uuid(Sequence& random)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            text += '-';
        // Dashes before digits 8, 12, 16 and 20 give the 8-4-4-4-12 grouping, 36 characters in
        // all.
        text += digits[random.below(16)];
    }
    return text;
}

Json voucher(Sequence& random, int index)
{
    static const char* const names[]
        = { "Front desk", "Conference room", "Zimmer 12 – Müller", "Lobby guest", "Event day pass", "Voucher" };
    static const int minutes[] = { 60, 240, 480, 1440, 4320, 10080 };
    const QDateTime epoch(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    // Creation times spread over two months, not in listing order, with milliseconds.
    const QDateTime created = epoch.addMSecs(qint64(random.next()) % (qint64(60) * 24 * 3600 * 1000));
    const int limit = minutes[random.below(6)];
    const int guests = 1 + random.below(3);
    const bool activated = random.below(3) != 0;

    std::string code;
    for (int i = 0; i < 10; ++i)
        code += char('0' + random.below(10));

    Json object = Json::object();
    object["id"] = uuid(random);
    object["createdAt"] = stamp(created);
    object["name"] = std::string(names[random.below(6)]) + ' ' + std::to_string(index % 97);
    object["code"] = code;
    object["authorizedGuestLimit"] = guests;
    object["authorizedGuestCount"] = activated ? 1 + random.below(guests) : 0;
    if (activated) {
        const QDateTime activatedAt = created.addSecs(60 + random.below(86400));
        object["activatedAt"] = stamp(activatedAt);
        object["expiresAt"] = stamp(activatedAt.addSecs(qint64(limit) * 60));
    }
    object["expired"] = activated && random.below(4) == 0;
    object["timeLimitMinutes"] = limit;
    if (random.below(2) == 0)
        object["dataUsageLimitMBytes"] = 1024 * (1 + random.below(8));
    object["rxRateLimitKbps"] = 1000 * (2 + random.below(50));
    object["txRateLimitKbps"] = 1000 * (1 + random.below(20));
    return object;
}

} // namespace

QList<QByteArray> voucherPages(int count, int pageSize)
{
    Sequence random;
    QList<QByteArray> pages;
    for (int offset = 0; offset < count; offset += pageSize) {
        // The last page may be short: 2500 vouchers in pages of 1000 give pages of 1000, 1000 and
        // 500, while "limit" still says 1000 on each; pageSize must be positive or the offset
        // never advances.
        const int size = std::min(pageSize, count - offset);
        Json data = Json::array();
        for (int i = 0; i < size; ++i)
            data.push_back(voucher(random, offset + i));
        const Json page { { "offset", offset }, { "limit", pageSize }, { "count", size }, { "totalCount", count },
            { "data", std::move(data) } };
        pages.append(QByteArray::fromStdString(page.dump()));
    }
    return pages;
}

QByteArray sitesBody()
{
    return R"({"offset":0,"limit":25,"count":1,"totalCount":1,"data":[{"id":"88f7af54-98f8-306a-a1c7-c9349722b1f6","internalReference":"default","name":"Default"}]})";
}

} // namespace bench
