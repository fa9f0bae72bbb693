#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class KitButton;
class QLineEdit;
class TextBlock;
class UiContext;

// The password input of the WiFi pages: the caller's line edit, masked until the user shows
// it, a button that pastes the password from the clipboard, a hint, and the outcome of the last
// paste. The caller owns the editor's text; the field only lays the editor out and keys it.
class WifiPasswordField : public QWidget {
    Q_OBJECT
public:
    // `onSubmit` runs on Enter in the input; without one, Enter does nothing.
    WifiPasswordField(UiContext& context, QLineEdit* editor, const QString& key, std::function<void()> onSubmit = {},
        QWidget* parent = nullptr);

    QLineEdit* editor() const { return m_editor; }
    bool isVisibleInClear() const { return m_visible; }
    bool isPasting() const { return m_pasting; }
    const std::optional<QString>& notice() const { return m_notice; }

private:
    void sync();
    void toggleVisible();
    QCoro::Task<void> paste();
    void setNotice(std::optional<QString> notice);

    UiContext& m_context;
    QLineEdit* m_editor;
    KitButton* m_visibility;
    KitButton* m_paste;
    TextBlock* m_hint;
    TextBlock* m_noticeLabel;
    bool m_visible = false;
    bool m_pasting = false;
    std::optional<QString> m_notice;
};
