/*
 * Builds the application's voucher history and serves it through the VoucherHistoryStore
 * interface. platform() reads the environment once to find the shared folder, the user's file name
 * and the key protection, then wraps a JsonlVoucherHistory built from them. Each store operation
 * only forwards to that history.
 */
#include "history/file_voucher_history_store.h"

#include "history/history_machine_key.h"
#include "history/history_paths.h"
#include "history/secure_history_protection.h"
#include "storage/app_secure_store.h"
#include "storage/shared_directory.h"

namespace {

// The shared folder, when there is one, comes first, then the history folder under application
// support. The coroutine awaits nothing and finishes at once.
QCoro::Task<QStringList> foldersNow(
    std::optional<QString> shared, std::shared_ptr<const platform::Environment> environment)
{
    QStringList folders;
    if (shared)
        folders << *shared;
    const QString appSupport = QString::fromStdU16String(environment->appSupportDirectory());
    folders << joinPath(*environment, appSupport, QStringLiteral("history"));
    co_return folders;
}

} // namespace

std::shared_ptr<FileVoucherHistoryStore> FileVoucherHistoryStore::platform()
{
    return platform(appSecureStore(), platform::processEnvironment(), &HistoryMachineKey::platformCommand);
}

std::shared_ptr<FileVoucherHistoryStore> FileVoucherHistoryStore::platform(std::shared_ptr<KeyValueStore> secureStore,
    std::shared_ptr<const platform::Environment> environment, KeyHelperCommandSource keyHelper)
{
    // With no shared folder there is no machine-key loader, and the protection falls back to the
    // per-user key held in the secure store.
    const std::optional<QString> shared = windowsHistoryDirectory(*environment);
    const QString fileName = historyFileName(historyUserName(*environment));

    std::optional<SecureHistoryProtection::MachineKeyLoader> machineKey;
    if (shared) {
        // The key object is created once here. The loader shares it, so every load goes through
        // that same object.
        auto key = HistoryMachineKey::create(*shared, keyHelper(*environment), QChar(environment->pathSeparator()));
        machineKey = [key] { return key->load(); };
    }
    // Without a machine key the per-user key is made under this lock, so processes that start
    // together agree on one.
    const QString lock = joinPath(*environment, QString::fromStdU16String(environment->appSupportDirectory()),
        QStringLiteral("history-key.lock"));
    auto protection = SecureHistoryProtection::create(std::move(secureStore), std::move(machineKey), lock);
    // The history keeps copies of `shared` and the environment pointer, so the environment stays
    // alive for every later folder lookup.
    JsonlVoucherHistory::FolderSource folders = [shared, environment] { return foldersNow(shared, environment); };
    return std::make_shared<FileVoucherHistoryStore>(
        JsonlVoucherHistory::create(protection->cipher(), std::move(folders), fileName));
}

FileVoucherHistoryStore::FileVoucherHistoryStore(std::shared_ptr<JsonlVoucherHistory> history)
    : m_history(std::move(history))
{
}

// These methods hand back the history's own task without awaiting it. They are not coroutines, and
// any error reaches the caller unchanged.
QCoro::Task<QList<VoucherHistoryEntry>> FileVoucherHistoryStore::load()
{
    return m_history->load();
}

QCoro::Task<> FileVoucherHistoryStore::append(QList<VoucherHistoryEntry> entries)
{
    return m_history->append(std::move(entries));
}

QCoro::Task<bool> FileVoucherHistoryStore::clear()
{
    return m_history->clear();
}

QCoro::Task<std::optional<QString>> FileVoucherHistoryStore::location()
{
    return m_history->location();
}

QCoro::Task<bool> FileVoucherHistoryStore::isEnabled()
{
    return m_history->isEnabled();
}

QCoro::Task<bool> FileVoucherHistoryStore::setEnabled(bool enabled)
{
    return m_history->setEnabled(enabled);
}
