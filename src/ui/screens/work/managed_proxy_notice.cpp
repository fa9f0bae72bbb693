/*
 * Builds the notice card as a hidden widget under its object key; the context and refresh callback
 * it is given are not used.
 */
#include "ui/screens/work/managed_proxy_notice.h"

ManagedProxyNotice::ManagedProxyNotice(UiContext& context, std::function<void()> refresh, QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(context);
    Q_UNUSED(refresh);
    setObjectName(QStringLiteral("managed-proxy-notice"));
    hide();
}
