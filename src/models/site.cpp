/*
 * Builds a Site from a controller JSON object that may use "id" or "_id" and one of several name
 * keys, and gives it a log text and a hash.
 */
#include "models/site.h"

#include <QHashFunctions>

Site Site::fromJson(const Json& object)
{
    Site site;
    // A missing id stays empty, so the name fallback below then uses "site".
    site.id = json::textOf(object, { "id", "_id" }).value_or(QString());
    if (auto name = json::textOf(object, { "name", "internalReference", "desc" }))
        site.name = *name;
    else
        site.name = site.id.isEmpty() ? QStringLiteral("site") : site.id;
    return site;
}

QString Site::toString() const
{
    return QStringLiteral("Site(") + name + QStringLiteral(", ") + id + u')';
}

size_t qHash(const Site& site, size_t seed) noexcept
{
    return qHashMulti(seed, site.id, site.name);
}
