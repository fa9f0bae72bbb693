/*
 * Converts a UTF-16 command line into UTF-8 arguments; the splitter is passed in, and
 * Utf8CommandLineArguments supplies the system's own.
 */
#include "command_line.h"

#include <shellapi.h>

#include <cwchar>

std::string Utf16ToUtf8(const wchar_t* text)
{
    if (!text)
        return {};
    // The size includes the terminator; 0 means the text is not valid UTF-16.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    // A size of 1 is the terminator alone, which is the empty text.
    if (size <= 1)
        return {};
    std::string result(static_cast<std::size_t>(size - 1), '\0');
    const int converted = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(std::wcslen(text)),
        result.data(), size - 1, nullptr, nullptr);
    if (converted == 0)
        return {};
    return result;
}

std::vector<std::string> Utf8ArgumentsOf(const wchar_t* commandLine, CommandLineSplitter split)
{
    int count = 0;
    LPWSTR* arguments = split(commandLine, &count);
    if (!arguments)
        return {};
    std::vector<std::string> result;
    // Index 0 is the program name and is skipped; the array is freed only after every argument is
    // copied.
    for (int index = 1; index < count; ++index)
        result.push_back(Utf16ToUtf8(arguments[index]));
    LocalFree(arguments);
    return result;
}

std::vector<std::string> Utf8CommandLineArguments()
{
    return Utf8ArgumentsOf(GetCommandLineW(), CommandLineToArgvW);
}
