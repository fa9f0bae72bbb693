/*
 * Keeps generic credentials in the Windows Credential Manager under target names. The header goes
 * in each record's user-name field and the bytes in its credential blob. Single targets use the
 * wincred calls directly, and listing by prefix uses CredEnumerateW found at run time. Failures
 * throw WindowsError; a missing target gives none from read, nothing from remove and an empty list
 * from targets.
 */
#include "platform/win/windows_credential_vault.h"

#include "platform/win/win_text.h"
#include "platform/windows_error.h"

#include <windows.h>

#include <wincred.h>

namespace platform::win {

namespace {

[[noreturn]] void fail(const std::string& message)
{
    throw WindowsError(hresultFromWin32(static_cast<std::int64_t>(GetLastError())), message);
}

// The target, as UTF-8, goes in parentheses after the call's name, as in CredRead(app/a).
std::string named(const char* call, const std::u16string& target)
{
    return std::string(call) + "(" + utf8(target) + ")";
}

using CredEnumerateFunction = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD*, PCREDENTIALW**);

CredEnumerateFunction credEnumerate()
{
    // The library is loaded and the symbol found once, on the first call. The module is never
    // freed, so the pointer stays valid; null means the function could not be found.
    static const CredEnumerateFunction function = [] {
        HMODULE module = LoadLibraryW(L"advapi32.dll");
        return module
            ? reinterpret_cast<CredEnumerateFunction>(reinterpret_cast<void*>(GetProcAddress(module, "CredEnumerateW")))
            : nullptr;
    }();
    return function;
}

} // namespace

std::optional<StoredCredential> WindowsCredentialVault::read(const std::u16string& target)
{
    const std::wstring name = wide(target);
    PCREDENTIALW record = nullptr;
    if (!CredReadW(name.c_str(), CRED_TYPE_GENERIC, 0, &record)) {
        if (GetLastError() == ERROR_NOT_FOUND)
            return std::nullopt;
        fail(named("CredRead", target));
    }
    StoredCredential credential;
    // A throw while copying would otherwise leave the record unfreed, so it is freed before
    // rethrowing.
    try {
        credential.header = narrow16(record->UserName);
        const auto* blob = static_cast<const std::uint8_t*>(record->CredentialBlob);
        // A null blob leaves the bytes empty.
        if (blob)
            credential.blob.assign(blob, blob + record->CredentialBlobSize);
    } catch (...) {
        CredFree(record);
        throw;
    }
    CredFree(record);
    return credential;
}

void WindowsCredentialVault::write(const std::u16string& target, const StoredCredential& credential)
{
    std::wstring name = wide(target);
    std::wstring user = wide(credential.header);
    // CredWriteW wants a buffer even for an empty blob.
    std::vector<std::uint8_t> blob = credential.blob.empty() ? std::vector<std::uint8_t>(1) : credential.blob;
    CREDENTIALW record {};
    record.Flags = 0;
    record.Type = CRED_TYPE_GENERIC;
    record.TargetName = name.data();
    record.UserName = user.data();
    record.CredentialBlobSize = static_cast<DWORD>(credential.blob.size());
    record.CredentialBlob = blob.data();
    // Local-machine persistence keeps the credential for later logon sessions on this computer.
    record.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!CredWriteW(&record, 0))
        fail(named("CredWrite", target));
}

void WindowsCredentialVault::remove(const std::u16string& target)
{
    const std::wstring name = wide(target);
    // Deleting a target that does not exist is not an error.
    if (!CredDeleteW(name.c_str(), CRED_TYPE_GENERIC, 0) && GetLastError() != ERROR_NOT_FOUND)
        fail(named("CredDelete", target));
}

std::vector<std::u16string> WindowsCredentialVault::targets(const std::u16string& prefix)
{
    const CredEnumerateFunction enumerate = credEnumerate();
    if (!enumerate)
        fail("CredEnumerate");
    // The trailing asterisk makes the prefix a wildcard, so "app/" matches "app/a" and "app/b".
    const std::wstring filter = wide(prefix) + L"*";
    DWORD count = 0;
    PCREDENTIALW* list = nullptr;
    if (!enumerate(filter.c_str(), 0, &count, &list)) {
        if (GetLastError() == ERROR_NOT_FOUND)
            return {};
        fail("CredEnumerate");
    }
    std::vector<std::u16string> names;
    try {
        for (DWORD i = 0; i < count; ++i)
            names.push_back(narrow16(list[i]->TargetName));
    } catch (...) {
        CredFree(list);
        throw;
    }
    CredFree(list);
    return names;
}

} // namespace platform::win

namespace platform {

std::shared_ptr<CredentialVault> userCredentialVault()
{
    return std::make_shared<win::WindowsCredentialVault>();
}

} // namespace platform
