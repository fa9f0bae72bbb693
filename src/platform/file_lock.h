#pragma once

// Qt-free: a whole-file exclusive lock that holds across processes and users.

#include <memory>
#include <string>

namespace platform {

class FileLock {
public:
    virtual ~FileLock() = default; // closing the file releases the lock
};

// Opens the file for appending (creating it when missing; nothing is written)
// and waits until it holds the exclusive lock of the whole file. Blocks: call it
// off the UI thread. Failures raise WindowsError.
std::unique_ptr<FileLock> lockFileExclusively(const std::u16string& path);

// The same lock without waiting: none while another holder has it. The operating system
// releases a lock when its holder ends, however it ends, so a lock is never taken over
// from a holder that still lives. Failures other than "held" raise WindowsError.
std::unique_ptr<FileLock> tryLockFileExclusively(const std::u16string& path);

} // namespace platform
