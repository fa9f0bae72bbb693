#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The system's save dialog: asks where to save a file, suggesting `suggestedName` and nothing
// else (no type filter, no start folder). The chosen path, or none when the user cancelled.
class SaveDialog {
public:
    virtual ~SaveDialog() = default;

    virtual QCoro::Task<std::optional<QString>> ask(QString suggestedName) = 0;
};
