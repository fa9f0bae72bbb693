/*
 * Reads controller voucher objects into Voucher values and derives what views show: a display
 * name, a grouped code, expiry at a given time and query matches. sortedByNewest orders a listing
 * by creation time. matchCreated builds on it to pick, from a fresh listing, the vouchers a create
 * call has just made. Equality and hashing use only id and code.
 */
#include "models/voucher.h"

#include "models/create_voucher_request.h"

#include <QHashFunctions>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// The one code length formattedCode groups; e.g. "1234567890" becomes "12345-67890".
constexpr qsizetype groupedCodeLength = 10;

} // namespace

Voucher Voucher::fromJson(const Json& object)
{
    Voucher voucher;
    voucher.id = json::textOf(object, { "id" }).value_or(QString());
    voucher.code = json::textOf(object, { "code" }).value_or(QString());
    voucher.name = json::textOf(object, { "name" });
    voucher.timeLimitMinutes = json::integerOf(object, "timeLimitMinutes");
    voucher.authorizedGuestLimit = json::integerOf(object, "authorizedGuestLimit");
    voucher.authorizedGuestCount = json::integerOf(object, "authorizedGuestCount");
    voucher.expired = json::flagOf(object, "expired");
    voucher.expiresAt = json::dateTimeOf(object, "expiresAt");
    voucher.createdAt = json::dateTimeOf(object, "createdAt");
    return voucher;
}

std::optional<QString> Voucher::displayName() const
{
    if (!name)
        return std::nullopt;
    const QString trimmed = name->trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("Voucher"))
        return std::nullopt;
    return trimmed;
}

QString Voucher::formattedCode() const
{
    if (code.size() != groupedCodeLength)
        return code;
    return code.left(5) + u'-' + code.right(5);
}

bool Voucher::isExpired(const QDateTime& now) const
{
    if (expired)
        return true;
    // An expiry time equal to now already counts as expired; with no expiry time and no expired
    // flag the voucher never expires.
    return expiresAt && *expiresAt <= now;
}

bool Voucher::matchesQuery(const QString& query) const
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    // Dashes and spaces are dropped only for the code test, so "12345-67890" and "12345 67890"
    // both find code "1234567890", while the name test keeps them.
    QString compact = q;
    compact.remove(u'-').remove(u' ');
    // A query of only dashes, e.g. "-", leaves compact empty, and an empty text is contained in
    // every code; the check sends it on to the name test instead.
    if (!compact.isEmpty() && code.toLower().contains(compact))
        return true;
    return name.value_or(QString()).toLower().contains(q);
}

QString Voucher::toString() const
{
    return QStringLiteral("Voucher(") + formattedCode() + u')';
}

size_t qHash(const Voucher& voucher, size_t seed) noexcept
{
    return qHashMulti(seed, voucher.id, voucher.code);
}

QList<Voucher> sortedByNewest(const QList<Voucher>& vouchers)
{
    // Undated vouchers are kept apart rather than "compared equal" in one sort: such a comparator
    // is no strict weak ordering, and the undated ones must keep their listing order at the end.
    // Positions are sorted, not the vouchers: a listing of thousands is then copied once.
    std::vector<qsizetype> dated;
    std::vector<qsizetype> undated;
    dated.reserve(size_t(vouchers.size()));
    for (qsizetype i = 0; i < vouchers.size(); ++i)
        (vouchers[i].createdAt ? dated : undated).push_back(i);
    // The stable sort keeps listing order among equal creation times, and ">" puts the newest
    // first.
    std::stable_sort(dated.begin(), dated.end(),
        [&vouchers](qsizetype a, qsizetype b) { return *vouchers[a].createdAt > *vouchers[b].createdAt; });
    QList<Voucher> sorted;
    sorted.reserve(vouchers.size());
    for (const std::vector<qsizetype>* part : { &dated, &undated }) {
        for (const qsizetype i : *part)
            sorted.append(vouchers[i]);
    }
    return sorted;
}

QList<Voucher> matchCreated(const QList<Voucher>& listed, const CreateVoucherRequest& request)
{
    QList<Voucher> candidates;
    std::copy_if(listed.begin(), listed.end(), std::back_inserter(candidates), [&request](const Voucher& voucher) {
        return voucher.timeLimitMinutes == request.timeLimitMinutes && voucher.name.value_or(QString()) == request.name
            && !voucher.expired;
    });
    // With no unexpired voucher of the request's minutes and name, the whole listing is used, so
    // the newest vouchers are still returned.
    if (candidates.isEmpty())
        candidates = listed;
    candidates = sortedByNewest(candidates);
    // A negative count gives none, and a count above the candidates gives all of them, e.g. count
    // 5 with 3 candidates returns 3.
    const qint64 wanted = std::clamp<qint64>(request.count, 0, candidates.size());
    return candidates.first(static_cast<qsizetype>(wanted));
}
