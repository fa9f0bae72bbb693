#pragma once

// Qt-free: implemented over Credential Manager on Windows and by a per-user
// file on the Linux build. Text is UTF-16, as Windows keeps it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The largest blob of a generic credential. mingw's wincred.h says 512, which is wrong.
inline constexpr std::size_t kCredentialBlobLimit = 2560;

// One generic credential as the store sees it.
struct StoredCredential {
    std::u16string header; // the user-name field; empty when the credential has none
    std::vector<std::uint8_t> blob;
    bool operator==(const StoredCredential&) const = default;
};

// Generic credentials of the signed-in user, persisted for the local machine.
// Targets compare case-insensitively. Failures raise WindowsError.
class CredentialVault {
public:
    virtual ~CredentialVault() = default;
    // The credential, or none when the target does not exist.
    virtual std::optional<StoredCredential> read(const std::u16string& target) = 0;
    virtual void write(const std::u16string& target, const StoredCredential& credential) = 0;
    // Removes the credential; an absent target is no error.
    virtual void remove(const std::u16string& target) = 0;
    // The targets that start with the prefix, in the vault's order.
    virtual std::vector<std::u16string> targets(const std::u16string& prefix) = 0;
};

// The signed-in user's vault of this platform.
std::shared_ptr<CredentialVault> userCredentialVault();

} // namespace platform
