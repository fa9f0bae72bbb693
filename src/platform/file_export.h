#pragma once

#include "platform/save_dialog.h"
#include "platform/share_request.h"

#include <QCoroTask>
#include <QString>

#include <stdexcept>

// A file could not be written. The text is the system's reason, never the file's bytes.
class FileExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Saves the request's files one after the other, each through its own save dialog, suggesting the
// name at the file's position in `fileNames`, else the last part of the file's path. A cancelled
// dialog ends the export silently: that file and the later ones are not saved. A file is written
// from its bytes, or copied from its path when it has none, replacing the chosen file. A failure
// of a dialog or a write ends the export and reaches the caller; files saved before stay saved.
// The dialog must outlive the call.
QCoro::Task<void> exportFile(SaveDialog& dialog, ShareRequest request);

// The name a file suggests without a given name: its path after the last "\" or "/".
QString suggestedFileName(const QString& path);
