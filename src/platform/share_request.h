#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// One file handed out: its bytes in memory, or (with no bytes) a file already on disk at `path`.
struct ShareFile {
    QByteArray bytes;
    QString mimeType;
    // Empty for a file that exists only in memory.
    QString path;
};

// What a view hands to the platform to save or share: the files, a name to suggest for each, and
// the texts and anchor a share sheet shows. Saving reads only the files and the names.
struct ShareRequest {
    QList<ShareFile> files;
    // One per file, in the same order; none lets each file suggest its own path's last part.
    std::optional<QStringList> fileNames;
    QString text;
    QString subject;
    QString title;
    // The calling view's rectangle on screen; none while the view has no size.
    std::optional<QRect> origin;
};
