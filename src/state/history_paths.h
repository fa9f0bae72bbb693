#pragma once

#include <QChar>
#include <QProcessEnvironment>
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

QString joinPath(const QString& folder, const QString& name, QChar separator = historySeparator);

// The user's history file: every character outside A-Z, a-z, 0-9, ".", "_" and "-" becomes
// "_", then ".jsonl"; no user name gives "history.jsonl".
QString historyFileName(const std::optional<QString>& userName);

// ProgramData + "Tessevo" + "history"; none when ProgramData is unset or empty.
std::optional<QString> windowsHistoryDirectory(
    const QProcessEnvironment& environment, QChar separator = historySeparator);

// The variable's value, or none when it is unset.
std::optional<QString> environmentValue(const QProcessEnvironment& environment, const QString& name);

// The history folders in order: the shared one under ProgramData when it is set, then the
// per-user one in the application-support folder.
QStringList historyFolders(
    const QProcessEnvironment& environment, const QString& appSupportFolder, QChar separator = historySeparator);
