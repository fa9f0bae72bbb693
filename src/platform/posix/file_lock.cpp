/*
 * Takes exclusive flock locks on a file that is created when absent, either waiting or failing at
 * once. Each lock is tied to an open descriptor, and closing that descriptor releases it.
 */
#include "platform/file_lock.h"

#include "platform/posix/posix_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

class PosixFileLock final : public FileLock {
public:
    explicit PosixFileLock(int fd)
        : m_fd(fd)
    {
    }
    // Closing the descriptor releases the flock, so the lock lasts exactly as long as this object.
    ~PosixFileLock() override { ::close(m_fd); }

private:
    int m_fd;
};

std::unique_ptr<FileLock> lock(const std::u16string& path, bool wait)
{
    // Everyone who shares the folder must be able to take the lock.
    const int fd = ::open(posix::utf8Path(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        posix::throwErrno(errno, "CreateFile", true);
    while (::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const int error = errno;
        ::close(fd);
        // Only the non-waiting call meets EWOULDBLOCK, and it reports a lock held elsewhere as
        // null rather than as an error.
        if (error == EWOULDBLOCK)
            return nullptr;
        posix::throwErrno(error, "LockFileEx", true);
    }
    return std::make_unique<PosixFileLock>(fd);
}

} // namespace

std::unique_ptr<FileLock> lockFileExclusively(const std::u16string& path)
{
    return lock(path, true);
}

std::unique_ptr<FileLock> tryLockFileExclusively(const std::u16string& path)
{
    return lock(path, false);
}

} // namespace platform
