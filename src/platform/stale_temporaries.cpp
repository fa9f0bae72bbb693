#include "platform/stale_temporaries.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

void removeStaleTemporaries(const QString& target, const QString& suffix, std::chrono::seconds olderThan)
{
    const QFileInfo info(target);
    QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + u'.';
    const QDateTime cutOff = QDateTime::currentDateTimeUtc().addSecs(-olderThan.count());
    // Plain files only: a link planted under such a name is not followed to what it names.
    const QFileInfoList candidates = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& candidate : candidates) {
        const QString name = candidate.fileName();
        if (name.size() <= prefix.size() + suffix.size() || !name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        if (candidate.lastModified().toUTC() < cutOff)
            folder.remove(name);
    }
}
