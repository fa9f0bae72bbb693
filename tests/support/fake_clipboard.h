#pragma once

#include "platform/clipboard.h"

#include <QStringList>

namespace testsupport {

// Records every text a view copied, in order.
class FakeClipboard : public Clipboard {
public:
    QStringList texts;

    void setText(QString text) override { texts.append(text); }
};

} // namespace testsupport
