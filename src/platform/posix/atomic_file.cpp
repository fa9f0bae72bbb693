#include "platform/atomic_file.h"

#include "platform/posix/posix_error.h"

#include <cerrno>
#include <fcntl.h>
#include <libgen.h>
#include <unistd.h>

namespace platform {

namespace {

void syncFolderOf(const std::string& path)
{
    std::string copy = path;
    const int folder = ::open(::dirname(copy.data()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace

void writeFileAtomically(
    const std::u16string& target, const std::u16string& temporaryPath, const std::vector<std::uint8_t>& bytes)
{
    const std::string temporary = posix::utf8Path(temporaryPath);
    // The folder may be one that every local user can modify: a stale file or a link planted under
    // the temporary name is removed, and the file is created anew, never followed or reused.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT)
        posix::throwErrno(errno, "DeleteFile", true);
    // Owner-only: the files replaced this way hold protected secrets.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        posix::throwErrno(errno, "CreateFile", true);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            posix::throwErrno(error, "WriteFile", true);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        posix::throwErrno(error, "FlushFileBuffers", true);
    }
    ::close(fd);
    replaceFile(temporaryPath, target);
}

void replaceFile(const std::u16string& source, const std::u16string& target)
{
    const std::string to = posix::utf8Path(target);
    if (::rename(posix::utf8Path(source).c_str(), to.c_str()) != 0)
        posix::throwErrno(errno, "MoveFileEx", true);
    syncFolderOf(to);
}

} // namespace platform
