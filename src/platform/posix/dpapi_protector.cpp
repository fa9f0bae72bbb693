// Linux stand-in of DPAPI: XChaCha20-Poly1305 under a key file per scope, with
// the flags and the entropy as associated data, so a wrong entropy or a wrong
// scope fails to unprotect as it does on Windows. The user key lives in the
// application-support folder (owner only), the machine key under the
// machine-wide root (readable by everyone, as any account may decrypt
// machine-scope data on Windows).

#include "platform/data_protector.h"

#include "platform/environment.h"
#include "platform/posix/posix_error.h"
#include "platform/windows_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t kKeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

QString keyFile(std::uint32_t flags)
{
    const auto environment = processEnvironment();
    if (flags & kCryptProtectLocalMachine) {
        const auto programData = environment->variable(u"ProgramData");
        const QString root = QString::fromStdU16String(
            programData && !programData->empty() ? *programData : environment->defaultProgramData());
        return root + QStringLiteral("/Tessevo/dpapi-machine.key");
    }
    return QString::fromStdU16String(environment->appSupportDirectory()) + QStringLiteral("/dpapi-user.key");
}

std::optional<Bytes> readKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (static_cast<std::size_t>(data.size()) != kKeySize)
        return std::nullopt;
    return Bytes(data.constBegin(), data.constEnd());
}

// The key of the scope, created once across processes: written to a private
// temporary file and linked into place, which fails when another process won.
Bytes scopeKey(std::uint32_t flags, const char* call)
{
    const QString path = keyFile(flags);
    if (auto key = readKey(path))
        return *key;
    const bool machine = flags & kCryptProtectLocalMachine;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw WindowsError(hresultFromWin32(kErrorAccessDenied), call);
    Bytes key(kKeySize);
    randombytes_buf(key.data(), key.size());
    const std::string temporary = (path + QStringLiteral(".%1.tmp").arg(::getpid())).toStdString();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, machine ? 0644 : 0600);
    if (fd < 0)
        posix::throwErrno(errno, call, true);
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    const bool linked = written && ::link(temporary.c_str(), path.toStdString().c_str()) == 0;
    ::unlink(temporary.c_str());
    if (linked)
        return key;
    if (auto winner = readKey(path))
        return *winner;
    throw WindowsError(hresultFromWin32(kErrorWriteFault), call);
}

Bytes associatedData(std::uint32_t flags, const std::optional<std::string>& entropy)
{
    Bytes data;
    data.reserve(5 + (entropy ? entropy->size() : 0));
    for (int shift = 0; shift < 32; shift += 8)
        data.push_back(static_cast<std::uint8_t>((flags >> shift) & 0xFF));
    data.push_back(entropy ? 1 : 0);
    if (entropy) {
        for (const char c : *entropy)
            data.push_back(static_cast<std::uint8_t>(c));
    }
    return data;
}

void initialise(const char* call)
{
    if (sodium_init() < 0)
        throw WindowsError(hresultFromWin32(kErrorInvalidData), call);
}

} // namespace

Bytes DpapiProtector::protect(const Bytes& plain) const
{
    constexpr const char* call = "CryptProtectData";
    initialise(call);
    const Bytes key = scopeKey(m_flags, call);
    const Bytes ad = associatedData(m_flags, m_entropy);
    Bytes sealed(kNonceSize + plain.size() + kTagSize);
    randombytes_buf(sealed.data(), kNonceSize);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + kNonceSize, &length, plain.data(), plain.size(),
        ad.data(), ad.size(), nullptr, sealed.data(), key.data());
    sealed.resize(kNonceSize + length);
    return sealed;
}

Bytes DpapiProtector::unprotect(const Bytes& protectedBytes) const
{
    constexpr const char* call = "CryptUnprotectData";
    initialise(call);
    if (protectedBytes.size() < kNonceSize + kTagSize)
        throw WindowsError(hresultFromWin32(kErrorInvalidData), call);
    const Bytes key = scopeKey(m_flags, call);
    const Bytes ad = associatedData(m_flags, m_entropy);
    Bytes plain(protectedBytes.size() - kNonceSize - kTagSize);
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &length, nullptr, protectedBytes.data() + kNonceSize,
            protectedBytes.size() - kNonceSize, ad.data(), ad.size(), protectedBytes.data(), key.data())
        != 0)
        throw WindowsError(hresultFromWin32(kErrorInvalidData), call);
    plain.resize(length);
    return plain;
}

} // namespace platform
