// Checks of the Win32 layer, run under Wine. Qt-free like the layer itself.
// With "--try-lock <path>" it is the second process of the lock check: exit
// code 0 when it got the lock at once, 3 when another process holds it.

#include "platform/atomic_file.h"
#include "platform/credential_layout.h"
#include "platform/credential_vault.h"
#include "platform/data_protector.h"
#include "platform/environment.h"
#include "platform/file_lock.h"
#include "platform/windows_error.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

using namespace platform;

namespace {

// Counts failed checks across all groups. wmain compares it before and after each group to print
// PASS or FAIL.
int failures = 0;

void check(bool ok, const char* what, int line)
{
    if (!ok) {
        ++failures;
        std::printf("FAIL line %d: %s\n", line, what);
    }
}
// Passes the condition's source text and line number, so a failure prints which check failed and
// where.
#define CHECK(condition) check((condition), #condition, __LINE__)

// The HRESULT and message of a WindowsError, or 0 when the call succeeded.
std::pair<std::int32_t, std::string> failureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const WindowsError& error) {
        return { error.hresult(), error.what() };
    }
    return { 0, {} };
}

Bytes bytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::string contentOf(const std::u16string& path)
{
    // Each UTF-16 unit is widened into wchar_t, and only the first 4096 bytes are read. A file
    // that cannot be opened reads as <missing>, which no expected content equals.
    HANDLE file = CreateFileW(std::wstring(path.begin(), path.end()).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string content(4096, '\0');
    DWORD read = 0;
    ReadFile(file, content.data(), DWORD(content.size()), &read, nullptr);
    CloseHandle(file);
    content.resize(read);
    return content;
}

std::u16string tempFolder()
{
    wchar_t buffer[MAX_PATH + 1] {};
    // The returned length excludes the terminator and the path ends in a backslash, so callers
    // append a bare file name.
    const DWORD size = GetTempPathW(MAX_PATH, buffer);
    return std::u16string(buffer, buffer + size);
}

void credentialLayout()
{
    auto vault = userCredentialVault();
    const std::u16string head = u"Tessevo/wine-check";
    const std::u16string part = u"Tessevo/wine-check#1.1";
    // Removes anything left from an earlier run, so the checks start from absent targets.
    vault->remove(head);
    vault->remove(part);

    CHECK(!vault->read(head).has_value()); // 1168 gives none
    vault->remove(head); // 1168 counts as success
    CHECK(vault->targets(u"Tessevo/wine-none/").empty());

    const StoredCredential first { u"v1;1;2", Bytes(kCredentialBlobLimit, 'a') };
    const StoredCredential second { u"v1", Bytes { 0xC3 } };
    // The part is stored before the head that would name it.
    vault->write(part, second);
    vault->write(head, first);
    CHECK(vault->read(head) == first);
    CHECK(vault->read(u"TESSEVO/WINE-CHECK#1.1") == second); // targets compare case-insensitively

    const auto listed = vault->targets(u"Tessevo/wine-check");
    // A prefix lookup lists both the head and its #1.1 part.
    CHECK(listed.size() == 2);
    CHECK(std::find(listed.begin(), listed.end(), head) != listed.end());
    CHECK(std::find(listed.begin(), listed.end(), part) != listed.end());

    // An empty value: one head with an empty blob.
    vault->write(head, { u"v1;2;1", {} });
    const auto emptied = vault->read(head);
    CHECK(emptied.has_value() && emptied->blob.empty() && emptied->header == u"v1;2;1");
    vault->remove(part);
    vault->remove(head);
    CHECK(vault->targets(u"Tessevo/wine-check").empty());

    // Wine accepts what Windows refuses (an empty target, a 2561-byte blob), so the
    // mapping of other failures is checked against the stand-in and the fake instead.
}

// The layout of a 6000-byte value written for the first time under "profiles",
// then replaced by a one-part value: written and read back through Credential Manager.
void longValueLayout()
{
    auto vault = userCredentialVault();
    const std::u16string head = u"Tessevo/wine-profiles";
    const std::string value(6000, 'p');
    const auto parts = layout::splitParts(value);
    // 6000 bytes split into parts of at most 2560 bytes: 2560, 2560 and 880.
    CHECK(parts.size() == 3 && parts[0].size() == 2560 && parts[1].size() == 2560 && parts[2].size() == 880);
    // Parts 1 and 2 of generation 1 are written before the head, so the head never names a part
    // that is not stored yet.
    for (std::size_t i = 1; i < parts.size(); ++i)
        vault->write(layout::partTarget(head, 1, std::int64_t(i)), { layout::kPartHeader, parts[i] });
    vault->write(head, { layout::headHeader(1, 3), parts[0] });

    const auto listed = vault->targets(head);
    CHECK(listed.size() == 3);
    // headHeader(1, 3) is stored as v1;1;3, and kPartHeader as v1.
    CHECK(vault->read(head)->header == u"v1;1;3");
    CHECK(vault->read(u"Tessevo/wine-profiles#1.1")->header == u"v1");
    std::string back;
    for (const auto& target :
        { head, std::u16string(u"Tessevo/wine-profiles#1.1"), std::u16string(u"Tessevo/wine-profiles#1.2") }) {
        const auto credential = vault->read(target);
        CHECK(credential.has_value());
        if (credential)
            back.append(credential->blob.begin(), credential->blob.end());
    }
    // The head's blob followed by parts 1 and 2 must rebuild the 6000-byte value exactly.
    CHECK(back == value);

    // Replacing it: the head names generation 2, then the parts of generation 1 go.
    vault->write(head, { layout::headHeader(2, 1), layout::splitParts("short")[0] });
    vault->remove(layout::partTarget(head, 1, 1));
    vault->remove(layout::partTarget(head, 1, 2));
    vault->remove(layout::partTarget(head, 1, 3)); // never written: no error
    // Once the old parts are removed, only the head is left.
    CHECK(vault->targets(head) == std::vector<std::u16string> { head });
    CHECK(vault->read(head)->header == u"v1;2;1");
    vault->remove(head);
}

void dataProtection()
{
    const DpapiProtector user = DpapiProtector::userScope();
    const DpapiProtector shared = DpapiProtector::machineScope();
    const Bytes secret = bytes("api-key-123");
    const Bytes sealed = shared.protect(secret);
    // The sealed output differs from the secret. The same scope and entropy restore it, and an
    // empty input round-trips as empty.
    CHECK(sealed != secret);
    CHECK(shared.unprotect(sealed) == secret);
    CHECK(user.unprotect(user.protect({})).empty());

    const DpapiProtector wrongEntropy(kMachineScopeFlags, std::string("quarnlebits/dovetail-pin/v8"));
    const auto [hresult, message] = failureOf([&] { wrongEntropy.unprotect(sealed); });
    CHECK(hresult != 0);
    // Only the upper 16 bits are compared, so any code with the 0x8007 prefix passes; the low word
    // is not checked here.
    CHECK((static_cast<std::uint32_t>(hresult) & 0xFFFF0000u) == 0x80070000u);
    CHECK(message == "CryptUnprotectData");
    // Bytes that were never sealed fail in the same call.
    CHECK(failureOf([&] { user.unprotect(bytes("not protected")); }).second == "CryptUnprotectData");
}

int tryLock(const std::wstring& path)
{
    // A WindowsError while locking exits with 2, distinct from a refused lock.
    try {
        return tryLockFileExclusively(std::u16string(path.begin(), path.end())) ? 0 : 3;
    } catch (const WindowsError&) {
        return 2;
    }
}

DWORD runSecondProcess(const std::u16string& lockPath)
{
    wchar_t self[MAX_PATH + 1] {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Quotes both the executable and the lock path, so spaces in either survive command-line
    // parsing.
    std::wstring command
        = L"\"" + std::wstring(self) + L"\" --try-lock \"" + std::wstring(lockPath.begin(), lockPath.end()) + L"\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process {};
    // 99 means the child could not be started, which no check expects.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 99;
    // 98 remains when the child has not ended within 30 seconds, because the exit code is read
    // only after it has.
    DWORD code = 98;
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    // Both handles from CreateProcessW are closed; the thread handle is never used.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

void crossProcessLock()
{
    const std::u16string path = tempFolder() + u"tessevo-wine-settings.lock";
    {
        auto held = lockFileExclusively(path);
        // A separate process must see the lock as held and exit with 3 at once.
        CHECK(runSecondProcess(path) == 3);
        // Another handle of the same process is refused too, without waiting.
        CHECK(tryLockFileExclusively(path) == nullptr);
    }
    // Leaving the block releases held, so a new child gets the lock and exits with 0.
    CHECK(runSecondProcess(path) == 0);
}

void atomicReplace()
{
    const std::u16string target = tempFolder() + u"tessevo-wine-settings.dat";
    const std::u16string temporary = target + u".7.tmp";
    // A stale temporary file left by an earlier save is replaced, not written through.
    writeFileAtomically(temporary, temporary + u".x", bytes("stale"));
    writeFileAtomically(target, temporary, bytes("first"));
    writeFileAtomically(target, temporary, bytes("second"));
    CHECK(contentOf(target) == "second");
    // The temporary file must no longer exist after a save.
    CHECK(GetFileAttributesW(std::wstring(temporary.begin(), temporary.end()).c_str()) == INVALID_FILE_ATTRIBUTES);
    DeleteFileW(std::wstring(target.begin(), target.end()).c_str());
    // The temporary is gone after the save, so replacing from it fails, reported with the message
    // MoveFileEx.
    const auto [hresult, message] = failureOf([&] { replaceFile(temporary, target); });
    CHECK(static_cast<std::uint32_t>(hresult) == 0x80070002u);
    CHECK(message == "MoveFileEx");
}

void environment()
{
    const auto env = processEnvironment();
    CHECK(env->pathSeparator() == u'\\');
    const std::u16string support = env->appSupportDirectory();
    const std::u16string tail = u"\\Tessevo\\Tessevo";
    // appSupportDirectory must end with the app name as both folder and subfolder, and must hold
    // more than that tail.
    CHECK(support.size() > tail.size() && support.compare(support.size() - tail.size(), tail.size(), tail) == 0);
    SetEnvironmentVariableW(L"TESSEVO_WINE_CHECK", L"x\u00e9");
    // A non-ASCII value set through Win32 comes back unchanged as UTF-16. An unset variable gives
    // no value.
    CHECK(env->variable(u"TESSEVO_WINE_CHECK") == std::optional<std::u16string>(u"x\u00e9"));
    CHECK(!env->variable(u"TESSEVO_WINE_MISSING").has_value());
    CHECK(hresultFromWin32(kErrorNotFound) == static_cast<std::int32_t>(0x80070490u));
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Lock-probe mode is handled before any check, so the child process only tries the lock and
    // exits.
    if (argc == 3 && std::wstring(argv[1]) == L"--try-lock")
        return tryLock(argv[2]);
    const std::pair<const char*, void (*)()> checks[] = {
        { "credential layout", credentialLayout },
        { "long value layout", longValueLayout },
        { "data protection", dataProtection },
        { "cross-process lock", crossProcessLock },
        { "atomic replace", atomicReplace },
        { "environment", environment },
    };
    for (const auto& [name, run] : checks) {
        const int before = failures;
        try {
            // A std::exception escaping a group counts as one failure, and the remaining groups
            // still run.
            run();
        } catch (const std::exception& error) {
            ++failures;
            std::printf("FAIL %s: unexpected %s\n", name, error.what());
        }
        // A group passes only when it added no failures.
        std::printf("%s %s\n", failures == before ? "PASS" : "FAIL", name);
    }
    std::printf("%d failure(s)\n", failures);
    // The process exits with 1 when any check failed.
    return failures == 0 ? 0 : 1;
}
