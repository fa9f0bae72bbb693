#pragma once

#include "platform/share_service.h"
#include "state/registry.h"

#include <QWidget>

#include <functional>

// This desktop has no share sheet, so sharing shows the text on a page of the window: the subject
// as its title and the text in a read-only box to select and copy from. The anchor has no use here.
class PageShareService : public ShareService {
public:
    // `frame` gives the widget whose frame shows the page, at each share.
    explicit PageShareService(std::function<QWidget*()> frame);

    QCoro::Task<void> shareText(QString text, QString subject, std::optional<QRect> anchor) override;

private:
    std::function<QWidget*()> m_frame;
};

// The share sheet of the application, over the main window; tests replace it.
extern const RegistryEntry<ShareService> shareServiceProvider;
