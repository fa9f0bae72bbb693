#pragma once

#include "platform/environment.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

// Path texts are joined by hand with the platform's separator: the migration markers hash
// the exact text of a path and the settings screen shows it, so "C:\a\b" and "C:/a/b" must
// never both occur for one file.
inline constexpr QChar historySeparator =
#ifdef Q_OS_WIN
    u'\\';
#else
    u'/';
#endif

// The user's history file: every character outside A-Z, a-z, 0-9, ".", "_" and "-" becomes
// "_", then ".jsonl"; no user name gives "history.jsonl".
QString historyFileName(const std::optional<QString>& userName);

// ProgramData + "Tessevo" + "history"; none when ProgramData is unset or empty.
std::optional<QString> windowsHistoryDirectory(const platform::Environment& environment);

// The history folders in order: the shared one under ProgramData when it is set, then the
// per-user one in the application-support folder.
QStringList historyFolders(const platform::Environment& environment);

// The value of USERNAME, or none when it is unset.
std::optional<QString> historyUserName(const platform::Environment& environment);
