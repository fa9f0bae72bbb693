#pragma once

#include <QWidget>

class KitButton;
class KitLabel;
class UiContext;

// What shows while the app is locked: the background colour and, centred, the lock icon, the
// title, the explanation and the "biometric-unlock" button. The button is always enabled.
class LockPage : public QWidget {
    Q_OBJECT
public:
    explicit LockPage(UiContext& context, QWidget* parent = nullptr);

    KitButton* unlockButton() const { return m_unlock; }

signals:
    void unlockPressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void retranslate();

    UiContext& m_context;
    KitLabel* m_title;
    KitLabel* m_body;
    KitButton* m_unlock;
};
