#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The system clipboard, behind a seam so that tests see what a view copied, and script what it
// pastes, without touching the machine's real clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    virtual void setText(QString text) = 0;
    // A secret (a password): marked for clipboard managers and histories to leave it out, and
    // taken off the clipboard again after a while unless something else was copied since.
    virtual void setSecretText(QString text) = 0;
    // The clipboard's text, or none when it holds no text. A failure to read reaches the caller.
    virtual QCoro::Task<std::optional<QString>> readText() = 0;
};
