/*
 * Derives history file names and folder paths from the environment, joining folders with joinPath.
 */
#include "history/history_paths.h"

#include "storage/shared_directory.h"

QString historyFileName(const std::optional<QString>& userName)
{
    if (!userName || userName->isEmpty())
        return QStringLiteral("history.jsonl");
    QString name;
    // One character per input character, plus six for ".jsonl".
    name.reserve(userName->size() + 6);
    for (const QChar c : *userName) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.'
            || u == u'_' || u == u'-';
        // Each UTF-16 unit is handled alone: "Jöe Smith" becomes "J_e_Smith.jsonl", and a
        // character outside the BMP becomes two underscores.
        name += kept ? c : QChar(u'_');
    }
    return name + QStringLiteral(".jsonl");
}

std::optional<QString> windowsHistoryDirectory(const platform::Environment& environment)
{
    const auto programData = environment.variable(u"ProgramData");
    // Empty counts as unset, so no relative folder is produced.
    if (!programData || programData->empty())
        return std::nullopt;
    const QString product = joinPath(environment, QString::fromStdU16String(*programData), QStringLiteral("Tessevo"));
    return joinPath(environment, product, QStringLiteral("history"));
}

QStringList historyFolders(const platform::Environment& environment)
{
    QStringList folders;
    if (const std::optional<QString> shared = windowsHistoryDirectory(environment))
        folders << *shared;
    folders << joinPath(
        environment, QString::fromStdU16String(environment.appSupportDirectory()), QStringLiteral("history"));
    return folders;
}

std::optional<QString> historyUserName(const platform::Environment& environment)
{
    const auto user = environment.variable(u"USERNAME");
    // An empty USERNAME is kept; historyFileName then gives "history.jsonl".
    if (!user)
        return std::nullopt;
    return QString::fromStdU16String(*user);
}
