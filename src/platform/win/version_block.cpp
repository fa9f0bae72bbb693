/*
 * Loads the running program's version resource and returns its product name, internal name and
 * product version. The first translation entry selects the string table, and each string is looked
 * up under that table's path. A missing block, translation or string makes the whole result none.
 */
#include "platform/win/version_block.h"

#include "platform/win/executable_path.h"
#include "platform/win/win_text.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace platform::win {

namespace {

std::optional<std::u16string> stringValue(const std::vector<BYTE>& block, const std::wstring& table, const wchar_t* key)
{
    const std::wstring path = L"\\StringFileInfo\\" + table + L"\\" + key;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value || length == 0)
        return std::nullopt;
    return narrow16(static_cast<const wchar_t*>(value));
}

} // namespace

std::optional<VersionBlockNames> ownVersionBlock()
{
    const std::wstring file = executablePath();
    DWORD unused = 0;
    // An empty path skips the size query; a size of zero means there is no block or the query
    // failed.
    const DWORD size = file.empty() ? 0 : GetFileVersionInfoSizeW(file.c_str(), &unused);
    if (size == 0)
        return std::nullopt;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
        return std::nullopt;

    struct Translation {
        WORD language;
        WORD codePage;
    };
    void* translations = nullptr;
    UINT length = 0;
    // At least one language and code-page pair must be present before the first one is read.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &translations, &length)
        || length < sizeof(Translation))
        return std::nullopt;
    const auto* first = static_cast<const Translation*>(translations);
    wchar_t table[9];
    // The table name is eight lowercase hex digits, language then code page, so 0x0409 and 0x04b0
    // give "040904b0"; the nine places hold those digits and the null.
    std::swprintf(table, 9, L"%04x%04x", first->language, first->codePage);

    auto productName = stringValue(block, table, L"ProductName");
    auto internalName = stringValue(block, table, L"InternalName");
    auto productVersion = stringValue(block, table, L"ProductVersion");
    if (!productName || !internalName || !productVersion)
        return std::nullopt;
    return VersionBlockNames { std::move(*productName), std::move(*internalName), std::move(*productVersion) };
}

} // namespace platform::win
