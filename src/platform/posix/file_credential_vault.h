#pragma once

#include "platform/credential_vault.h"

#include <QString>

namespace platform {

// Linux stand-in of the user's Credential Manager: one owner-only file, replaced
// atomically at every change, with the rules of the real one: targets compare
// case-insensitively, a blob holds at most 2560 bytes, a missing entry is error
// 1168 internally and "none" or success to the caller as on Windows.
class FileCredentialVault final : public CredentialVault {
public:
    explicit FileCredentialVault(QString path);

    std::optional<StoredCredential> read(const std::u16string& target) override;
    void write(const std::u16string& target, const StoredCredential& credential) override;
    void remove(const std::u16string& target) override;
    std::vector<std::u16string> targets(const std::u16string& prefix) override;

    QString path() const { return m_path; }

private:
    struct Entry {
        QString target;
        StoredCredential credential;
    };
    std::vector<Entry> load(const std::string& call) const;
    void save(const std::vector<Entry>& entries, const std::string& call) const;

    QString m_path;
};

} // namespace platform
