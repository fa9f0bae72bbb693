#include "platform/data_protector.h"

#include "platform/windows_error.h"

#include <windows.h>

#include <dpapi.h>

namespace platform {

namespace {

Bytes run(bool protecting, const Bytes& input, std::uint32_t flags, const std::optional<std::string>& entropy)
{
    const char* name = protecting ? "CryptProtectData" : "CryptUnprotectData";
    // An empty input is a zero-length blob; its pointer must not be null (Wine refuses that).
    std::uint8_t empty = 0;
    DATA_BLOB in { static_cast<DWORD>(input.size()), input.empty() ? &empty : const_cast<BYTE*>(input.data()) };
    std::string entropyBytes = entropy.value_or(std::string());
    DATA_BLOB extra { static_cast<DWORD>(entropyBytes.size()), reinterpret_cast<BYTE*>(entropyBytes.data()) };
    DATA_BLOB out {};
    BOOL ok = FALSE;
    if (protecting)
        ok = CryptProtectData(&in, nullptr, entropy ? &extra : nullptr, nullptr, nullptr, flags, &out);
    else
        ok = CryptUnprotectData(&in, nullptr, entropy ? &extra : nullptr, nullptr, nullptr, flags, &out);
    if (!ok)
        throw WindowsError(hresultFromWin32(static_cast<std::int64_t>(GetLastError())), name);
    // Copy and always release the output buffer, also when copying fails.
    try {
        Bytes result(out.pbData, out.pbData + out.cbData);
        LocalFree(out.pbData);
        return result;
    } catch (...) {
        LocalFree(out.pbData);
        throw;
    }
}

} // namespace

Bytes DpapiProtector::protect(const Bytes& plain) const
{
    return run(true, plain, m_flags, m_entropy);
}

Bytes DpapiProtector::unprotect(const Bytes& protectedBytes) const
{
    return run(false, protectedBytes, m_flags, m_entropy);
}

} // namespace platform
