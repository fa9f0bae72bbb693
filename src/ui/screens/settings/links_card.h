#pragma once

#include "ui/widgets/kit_card.h"

#include <QUrl>

class ResourceRow;
class UiContext;

// The product site's how-it-works and privacy pages, opened in the system's browser, and a mail to
// support. A launcher that fails leaves the tap without effect (the failure is logged).
class LinksCard : public KitCard {
    Q_OBJECT
public:
    explicit LinksCard(UiContext& context, QWidget* parent = nullptr);

    // "mailto:" the support address with the one query field "subject", its spaces as "%20"
    // (a "+" would show in mail programs).
    static QUrl supportMailUrl();

private:
    void sync();

    UiContext& m_context;
    ResourceRow* m_howItWorks;
    ResourceRow* m_privacy;
    ResourceRow* m_support;
};
