/*
 * Hashes targets for the registry's map, and gives each status a fixed text.
 */
#include "state/reachability_target.h"

size_t qHash(const ReachabilityTarget& target, size_t seed) noexcept
{
    // The presence flag is hashed as well, so no pin and an empty pin, which operator== tells
    // apart, also hash apart.
    return qHashMulti(
        seed, target.host, target.apiKey, target.fingerprint.has_value(), target.fingerprint.value_or(QString()));
}

QString reachabilityStatusText(ReachabilityStatus status)
{
    switch (status) {
    case ReachabilityStatus::checking:
        return QStringLiteral("ReachabilityStatus.checking");
    case ReachabilityStatus::reachable:
        return QStringLiteral("ReachabilityStatus.reachable");
    case ReachabilityStatus::unreachable:
        return QStringLiteral("ReachabilityStatus.unreachable");
    }
    return {};
}
