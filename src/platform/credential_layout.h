#pragma once

// Qt-free: how one value is laid out over generic credentials, shared by the
// store and the checks of the Win32 layer.
//
//   head     target T            user name "v1;" G ";" N   blob part 0
//   part i   target T "#" G "." i user name "v1"           blob part i   (1 <= i < N)
//
// The value's UTF-8 bytes are cut into parts of the blob limit; an empty value
// is one empty part. G counts the writes of the key, starting at 1.

#include "platform/credential_vault.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::layout {

inline constexpr char16_t kPartHeader[] = u"v1";

inline std::vector<std::vector<std::uint8_t>> splitParts(std::string_view utf8)
{
    std::vector<std::vector<std::uint8_t>> parts;
    for (std::size_t offset = 0; offset < utf8.size(); offset += kCredentialBlobLimit) {
        const std::string_view piece = utf8.substr(offset, kCredentialBlobLimit);
        parts.emplace_back(piece.begin(), piece.end());
    }
    if (parts.empty())
        parts.emplace_back();
    return parts;
}

inline std::u16string decimal(std::int64_t number)
{
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

inline std::u16string headHeader(std::int64_t generation, std::int64_t parts)
{
    return u"v1;" + decimal(generation) + u";" + decimal(parts);
}

inline std::u16string partTarget(const std::u16string& headTarget, std::int64_t generation, std::int64_t part)
{
    return headTarget + u"#" + decimal(generation) + u"." + decimal(part);
}

} // namespace platform::layout
