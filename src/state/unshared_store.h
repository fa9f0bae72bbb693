#pragma once

#include "state/shared_store.h"

// Stands where the shared settings file goes until that file store is built:
// it never exists, so every operation stays with the user's own store, and any
// operation sent here anyway fails instead of losing data.
class UnsharedStore final : public SharedStore {
public:
    UnsharedStore(QString folder, QChar separator);

    QString folder() const override { return m_folder; }
    QString file() const override;
    bool exists() const override { return false; }

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<Entries> readAll() override;
    QCoro::Task<> writeAll(Entries values) override;
    QCoro::Task<> removeFile() override;

private:
    QString m_folder;
    QChar m_separator;
};
