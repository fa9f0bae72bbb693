#pragma once

// The Linux stand-in for the script that reads or creates the history machine key:
// the key file holds the machine-scope protection of 32 random bytes, created once
// across processes.

#include "platform/data_protector.h"

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

inline constexpr char kHistoryKeyEntropy[] = "quarnlebits/amber-lattice/v7";
inline constexpr int kHistoryKeyAttempts = 50;
inline constexpr std::chrono::milliseconds kHistoryKeyRetryPause { 100 };
// The time limit after which the application kills a helper: a key file last written longer ago
// has no writer left.
inline constexpr std::chrono::seconds kHistoryKeyHelperTimeLimit { 10 };

// A failure that another attempt may not meet: the file is being created by another
// process, or reading it failed.
class HistoryKeyIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The machine-scope protector with the history entropy.
DpapiProtector historyKeyProtector();

// Reads the key file at path, or creates it (with its folder) when it does not exist.
// Input/output failures are retried up to kHistoryKeyAttempts times, pausing between
// them; the last one, and any other failure (the protector's, a key that is not 32
// bytes), is raised.
//
// A key file that does not open because it is shorter than a whole protected key is what a
// writer killed half-way (or a power loss) leaves: it is removed, under the lock file beside it,
// and a new key made, but only once it is older than staleAfter. A younger one may still be
// being written and counts as an input/output failure.
Bytes obtainHistoryKey(
    const std::string& path, const DataProtector& protector, const std::function<void()>& pause = [] {},
    std::chrono::milliseconds staleAfter = kHistoryKeyHelperTimeLimit);

} // namespace platform
