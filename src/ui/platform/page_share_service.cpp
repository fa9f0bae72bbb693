/*
 * Shows shared text as a dialog page. At each share the service asks its frame function for a
 * context widget, builds a read-only text box that can be selected from, titles the page with the
 * subject, and awaits the dialog until it closes. The registry entry points the function at the
 * main window's frame.
 */
#include "ui/platform/page_share_service.h"

#include "ui/platform/main_frame.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/scaffold_dialog.h"

#include <QPlainTextEdit>

PageShareService::PageShareService(std::function<QWidget*()> frame)
    : m_frame(std::move(frame))
{
}

QCoro::Task<void> PageShareService::shareText(QString text, QString subject, std::optional<QRect> anchor)
{
    Q_UNUSED(anchor);
    // A missing frame function and a null frame both give a null context.
    QWidget* context = m_frame ? m_frame() : nullptr;
    // Named, not a temporary of the co_await expression, which g++ 12 would destroy twice.
    const DialogBuilder<bool> page = [text, subject](const DialogHandle<bool>&) -> QWidget* {
        auto* box = new QPlainTextEdit;
        box->setObjectName(QStringLiteral("share-text"));
        box->setPlainText(text);
        box->setReadOnly(true);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // A context menu would be a window of its own; selecting and Ctrl+C still copy.
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->viewport()->setContextMenuPolicy(Qt::NoContextMenu);
        box->setMinimumHeight(160);
        EditorScaffoldOptions options;
        options.title = subject;
        options.body = box;
        return new EditorScaffold(std::move(options));
    };
    // The bool answer is dropped: the share ends when the page closes, however it was closed.
    co_await showScaffoldDialog<bool>(context, page);
}

const RegistryEntry<ShareService> shareServiceProvider(
    "shareServiceProvider", [](Registry&) -> std::shared_ptr<ShareService> {
        // mainFrame() runs at each share rather than once here, so a window created after this
        // entry is still found.
        return std::make_shared<PageShareService>([]() -> QWidget* { return mainFrame(); });
    });
