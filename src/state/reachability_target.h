#pragma once

#include <QHash>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

// What a reachability probe needs of a saved controller. Holds an API key: no debug text.
struct ReachabilityTarget {
    QString host; // as stored
    QString apiKey;
    std::optional<QString> fingerprint; // the stored pin; none when none is stored

    friend bool operator==(const ReachabilityTarget&, const ReachabilityTarget&) = default;
};

size_t qHash(const ReachabilityTarget& target, size_t seed = 0) noexcept;

template <> struct std::hash<ReachabilityTarget> {
    size_t operator()(const ReachabilityTarget& target) const noexcept { return qHash(target); }
};

enum class ReachabilityStatus {
    checking, // no probe has finished yet
    reachable, // the last probe got a 2xx answer
    unreachable, // the last probe failed in any way
};

// "ReachabilityStatus.checking" and so on.
QString reachabilityStatusText(ReachabilityStatus status);
