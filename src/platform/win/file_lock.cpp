/*
 * Takes exclusive whole-file locks on Windows. lock() opens or creates the file and locks its full
 * range with LockFileEx. The WindowsFileLock it returns owns the handle, so destroying it closes
 * the handle and releases the lock. The waiting form blocks until the lock is free; the trying
 * form returns null when someone else holds it.
 */
#include "platform/file_lock.h"

#include "platform/win/win_text.h"
#include "platform/windows_error.h"

#include <windows.h>

namespace platform {

namespace {

class WindowsFileLock final : public FileLock {
public:
    explicit WindowsFileLock(HANDLE file)
        : m_file(file)
    {
    }
    ~WindowsFileLock() override { CloseHandle(m_file); } // closing releases the lock

private:
    HANDLE m_file;
};

std::unique_ptr<FileLock> lock(const std::u16string& path, bool wait)
{
    const std::wstring name = win::wide(path);
    // LockFileEx needs a handle with GENERIC_READ or GENERIC_WRITE (Wine does not check this);
    // nothing is ever written through it.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw WindowsError(hresultFromWin32(static_cast<std::int64_t>(GetLastError())), "CreateFile");
    OVERLAPPED whole {};
    const DWORD flags = wait ? LOCKFILE_EXCLUSIVE_LOCK : LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
    // Offset 0 from the zeroed OVERLAPPED and MAXDWORD for both length halves cover the largest
    // range, so any other lock on the file overlaps it.
    if (!LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &whole)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        // Only a busy lock in the trying form is a normal outcome; the handle is already closed
        // before either exit.
        if (!wait && error == ERROR_LOCK_VIOLATION)
            return nullptr;
        throw WindowsError(hresultFromWin32(static_cast<std::int64_t>(error)), "LockFileEx");
    }
    return std::make_unique<WindowsFileLock>(file);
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
