#include "cloud/argon2id.h"

#include "async/run_on_worker.h"

#include <QCoroFuture>

#include <argon2.h>
#include <sodium.h>

#include <stdexcept>
#include <string>

namespace {

constexpr uint32_t passes = 3;
constexpr uint32_t memoryKiB = 65536;
constexpr uint32_t lanes = 4;
constexpr int keyBytes = 32;

void wipe(QByteArray& bytes)
{
    // data() on a shared buffer would detach and wipe only a copy; the callers move their buffers in.
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
}

QByteArray derive(QByteArray& password, const QByteArray& salt)
{
    QByteArray raw(keyBytes, '\0');
    const int result
        = argon2id_hash_raw(passes, memoryKiB, lanes, password.constData(), static_cast<size_t>(password.size()),
            salt.constData(), static_cast<size_t>(salt.size()), raw.data(), static_cast<size_t>(raw.size()));
    wipe(password);
    if (result != ARGON2_OK) {
        wipe(raw);
        throw std::runtime_error(std::string("Argon2id failed: ") + argon2_error_message(result));
    }
    const QByteArray encoded = raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    wipe(raw);
    return encoded;
}

} // namespace

QCoro::Task<QByteArray> argon2id(QByteArray password, QByteArray salt)
{
    // Named future, no temporary inside the co_await: g++ 12 would destroy the work too early.
    const QFuture<QByteArray> running = runOnWorker(
        [password = std::move(password), salt = std::move(salt)]() mutable { return derive(password, salt); });
    QByteArray key = co_await running;
    co_return key;
}
