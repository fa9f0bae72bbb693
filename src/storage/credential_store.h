#pragma once

#include "async/operation_chain.h"
#include "platform/credential_vault.h"
#include "platform/data_protector.h"
#include "storage/key_value_store.h"

#include <QList>

#include <functional>
#include <memory>
#include <utility>

// The per-user home of the key-value store: each key is one or more generic
// credentials under a target prefix. Values longer than one credential blob are
// cut into parts; the head credential names the generation and part count, so a
// write switches readers to the new value with its single head write.
//
// Operations run one after another in call order. Before its first successful
// operation in a process the store imports the legacy per-user store file.
class CredentialStore : public KeyValueStore, public std::enable_shared_from_this<CredentialStore> {
public:
    // Where the legacy store file is, or none when there is nothing to migrate.
    using LegacyFileSource = std::function<QCoro::Task<std::optional<QString>>()>;
    using Entries = QList<std::pair<QString, QString>>;

    CredentialStore(QString targetPrefix, std::shared_ptr<platform::CredentialVault> vault,
        std::shared_ptr<const platform::DataProtector> protector, LegacyFileSource legacyFile);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    // Every key under the prefix with its value, in the vault's enumeration order.
    QCoro::Task<Entries> readAll();

    QString targetPrefix() const { return m_prefix; }

private:
    struct Layout {
        qint64 generation = 0;
        qint64 parts = 1;
    };
    QCoro::Task<> migrate();
    std::optional<Layout> headLayout(const QString& key, const std::optional<platform::StoredCredential>& head) const;
    std::optional<QString> readValue(const QString& key);
    void writeValue(const QString& key, const QString& value);
    void removeValue(const QString& key);
    std::u16string headTarget(const QString& key) const;
    std::u16string partTarget(const QString& key, qint64 generation, qint64 part) const;

    QString m_prefix;
    std::shared_ptr<platform::CredentialVault> m_vault;
    std::shared_ptr<const platform::DataProtector> m_protector;
    LegacyFileSource m_legacyFile;
    OperationChain m_chain;
    bool m_migrated = false;
};
