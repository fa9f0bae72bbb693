#pragma once

#include <QCoroTask>
#include <QRect>
#include <QString>

#include <optional>

// The system's share sheet for a short text. `anchor` is the calling view's rectangle on screen,
// for sheets that point at it; none while the view has no size. Completes when the sheet is done;
// whether the user shared or dismissed it is not reported.
class ShareService {
public:
    virtual ~ShareService() = default;

    virtual QCoro::Task<void> shareText(QString text, QString subject, std::optional<QRect> anchor) = 0;
};
