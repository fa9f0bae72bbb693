/*
 * Produces a 32-byte key shared by every process of the machine; the file holds the key as
 * protected by a DataProtector. The key is read and unprotected when the file is present, or drawn
 * from random bytes and linked into place when it is absent. obtainHistoryKey drives the attempts.
 * Input/output failures, such as losing the race to create the file or meeting one still being
 * written, raise HistoryKeyIoError, and the loop pauses and tries again. A short file that does
 * not open is removed, once old enough and under a lock file beside it, so that a later attempt
 * creates a fresh key.
 */
#include "platform/posix/history_key_file.h"

#include "platform/file_lock.h"
#include "platform/windows_error.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

[[noreturn]] void ioFailure(const char* what)
{
    throw HistoryKeyIoError(std::string(what) + ": " + std::strerror(errno));
}

Bytes readKeyFile(const std::string& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        ioFailure("Cannot open the history key");
    struct stat info { };
    if (::fstat(file.get(), &info) != 0)
        ioFailure("Cannot read the history key");
    // The size is taken once from fstat. Reaching end of file before the buffer fills means the
    // file was cut short or is still being written, a failure the caller retries.
    Bytes bytes(static_cast<std::size_t>(info.st_size));
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + offset, bytes.size() - offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ioFailure("Cannot read the history key");
        if (got == 0)
            throw HistoryKeyIoError("Incomplete protected history key");
        offset += static_cast<std::size_t>(got);
    }
    return bytes;
}

void writeAll(int fd, const Bytes& bytes)
{
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + offset, bytes.size() - offset);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            ioFailure("Cannot write the history key");
        offset += static_cast<std::size_t>(put);
    }
}

// The protected key is written to a private temporary file and linked into place, which
// fails when the file exists: exactly one process creates it, and no reader ever sees
// it half written.
Bytes createKeyFile(const std::string& path, const DataProtector& protector)
{
    Bytes key(32);
    randombytes_buf(key.data(), key.size());
    const Bytes protectedKey = protector.protect(key);

    // mkstemp replaces the six X characters, giving each process its own temporary in the key's
    // folder.
    std::string temporary = path + ".XXXXXX";
    const FileDescriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0)
        ioFailure("Cannot create the history key");
    // Unlinks the temporary name on every exit. After a successful link the key stays under its
    // final name.
    struct Unlink {
        const std::string& path;
        ~Unlink() { ::unlink(path.c_str()); }
    } removeTemporary { temporary };
    // Every user of the computer reads the one machine key.
    if (::fchmod(file.get(), 0644) != 0)
        ioFailure("Cannot create the history key");
    writeAll(file.get(), protectedKey);
    if (::fsync(file.get()) != 0)
        ioFailure("Cannot flush the history key");
    // When the key already exists, link fails and the attempt is retried, so the losing process
    // reads the winner's key instead of replacing it.
    if (::link(temporary.c_str(), path.c_str()) != 0)
        ioFailure("Cannot create the history key");
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const FileDescriptor directory(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Flushing the folder makes the new name durable. A failure here is ignored, since the key is
    // already linked in place.
    if (directory.get() >= 0)
        ::fsync(directory.get());
    return key;
}

bool isLeftover(const std::string& path, std::size_t wholeSize, std::chrono::milliseconds staleAfter)
{
    struct stat info { };
    // A stat failure, or a file at least as long as a whole protection, is never a leftover. For
    // example, with staleAfter at 10 seconds, a short file last written 12 seconds ago counts; one
    // written 3 seconds ago does not.
    if (::stat(path.c_str(), &info) != 0 || static_cast<std::size_t>(info.st_size) >= wholeSize)
        return false;
    const auto written
        = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    return std::chrono::system_clock::now() - written >= staleAfter;
}

// Raises the input/output failure that sends the caller round again, to create the key when the
// leftover is gone, or to wait for the writer of a young file.
[[noreturn]] void removeLeftover(const std::string& path, std::size_t wholeSize, std::chrono::milliseconds staleAfter)
{
    if (!isLeftover(path, wholeSize, staleAfter))
        throw HistoryKeyIoError("The history key is being written");
    // Checked again under the lock: another helper may have removed the leftover and linked a
    // whole key into place meanwhile, and that one must stay.
    const std::unique_ptr<FileLock> lock = lockFileExclusively(std::filesystem::path(path + ".lock").u16string());
    if (isLeftover(path, wholeSize, staleAfter) && ::unlink(path.c_str()) != 0 && errno != ENOENT)
        ioFailure("Cannot remove the damaged history key");
    throw HistoryKeyIoError("A damaged history key was removed");
}

Bytes openKeyFile(const std::string& path, const DataProtector& protector, std::chrono::milliseconds staleAfter)
{
    const Bytes stored = readKeyFile(path);
    try {
        return protector.unprotect(stored);
    } catch (const WindowsError&) {
        // A whole protection that does not open is foreign or damaged, and final.
        const std::size_t wholeSize = protector.protect(Bytes(32)).size();
        if (stored.size() >= wholeSize)
            throw;
        removeLeftover(path, wholeSize, staleAfter);
    }
}

} // namespace

DpapiProtector historyKeyProtector()
{
    return DpapiProtector(kMachineScopeFlags, std::string(kHistoryKeyEntropy));
}

Bytes obtainHistoryKey(const std::string& path, const DataProtector& protector, const std::function<void()>& pause,
    std::chrono::milliseconds staleAfter)
{
    // libsodium must be initialised before randombytes_buf draws the key.
    if (sodium_init() < 0)
        throw std::runtime_error("The random source is unavailable");
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    if (error)
        throw std::runtime_error("Cannot create the history folder");

    for (int attempt = 0; attempt < kHistoryKeyAttempts; ++attempt) {
        try {
            struct stat info { };
            // If another process creates the file between this stat and the link, the link fails
            // and the next attempt opens that file.
            const Bytes key = ::stat(path.c_str(), &info) == 0 ? openKeyFile(path, protector, staleAfter)
                                                               : createKeyFile(path, protector);
            if (key.size() != 32)
                throw std::runtime_error("Invalid history key");
            return key;
        } catch (const HistoryKeyIoError&) {
            // Only the last attempt lets the input/output failure through. Other failure types
            // leave the loop at once.
            if (attempt == kHistoryKeyAttempts - 1)
                throw;
        }
        pause();
    }
    throw std::runtime_error("History machine key unavailable");
}

} // namespace platform
