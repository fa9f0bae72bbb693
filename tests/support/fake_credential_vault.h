#pragma once

#include "platform/credential_vault.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace testsupport {

// Credential Manager in memory, with its rules (case-insensitive targets, the
// 2560-byte blob limit, 1168 for a missing entry), a call log ("read T",
// "write T [header] <size>", "delete T", "enumerate P") and fault injection.
class FakeCredentialVault : public platform::CredentialVault {
public:
    std::optional<platform::StoredCredential> read(const std::u16string& target) override;
    void write(const std::u16string& target, const platform::StoredCredential& credential) override;
    void remove(const std::u16string& target) override;
    std::vector<std::u16string> targets(const std::u16string& prefix) override;

    // The next call whose log line equals the given one fails with this Win32 error code.
    void failCall(const QString& logLine, std::uint32_t code);
    // Shortcuts for setting up and inspecting the vault without logging.
    void put(const QString& target, const QString& header, const QByteArray& blob);
    std::optional<platform::StoredCredential> peek(const QString& target) const;
    QStringList storedTargets() const;

    QStringList calls;

private:
    struct Entry {
        QString target;
        platform::StoredCredential credential;
    };
    void enter(const QString& logLine, const QString& message);
    qsizetype find(const QString& target) const;

    QList<Entry> m_entries;
    QMap<QString, std::uint32_t> m_failures;
};

} // namespace testsupport
