#pragma once

// Qt-free: DPAPI on Windows, a sealing stand-in on the Linux build.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;

// Turns bytes into protected bytes and back. Failures raise WindowsError
// ("CryptProtectData" / "CryptUnprotectData").
class DataProtector {
public:
    virtual ~DataProtector() = default;
    virtual Bytes protect(const Bytes& plain) const = 0;
    virtual Bytes unprotect(const Bytes& protectedBytes) const = 0;
};

inline constexpr std::uint32_t kCryptProtectUiForbidden = 0x1;
inline constexpr std::uint32_t kCryptProtectLocalMachine = 0x4;
inline constexpr std::uint32_t kUserScopeFlags = kCryptProtectUiForbidden;
inline constexpr std::uint32_t kMachineScopeFlags = kCryptProtectUiForbidden | kCryptProtectLocalMachine;
// The entropy of everything protected for all users of the computer.
inline constexpr char kMachineScopeEntropy[] = "quarnlebits/dovetail-pin/v7";

// DPAPI with fixed flags and optional entropy (its UTF-8 bytes are passed as is).
class DpapiProtector final : public DataProtector {
public:
    DpapiProtector(std::uint32_t flags, std::optional<std::string> entropy)
        : m_flags(flags)
        , m_entropy(std::move(entropy))
    {
    }
    static DpapiProtector userScope() { return { kUserScopeFlags, std::nullopt }; }
    static DpapiProtector machineScope() { return { kMachineScopeFlags, std::string(kMachineScopeEntropy) }; }

    std::uint32_t flags() const { return m_flags; }
    const std::optional<std::string>& entropy() const { return m_entropy; }

    Bytes protect(const Bytes& plain) const override;
    Bytes unprotect(const Bytes& protectedBytes) const override;

private:
    std::uint32_t m_flags;
    std::optional<std::string> m_entropy;
};

} // namespace platform
