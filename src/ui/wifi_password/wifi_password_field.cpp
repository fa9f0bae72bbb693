/*
 * Lays out a caller-supplied line edit as a masked password input with a show/hide button, a
 * clipboard paste button, a muted hint and a notice line for the last paste's outcome. Every
 * visible text and enabled state is written by sync(), which runs on each app-state change, so the
 * locale is followed, and after each change to m_visible, m_pasting or m_notice; the handlers only
 * flip those fields and call it. Pasting runs as a spawned coroutine that reads the clipboard,
 * fills the editor and reports through setNotice, which also announces the outcome; typing clears
 * the notice.
 */
#include "ui/wifi_password/wifi_password_field.h"

#include "async/spawn.h"
#include "platform/clipboard.h"
#include "ui/widgets/button_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/live_region.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/text_block.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

WifiPasswordField::WifiPasswordField(
    UiContext& context, QLineEdit* editor, const QString& key, std::function<void()> onSubmit, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_editor(editor)
    , m_visibility(new KitButton(ButtonKind::plainIcon))
    , m_paste(new KitButton(ButtonKind::outline))
    , m_hint(new TextBlock(QString(), 1.45))
    , m_noticeLabel(new TextBlock(QString(), 1.45))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_editor->setObjectName(key);
    m_editor->setEchoMode(QLineEdit::Password);
    // The dots the rest of the app shows for a hidden password, whatever the style's default.
    m_editor->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    // Marks the input as sensitive and turns off prediction and auto-capitals, so the input method
    // neither suggests nor alters the password.
    m_editor->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_editor->setMinimumHeight(44);
    // A paste sets the text through setText, which emits textChanged only: the notice stays until
    // the user types.
    connect(m_editor, &QLineEdit::textEdited, this, [this] { setNotice(std::nullopt); });
    if (onSubmit)
        connect(m_editor, &QLineEdit::returnPressed, this, [submit = std::move(onSubmit)] { submit(); });

    m_visibility->setObjectName(QStringLiteral("wifi-password-visibility"));
    m_visibility->setFixedSize(44, 44);
    connect(m_visibility, &QPushButton::clicked, this, &WifiPasswordField::toggleVisible);
    auto* inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(0, 0, 0, 0);
    inputRow->setSpacing(4);
    inputRow->addWidget(m_editor, 1);
    inputRow->addWidget(m_visibility);
    column->addLayout(inputRow);

    column->addSpacing(12);
    m_paste->setObjectName(QStringLiteral("wifi-paste-password"));
    m_paste->setFixedHeight(48);
    m_paste->setLabel(QStringLiteral("clipboard"), QString());
    connect(m_paste, &QPushButton::clicked, this, [this] { spawn(paste(), "pasting a WiFi password"); });
    column->addWidget(m_paste);

    column->addSpacing(8);
    m_hint->setPixelSize(12);
    m_hint->setTone(QStringLiteral("muted"));
    column->addWidget(m_hint);

    m_noticeLabel->setObjectName(QStringLiteral("wifi-paste-notice"));
    m_noticeLabel->setPixelSize(13);
    m_noticeLabel->setContentsMargins(0, 8, 0, 0);
    m_noticeLabel->hide();
    column->addWidget(m_noticeLabel);

    watchState(this, m_context, [this] { sync(); });
    sync();
}

void WifiPasswordField::sync()
{
    const AppLocalizations l10n = m_context.l10n();
    m_editor->setPlaceholderText(l10n.wifiPasswordPlaceholder());
    m_editor->setEchoMode(m_visible ? QLineEdit::Normal : QLineEdit::Password);
    m_visibility->setIconName(m_visible ? QStringLiteral("eye-off") : QStringLiteral("eye"), 20);
    const QString visibilityText = m_visible ? l10n.wifiHidePassword() : l10n.wifiShowPassword();
    nameIconButton(m_visibility, visibilityText);
    m_paste->buttonLabel()->setText(l10n.wifiPastePassword());
    // Disabled while a read is pending, so a second click cannot start a second paste over the
    // first.
    m_paste->setEnabled(!m_pasting);
    m_hint->setText(l10n.wifiPasteHint());
    m_noticeLabel->setText(m_notice.value_or(QString()));
    m_noticeLabel->setVisible(m_notice.has_value());
}

void WifiPasswordField::toggleVisible()
{
    m_visible = !m_visible;
    sync();
}

QCoro::Task<void> WifiPasswordField::paste()
{
    // The clipboard read suspends the coroutine; if the widget is destroyed meanwhile, self
    // becomes null and the rest must not touch any member.
    QPointer<WifiPasswordField> self(this);
    m_pasting = true;
    sync();
    Clipboard& clipboard = m_context.clipboard();
    std::optional<QString> text;
    bool failed = false;
    // Any exception from the read is only recorded here, so the outcome is handled in one place,
    // after the widget is known to still exist.
    try {
        text = co_await clipboard.readText();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    const AppLocalizations l10n = m_context.l10n();
    // Three outcomes: a failed read, non-empty text that replaces the editor's content, or empty
    // or absent text, which leaves the editor as it was.
    if (failed) {
        setNotice(l10n.wifiPasteFailed());
    } else if (text && !text->isEmpty()) {
        // setText puts the caret at the end with nothing selected; the text stays as copied,
        // since spaces can belong to a WiFi key.
        m_editor->setText(*text);
        setNotice(l10n.wifiPasteDone());
    } else {
        setNotice(l10n.wifiPasteEmpty());
    }
    m_pasting = false;
    sync();
}

void WifiPasswordField::setNotice(std::optional<QString> notice)
{
    // Clearing a notice that is already absent skips the sync, so typing does not re-render on
    // every keystroke; setting any notice, even the same text again, still syncs and announces.
    if (!notice && !m_notice)
        return;
    m_notice = std::move(notice);
    sync();
    if (!m_notice)
        return;
    // Assistive technology reads out each new outcome.
    announce(m_noticeLabel, *m_notice);
}
