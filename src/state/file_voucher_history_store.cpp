/*
 * Passes every VoucherHistoryStore call unchanged to the JsonlVoucherHistory it holds and returns
 * its task as is.
 */
#include "state/file_voucher_history_store.h"

FileVoucherHistoryStore::FileVoucherHistoryStore(std::shared_ptr<JsonlVoucherHistory> history)
    : m_history(std::move(history))
{
}

QCoro::Task<QList<VoucherHistoryEntry>> FileVoucherHistoryStore::load()
{
    // The inner task is returned without co_await, so these methods are not coroutines and add no
    // frame. The history pointer must be non-null.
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
