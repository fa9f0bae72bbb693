#pragma once

#include "platform/clipboard.h"
#include "support/gate.h"

#include <QCoroFuture>
#include <QStringList>

#include <stdexcept>

namespace testsupport {

// Records every text a view copied, in order, and pastes the scripted `pasteText` (none by
// default), or fails when `failRead` is set. While `readGate` is closed the answer waits behind it.
class FakeClipboard : public Clipboard {
public:
    QStringList texts;
    QStringList secretTexts;
    std::optional<QString> pasteText;
    bool failRead = false;
    Gate readGate;
    int reads = 0;

    void setText(QString text) override { texts.append(text); }
    void setSecretText(QString text) override { secretTexts.append(text); }

    QCoro::Task<std::optional<QString>> readText() override
    {
        ++reads;
        co_await readGate.passage();
        if (failRead)
            throw std::runtime_error("clipboard unavailable");
        co_return pasteText;
    }
};

} // namespace testsupport
