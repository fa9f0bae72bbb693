#pragma once

#include <QString>

// The system clipboard, behind a seam so that tests see what a view copied without touching the
// machine's real clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    virtual void setText(QString text) = 0;
};
