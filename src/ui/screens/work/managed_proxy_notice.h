#pragma once

#include <QWidget>

#include <functional>

class UiContext;

// The card above the home screen's tab body about the voucher proxy that manages this device
// (key "managed-proxy-notice"). It takes no room for now.
class ManagedProxyNotice : public QWidget {
    Q_OBJECT
public:
    ManagedProxyNotice(UiContext& context, std::function<void()> refresh, QWidget* parent = nullptr);

    // Whether it shows anything, so that the space below it is left only then.
    bool showsContent() const { return false; }
};
