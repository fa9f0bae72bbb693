/*
 * Builds the texts of the history locations: a file name derived from an optional user name, and
 * the ordered list of folders to look in. Every path is joined by plain concatenation with a
 * separator that defaults to the platform's.
 */
#include "state/history_paths.h"

QString joinPath(const QString& folder, const QString& name, QChar separator)
{
    // The parts are concatenated as they are, so folder "a/" and name "b" with separator '/' give
    // "a//b".
    return folder + separator + name;
}

QString historyFileName(const std::optional<QString>& userName)
{
    if (!userName || userName->isEmpty())
        return QStringLiteral("history.jsonl");
    QString name;
    // Room for the name plus ".jsonl", which is six characters long.
    name.reserve(userName->size() + 6);
    // Iterates UTF-16 code units, so "Ana Lee" gives "Ana_Lee.jsonl", a precomposed "é" gives one
    // "_", and a character outside the basic plane gives two.
    for (const QChar c : *userName) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.'
            || u == u'_' || u == u'-';
        name += kept ? c : QChar(u'_');
    }
    return name + QStringLiteral(".jsonl");
}

std::optional<QString> environmentValue(const QProcessEnvironment& environment, const QString& name)
{
    if (!environment.contains(name))
        return std::nullopt;
    return environment.value(name);
}

std::optional<QString> windowsHistoryDirectory(const QProcessEnvironment& environment, QChar separator)
{
    // An unset variable and an empty one both give an empty value here, so both mean there is no
    // shared folder.
    const QString programData = environment.value(QStringLiteral("ProgramData"));
    if (programData.isEmpty())
        return std::nullopt;
    return joinPath(joinPath(programData, QStringLiteral("Tessevo"), separator), QStringLiteral("history"), separator);
}

QStringList historyFolders(const QProcessEnvironment& environment, const QString& appSupportFolder, QChar separator)
{
    QStringList folders;
    // The shared folder, when there is one, comes before the per-user one.
    if (const std::optional<QString> shared = windowsHistoryDirectory(environment, separator))
        folders << *shared;
    folders << joinPath(appSupportFolder, QStringLiteral("history"), separator);
    return folders;
}
