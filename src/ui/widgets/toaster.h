#pragma once

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <optional>

class AppFrameLayer;
class KitLabel;

enum class ToastVariant { plain, primary, destructive };

struct Toast {
    QString title;
    std::optional<QString> body = std::nullopt;
    ToastVariant variant = ToastVariant::plain;
    // The toast's key, when something needs to find it ("save-failed-toast").
    QString key = {};
};

// A short notice at the bottom centre of the window.
class KitToast : public QFrame {
    Q_OBJECT
public:
    KitToast(const Toast& toast, QWidget* parent);

    const Toast& toast() const { return m_toast; }
    KitLabel* title() const { return m_title; }
    KitLabel* body() const { return m_body; }

private:
    Toast m_toast;
    KitLabel* m_title;
    KitLabel* m_body = nullptr;
};

// Shows one toast at a time in the frame's toast layer: a new toast replaces the one shown, and
// each closes by itself after the duration.
class Toaster : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDuration { 5000 };

    Toaster(AppFrameLayer* layer, std::chrono::milliseconds duration = defaultDuration, QObject* parent = nullptr);
    ~Toaster() override;

    void show(const Toast& toast);
    void dismiss();
    // The toast shown now, if any.
    KitToast* current() const { return m_current; }

    // Lays the toast out again at the bottom centre (the window changed its size).
    void place();

private:
    QPointer<AppFrameLayer> m_layer;
    QPointer<KitToast> m_current;
    QTimer m_timer;
};
