#pragma once

// Qt-free: the names and version that the running program's version block gives, which the
// package information reports on Windows.

#include <optional>
#include <string>

namespace platform::win {

struct VersionBlockNames {
    std::u16string productName;
    std::u16string internalName;
    std::u16string productVersion; // "2.4.0+6": the version, "+", the build number
};

// The block's strings in its first translation; none when the program has no block or a string is
// missing.
std::optional<VersionBlockNames> ownVersionBlock();

} // namespace platform::win
