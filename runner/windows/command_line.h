#pragma once

// The command line as the application library's entry point takes it: UTF-8 texts in order,
// without the program name.

#include <windows.h>

#include <string>
#include <vector>

// A zero-terminated UTF-16 text as UTF-8. Null, the empty text and a text that is not valid UTF-16
// (an unpaired surrogate) all give the empty text.
std::string Utf16ToUtf8(const wchar_t* text);

// What splits a command line into its arguments (CommandLineToArgvW); the array is LocalFree'd.
using CommandLineSplitter = LPWSTR*(WINAPI*)(LPCWSTR commandLine, int* count);

// The arguments after the program name, each converted by Utf16ToUtf8; an argument that cannot be
// converted stays in its place as the empty text. A splitter that fails gives the empty list.
std::vector<std::string> Utf8ArgumentsOf(const wchar_t* commandLine, CommandLineSplitter split);

// The process's own arguments (GetCommandLineW).
std::vector<std::string> Utf8CommandLineArguments();
