// Checks of the Windows runner's parts, run under Wine (with a display) against the stand-in
// engine. The program carries the runner's own resources, so it also checks them.

#include "command_line.h"
#include "win32_window.h"

#include "platform/win/executable_path.h"
#include "platform/win/version_block.h"

#include "app_info.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Counts failed checks across all groups; wmain prints the total and turns it into the exit code.
int failures = 0;

// Only prints on failure, so a clean run shows just the summary line.
void check(bool ok, const std::string& what, int line)
{
    if (!ok) {
        ++failures;
        std::printf("FAIL line %d: %s\n", line, what.c_str());
    }
}
// The condition is stringised, so the failure message shows the source text of the check.
#define CHECK(condition) check((condition), #condition, __LINE__)
// The label is prefixed so that rows of one case table can be told apart, since they all share a
// single source line.
#define CHECK_CASE(condition, label) check((condition), std::string(label) + ": " #condition, __LINE__)

// Widens each UTF-16 code unit into a wchar_t, which is 16 bits on Windows, so the code units are
// copied unchanged before Utf16ToUtf8 converts them.
std::string utf8(const std::u16string& text)
{
    return Utf16ToUtf8(std::wstring(text.begin(), text.end()).c_str());
}

void utf16ToUtf8()
{
    struct Case {
        const char* label;
        const wchar_t* text;
        std::string expected;
    };
    // Null and empty input both give "". A lone surrogate anywhere makes the whole result empty,
    // not a partial string. A valid pair becomes one four-byte UTF-8 sequence.
    const Case cases[] = {
        { "null", nullptr, "" },
        { "empty", L"", "" },
        { "one letter", L"a", "a" },
        { "words", L"b c", "b c" },
        { "umlaut", L"\u00e4", "\xc3\xa4" },
        { "lone high surrogate", L"\xd800", "" },
        { "lone low surrogate inside", L"a\xdc00z", "" },
        { "surrogate pair", L"\xd83d\xde00", "\xf0\x9f\x98\x80" },
    };
    for (const Case& item : cases)
        CHECK_CASE(Utf16ToUtf8(item.text) == item.expected, item.label);
}

// Claims three entries but returns null, so Utf8ArgumentsOf must return an empty list instead of
// reading through the pointer.
LPWSTR* WINAPI failingSplitter(LPCWSTR, int* count)
{
    *count = 3;
    return nullptr;
}

void commandLineArguments()
{
    struct Case {
        const char* label;
        const wchar_t* commandLine;
        std::vector<std::string> expected;
    };
    // The program name is always dropped, so a bare executable gives an empty list. An argument
    // that cannot be converted becomes "" in its own place, so the later arguments keep their
    // positions.
    const Case cases[] = {
        { "no arguments", L"ovandrel.exe", {} },
        { "three arguments", L"\"C:\\Program Files\\ovandrel.exe\" a \"b c\" \u00e4", { "a", "b c", "\xc3\xa4" } },
        { "unconvertible keeps its place", L"ovandrel.exe x \xd800 y", { "x", "", "y" } },
    };
    for (const Case& item : cases)
        CHECK_CASE(Utf8ArgumentsOf(item.commandLine, CommandLineToArgvW) == item.expected, item.label);
    // With the splitter failing, no arguments come back even though the command line has two.
    CHECK(Utf8ArgumentsOf(L"ovandrel.exe a b", failingSplitter).empty());
    // The program's own command line: the driver is started without arguments.
    CHECK(Utf8CommandLineArguments().empty());
}

void scaleForDpi()
{
    struct Case {
        UINT dpi;
        ScaledFrame expected;
    };
    // The expected values are the input times dpi/96. For 120 the factor is 1.25, so 10 becomes
    // 12.5 and the table expects 12, and 1280 becomes 1600. For 168 the factor is 1.75, so 10
    // becomes 17.5 and the table expects 17. Half values are therefore dropped, not rounded up.
    const Case cases[] = {
        { 96, { 10, 10, 1280, 720 } },
        { 120, { 12, 12, 1600, 900 } },
        { 144, { 15, 15, 1920, 1080 } },
        { 168, { 17, 17, 2240, 1260 } },
    };
    for (const Case& item : cases) {
        const ScaledFrame frame = ScaleForDpi(POINT { 10, 10 }, SIZE { 1280, 720 }, item.dpi);
        CHECK_CASE(frame.x == item.expected.x && frame.y == item.expected.y && frame.width == item.expected.width
                && frame.height == item.expected.height,
            "dpi " + std::to_string(item.dpi));
    }
}

// One recorded call to the title-bar attribute setter. The value is read as a BOOL.
struct AttributeCall {
    HWND window;
    DWORD attribute;
    BOOL value;
    DWORD size;
};
std::vector<AttributeCall> attributeCalls;

// Assumes that value points at a BOOL, which every call checked here passes with size 4. Always
// reports success.
HRESULT WINAPI recordAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    attributeCalls.push_back({ window, attribute, *static_cast<const BOOL*>(value), size });
    return S_OK;
}

constexpr const wchar_t* kPersonalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Writes the per-user theme value, or deletes it when none is given, so the window sees it as
// absent.
void setLightTheme(std::optional<DWORD> value)
{
    if (value)
        RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_DWORD, &*value, sizeof(DWORD));
    else
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
}

void titleBarTheme()
{
    // Absent gives no answer, 0 (apps not light) gives dark TRUE, and 1 gives FALSE.
    CHECK(!DarkTitleBarFor(std::nullopt).has_value());
    CHECK(DarkTitleBarFor(0u) == std::optional<BOOL>(TRUE));
    CHECK(DarkTitleBarFor(1u) == std::optional<BOOL>(FALSE));

    // The setter is swapped for the recorder and put back at the end, so later groups run with the
    // real one.
    const WindowAttributeSetter original = SetTitleBarAttribute;
    SetTitleBarAttribute = recordAttribute;
    setLightTheme(std::nullopt);
    Win32Window window;
    CHECK(window.Open(L"theme", { 10, 10 }, { 320, 200 }));
    // The theme value is absent when the window is created, so nothing is set then.
    CHECK(attributeCalls.empty()); // absent at creation: nothing set

    struct Case {
        const char* label;
        std::optional<DWORD> value;
        std::optional<BOOL> dark;
    };
    const Case cases[] = {
        { "dark", 0u, TRUE },
        { "light", 1u, FALSE },
        { "absent", std::nullopt, std::nullopt },
    };
    for (const Case& item : cases) {
        attributeCalls.clear();
        setLightTheme(item.value);
        // This message makes the window read the theme again; an absent value must lead to no call
        // at all.
        SendMessageW(window.GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        if (!item.dark) {
            CHECK_CASE(attributeCalls.empty(), item.label);
            continue;
        }
        CHECK_CASE(attributeCalls.size() == 1, item.label);
        if (attributeCalls.size() == 1) {
            const AttributeCall& call = attributeCalls.front();
            // Each call must target this window with attribute 20 and a 4-byte value.
            CHECK_CASE(call.window == window.GetHandle() && call.attribute == 20 && call.size == 4, item.label);
            CHECK_CASE(call.value == *item.dark, item.label);
        }
    }
    // Leaves the theme value deleted after the last case.
    setLightTheme(std::nullopt);
    SetTitleBarAttribute = original;
}

// Looks the runner's window class up by name in this module. The result is false once the class
// has been unregistered.
bool classRegistered()
{
    WNDCLASSEXW info {};
    info.cbSize = sizeof(info);
    return GetClassInfoExW(GetModuleHandleW(nullptr), L"TessevoRunnerWindow", &info) != 0;
}

void windowClass()
{
    auto first = std::make_unique<Win32Window>();
    auto second = std::make_unique<Win32Window>();
    CHECK(first->Open(L"first", { 10, 10 }, { 320, 200 }));
    CHECK(second->Open(L"second", { 40, 40 }, { 320, 200 }));
    CHECK(classRegistered());
    // Both windows share one class atom, so the class is registered once, not once per window.
    CHECK(GetClassLongPtrW(first->GetHandle(), GCW_ATOM) == GetClassLongPtrW(second->GetHandle(), GCW_ATOM));
    // WM_GETICON returns 0 because the icon is set on the class, which the next check confirms.
    CHECK(SendMessageW(first->GetHandle(), WM_GETICON, ICON_BIG, 0) == 0); // the class icon, not a window icon
    CHECK(GetClassLongPtrW(first->GetHandle(), GCLP_HICON) != 0);

    CHECK(!IsWindowVisible(first->GetHandle()));
    // Show returns whether the window was already visible: false the first time, true once it is
    // shown.
    CHECK(!first->Show());
    CHECK(IsWindowVisible(first->GetHandle()));
    CHECK(first->Show());

    // The class stays registered while any window lives and goes away only with the last one.
    first.reset();
    CHECK(classRegistered());
    second.reset();
    CHECK(!classRegistered());
}

RECT windowRect(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    return rect;
}

SIZE clientSize(HWND window)
{
    RECT rect {};
    GetClientRect(window, &rect);
    return SIZE { rect.right - rect.left, rect.bottom - rect.top };
}

void messages()
{
    Win32Window window;
    CHECK(window.Open(L"messages", { 10, 10 }, { 400, 300 }));
    HWND top = window.GetHandle();
    // The content starts under the message-only parent; AttachContent must reparent it to the top
    // window and size it to the client area.
    HWND content = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
        GetModuleHandleW(nullptr), nullptr);
    window.AttachContent(content);
    CHECK(GetParent(content) == top);
    CHECK(clientSize(content).cx == clientSize(top).cx && clientSize(content).cy == clientSize(top).cy);
    window.Show();

    // After the top window is resized, the content must follow its new client size.
    SetWindowPos(top, nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CHECK(clientSize(top).cx > 0 && clientSize(content).cx == clientSize(top).cx);
    CHECK(clientSize(content).cy == clientSize(top).cy);

    SetFocus(nullptr);
    // Activating the top window moves the keyboard focus to the content.
    SendMessageW(top, WM_ACTIVATE, WA_ACTIVE, 0);
    CHECK(GetFocus() == content);

    // Another window is active; the moved one must neither take the activation nor change places.
    Win32Window other;
    CHECK(other.Open(L"other", { 200, 200 }, { 300, 200 }));
    other.Show();
    SetActiveWindow(other.GetHandle());
    const HWND active = GetActiveWindow();
    const HWND above = GetWindow(top, GW_HWNDPREV);
    const HWND below = GetWindow(top, GW_HWNDNEXT);
    RECT suggested { 100, 120, 900, 720 };
    // The window takes the suggested rectangle exactly, but must keep the other window active and
    // its own neighbours in the z-order.
    SendMessageW(top, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
    const RECT moved = windowRect(top);
    CHECK(moved.left == 100 && moved.top == 120 && moved.right == 900 && moved.bottom == 720);
    CHECK(GetActiveWindow() == active);
    CHECK(active == other.GetHandle());
    CHECK(GetWindow(top, GW_HWNDPREV) == above);
    CHECK(GetWindow(top, GW_HWNDNEXT) == below);
}

// Reads one string from the 040904e4 string table of a version block. A missing key or a null
// value gives nullopt.
std::optional<std::string> versionString(const std::vector<BYTE>& block, const wchar_t* key)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + key;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value)
        return std::nullopt;
    return Utf16ToUtf8(static_cast<const wchar_t*>(value));
}

#pragma pack(push, 2)
// One entry of a group-icon resource. The 2-byte packing gives 14 bytes per entry (four BYTEs, two
// WORDs, a DWORD and a WORD), so the entries array lines up with the resource data.
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitsPerPixel;
    DWORD bytes;
    WORD id;
};
// A 6-byte header followed by count entries. The one-element array is indexed past its declared
// size.
struct IconGroup {
    WORD reserved;
    WORD type;
    WORD count;
    IconGroupEntry entries[1];
};
#pragma pack(pop)

void resources()
{
    const std::wstring file = platform::win::executablePath();
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &unused);
    CHECK(size > 0);
    std::vector<BYTE> block(size);
    CHECK(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));

    struct Case {
        const wchar_t* key;
        const char* expected;
    };
    const Case strings[] = {
        { L"CompanyName", app_info::kCompanyName },
        { L"FileDescription", "Tessevo" },
        { L"FileVersion", "2.4.0+6" },
        { L"InternalName", "ovandrel" },
        { L"LegalCopyright", "\xc2\xa9 2026 Tessevo" },
        { L"OriginalFilename", "ovandrel.exe" },
        { L"ProductName", "Tessevo" },
        { L"ProductVersion", "2.4.0+6" },
    };
    for (const Case& item : strings)
        CHECK_CASE(versionString(block, item.key) == std::optional<std::string>(item.expected), item.expected);
    CHECK(std::string(app_info::kLegalCopyright) == "\xc2\xa9 2026 Tessevo");

    void* value = nullptr;
    UINT length = 0;
    CHECK(VerQueryValueW(block.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO));
    if (value) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        CHECK(fixed->dwFileVersionMS == MAKELONG(4, 2) && fixed->dwFileVersionLS == MAKELONG(6, 0));
        CHECK(fixed->dwProductVersionMS == MAKELONG(4, 2) && fixed->dwProductVersionLS == MAKELONG(6, 0));
        CHECK(fixed->dwFileOS == 0x4 && fixed->dwFileType == 1);
        // No flag that the mask marks as valid may be set.
        CHECK((fixed->dwFileFlags & fixed->dwFileFlagsMask) == 0);
    }
    value = nullptr;
    CHECK(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) && length == 4);
    if (value) {
        const auto* translation = static_cast<const WORD*>(value);
        // 0x0409 with code page 1252 (0x04e4) names the same 040904e4 table that versionString
        // reads.
        CHECK(translation[0] == 0x0409 && translation[1] == 1252);
    }

    // Every resource is in US English.
    const WORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    // MAKELANGID puts the sublanguage 1 above the 10-bit primary language 9, giving 0x0409, which
    // is 1033.
    CHECK(english == 1033);
    HRSRC group = FindResourceExW(nullptr, RT_GROUP_ICON, MAKEINTRESOURCEW(101), english);
    CHECK(group != nullptr);
    if (group) {
        const auto* icons = static_cast<const IconGroup*>(LockResource(LoadResource(nullptr, group)));
        CHECK(icons && icons->count == 7);
        const int sides[] = { 16, 24, 32, 48, 64, 128, 256 };
        // The loop also stops at 7 so that sides is never overrun if the count differs.
        for (int index = 0; icons && index < icons->count && index < 7; ++index) {
            const IconGroupEntry& entry = icons->entries[index];
            // A width byte cannot hold 256, so 0 stands for it.
            const int side = entry.width == 0 ? 256 : entry.width;
            CHECK_CASE(side == sides[index] && entry.height == entry.width, std::to_string(sides[index]));
            CHECK_CASE(entry.bitsPerPixel == 32, std::to_string(sides[index]));
        }
    }
    HRSRC manifest = FindResourceExW(nullptr, RT_MANIFEST, MAKEINTRESOURCEW(1), english);
    CHECK(manifest != nullptr);
    if (manifest) {
        const auto* text = static_cast<const char*>(LockResource(LoadResource(nullptr, manifest)));
        // The manifest text is not null-terminated, so its length comes from SizeofResource.
        const std::string xml(text, SizeofResource(nullptr, manifest));
        CHECK(xml.find("level=\"asInvoker\" uiAccess=\"false\"") != std::string::npos);
        CHECK(xml.find(">PerMonitorV2<") != std::string::npos);
        CHECK(xml.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos);
    }
    CHECK(FindResourceExW(nullptr, RT_VERSION, MAKEINTRESOURCEW(1), english) != nullptr);
    CHECK(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101)) != nullptr);

    // What the package information reads on Windows.
    const auto names = platform::win::ownVersionBlock();
    CHECK(names.has_value());
    if (names) {
        CHECK(utf8(names->productName) == "Tessevo");
        CHECK(utf8(names->internalName) == "ovandrel");
        CHECK(utf8(names->productVersion) == "2.4.0+6");
    }
}

} // namespace

// The groups run in this order on one thread. Each group destroys its windows before it returns,
// and the class checks in windowClass rely on that. Any failure makes the exit code 1.
int wmain()
{
    utf16ToUtf8();
    commandLineArguments();
    scaleForDpi();
    titleBarTheme();
    windowClass();
    messages();
    resources();
    std::printf("%s: %d failure(s)\n", failures ? "FAILED" : "passed", failures);
    return failures ? 1 : 0;
}
