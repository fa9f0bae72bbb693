#pragma once

#include "platform/clipboard.h"

// The clipboard of the running Qt application.
class QtClipboard : public Clipboard {
public:
    void setText(QString text) override;
    QCoro::Task<std::optional<QString>> readText() override;
};
