/*
 * Builds the parts of the hand-out sheets. showSheet wraps a caller-built body in an
 * EditorScaffold inside a scaffold dialog, and the helpers supply a margin-free column, a centred
 * name label and full-width buttons. Plain buttons call their action directly. Guarded buttons
 * start an async action through runGuarded, with the button as its context.
 */
#include "ui/sheet_parts/sheet_parts.h"

#include "ui/widgets/app_frame.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/run_guarded.h"
#include "ui/widgets/ui_context.h"

#include <QPointer>
#include <QVBoxLayout>

namespace sheet_parts {

namespace {

// Shared by both button kinds: a fixed 56 px height and horizontal expansion, so each button fills
// the column's width.
KitButton* columnButton(ButtonKind kind, const QString& caption, QWidget* parent)
{
    auto* button = new KitButton(kind, parent);
    button->setCaption(caption);
    button->setFixedHeight(kButtonHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

QCoro::Task<void> showSheet(QWidget* context, std::function<SheetTexts(const AppLocalizations&)> texts, SheetBody body)
{
    AppFrame* frame = AppFrame::of(context);
    // A context outside any frame ends the task at once, with no dialog and no error.
    if (!frame)
        co_return;
    UiContext& ui = frame->context();
    // The title and intro are read from the catalogue when the builder runs, not when showSheet is
    // called.
    const DialogBuilder<bool> builder = [&ui, texts, body](const DialogHandle<bool>& handle) -> QWidget* {
        const SheetTexts shown = texts(ui.l10n());
        EditorScaffoldOptions options;
        options.title = shown.title;
        options.intro = EditorScaffold::introText(shown.intro);
        options.body = body(ui, handle);
        return new EditorScaffold(std::move(options));
    };
    co_await showScaffoldDialog<bool>(context, builder);
}

QVBoxLayout* bodyColumn(QWidget* body)
{
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

void addButtons(QVBoxLayout* column, const QList<KitButton*>& buttons)
{
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // The gap goes only between buttons, so n buttons get n-1 gaps: three take 3*56 + 2*8 =
        // 184 px.
        if (i > 0)
            column->addSpacing(kButtonGap);
        column->addWidget(buttons.at(i));
    }
}

KitLabel* nameLine(const QString& name, QWidget* parent)
{
    auto* label = new KitLabel(name, parent);
    label->setPixelSize(15, QFont::DemiBold);
    label->setTone(QStringLiteral("muted"));
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

KitButton* plainButton(ButtonKind kind, const QString& caption, std::function<void()> action, QWidget* parent)
{
    KitButton* button = columnButton(kind, caption, parent);
    // The button is the connection's context object, so the connection ends when the button is
    // destroyed.
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

KitButton* guardedButton(ButtonKind kind, const QString& caption, const char* what,
    std::function<QCoro::Task<void>(QWidget* button)> action, QWidget* parent)
{
    KitButton* button = columnButton(kind, caption, parent);
    // `what` is captured as a raw pointer, so it must stay valid as long as the button does; a
    // string literal does.
    QObject::connect(button, &QPushButton::clicked, button, [button, what, action = std::move(action)] {
        // The guard never fails, so its task may be dropped here.
        runGuarded(QPointer<QWidget>(button), action(button), what);
    });
    return button;
}

} // namespace sheet_parts
