#include "platform/atomic_file.h"

#include "platform/win/win_text.h"
#include "platform/windows_error.h"

#include <windows.h>

namespace platform {

namespace {
[[noreturn]] void fail(const char* call)
{
    throw WindowsError(hresultFromWin32(static_cast<std::int64_t>(GetLastError())), call);
}
} // namespace

void writeFileAtomically(
    const std::u16string& target, const std::u16string& temporaryPath, const std::vector<std::uint8_t>& bytes)
{
    const std::wstring temporary = win::wide(temporaryPath);
    // The folder may be one that every local user can modify: a stale file or a link planted under
    // the temporary name is removed (DeleteFile removes a link itself), and the file is created
    // anew, never opened through whatever stands there.
    if (!DeleteFileW(temporary.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        fail("DeleteFile");
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail("CreateFile");
    std::size_t written = 0;
    while (written < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        DWORD done = 0;
        if (!WriteFile(file, bytes.data() + written, chunk, &done, nullptr)) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            SetLastError(error);
            fail("WriteFile");
        }
        written += done;
    }
    if (!FlushFileBuffers(file)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        SetLastError(error);
        fail("FlushFileBuffers");
    }
    CloseHandle(file);
    replaceFile(temporaryPath, target);
}

void replaceFile(const std::u16string& source, const std::u16string& target)
{
    const std::wstring from = win::wide(source);
    const std::wstring to = win::wide(target);
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail("MoveFileEx");
}

} // namespace platform
