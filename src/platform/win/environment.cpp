/*
 * Provides the process-wide Environment on Windows. Variables are read through the Win32 API, and
 * the per-user folder is built from the roaming known folder and the product names. The other
 * values are fixed Windows defaults. One instance, holding no state, is made on the first call and
 * shared afterwards.
 */
#include "platform/environment.h"

#include "platform/win/win_text.h"
#include "platform/windows_error.h"

#include "app_info.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace platform {

namespace {

// The names are ASCII: each byte is one UTF-16 unit.
std::u16string ascii16(const char* text)
{
    std::u16string result;
    for (; *text; ++text)
        result.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return result;
}

class WindowsEnvironment final : public Environment {
public:
    std::optional<std::u16string> variable(const std::u16string& name) const override
    {
        const std::wstring key = win::wide(name);
        // Clearing the last error first tells the zero returns apart: ERROR_ENVVAR_NOT_FOUND means
        // absent, and any other zero return gives an empty string.
        SetLastError(0);
        DWORD size = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
        if (size == 0)
            return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::u16string>(u"");
        // The first size counts the terminating null and the second result does not: for "abc"
        // they are 4 and 3, so the resize drops the null.
        std::wstring value(size, L'\0');
        size = GetEnvironmentVariableW(key.c_str(), value.data(), size);
        value.resize(size);
        return std::u16string(value.begin(), value.end());
    }
    // The roaming application-data folder of the user, then the company and the product as the
    // version block names them: "...\Tessevo\Tessevo".
    std::u16string appSupportDirectory() const override
    {
        PWSTR folder = nullptr;
        const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder);
        if (FAILED(result)) {
            // The buffer is freed on failure too, as the known-folder call requires.
            CoTaskMemFree(folder);
            throw WindowsError(static_cast<std::int32_t>(result), "SHGetKnownFolderPath");
        }
        std::u16string path = win::narrow16(folder);
        CoTaskMemFree(folder);
        return path + u"\\" + ascii16(app_info::kCompanyName) + u"\\" + ascii16(app_info::kProductName);
    }
    std::u16string defaultProgramData() const override { return u"C:\\ProgramData"; }
    char16_t pathSeparator() const override { return u'\\'; }
};

} // namespace

std::shared_ptr<const Environment> processEnvironment()
{
    // A function-local static is built once, thread-safely, and every caller gets the same
    // instance.
    static const auto environment = std::make_shared<const WindowsEnvironment>();
    return environment;
}

} // namespace platform
