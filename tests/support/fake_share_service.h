/*
 * Each shareText call appends its text, subject and anchor to shared, in call order, and completes
 * at once without showing anything.
 */
#pragma once

#include "platform/share_service.h"

#include <QList>

namespace testsupport {

// Records what each share would have shown.
class FakeShareService : public ShareService {
public:
    struct Shared {
        QString text;
        QString subject;
        std::optional<QRect> anchor;
    };
    QList<Shared> shared;

    QCoro::Task<void> shareText(QString text, QString subject, std::optional<QRect> anchor) override
    {
        shared.append({ std::move(text), std::move(subject), anchor });
        co_return;
    }
};

} // namespace testsupport
