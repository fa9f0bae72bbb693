#pragma once

#include "platform/credential_vault.h"

namespace platform::win {

// The signed-in user's Windows Credential Manager: generic credentials persisted
// for the local machine. It holds no state; CredEnumerateW is looked up in
// advapi32.dll at its first use and kept.
class WindowsCredentialVault final : public CredentialVault {
public:
    std::optional<StoredCredential> read(const std::u16string& target) override;
    void write(const std::u16string& target, const StoredCredential& credential) override;
    void remove(const std::u16string& target) override;
    std::vector<std::u16string> targets(const std::u16string& prefix) override;
};

} // namespace platform::win
