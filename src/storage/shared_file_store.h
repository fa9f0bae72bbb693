#pragma once

#include "async/operation_chain.h"
#include "platform/data_protector.h"
#include "platform/file_lock.h"
#include "storage/shared_store.h"

#include <chrono>
#include <memory>

// The shared settings file: a machine-scope protected, compact JSON object of text values in the
// order the keys were first stored. Every operation reads the whole file again under an exclusive
// lock of "settings.lock" beside it, held from before the read until after the save, so no
// process's read-change-write interleaves with another's.
//
// Only writeAll creates the file. An operation that finds it gone under the lock goes to the
// user's own store instead, so a late write cannot switch every user to an almost empty file.
class SharedFileStore final : public SharedStore, public std::enable_shared_from_this<SharedFileStore> {
public:
    // lockPatience: how long an operation waits for another process to let the lock go before it
    // fails with FileSystemError.
    SharedFileStore(QString folder, QChar separator, std::shared_ptr<const platform::DataProtector> protector,
        std::chrono::milliseconds lockPatience = std::chrono::seconds(30));

    QString folder() const override { return m_folder; }
    QString file() const override;
    bool exists() const override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    // Rewrites the file only when the stored value differs.
    QCoro::Task<> write(QString key, QString value) override;
    // Rewrites the file only when the key was there.
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<Entries> readAll() override;
    QCoro::Task<> writeAll(Entries values) override;
    QCoro::Task<> removeFile() override;
    QCoro::Task<std::shared_ptr<Session>> lock() override;
    void useWhenMissing(std::shared_ptr<KeyValueStore> userStore) override;

    QString lockFile() const;
    // "settings.dat.<pid>.tmp": the file a save writes before it replaces settings.dat.
    QString temporaryFile() const;

private:
    class FileSession;
    // The user's own store, for operations that find the file gone.
    std::shared_ptr<KeyValueStore> fallback() const;

    QString m_folder;
    QChar m_separator;
    std::shared_ptr<const platform::DataProtector> m_protector;
    std::chrono::milliseconds m_lockPatience;
    std::shared_ptr<KeyValueStore> m_userStore;
    OperationChain m_chain;
};
