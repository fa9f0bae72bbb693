/*
 * Asks for a save path in a QFileDialog over the window that holds the widget from m_window,
 * awaiting its finished signal through openForAnswer rather than a nested loop. Cancelling,
 * choosing nothing, or a dialog destroyed while open each give no path.
 */
#include "ui/platform/qt_save_dialog.h"

#include "ui/platform/dialog_answer.h"

#include "ui/platform/main_frame.h"
#include "ui/widgets/app_frame.h"

#include <QCoroFuture>
#include <QFileDialog>
#include <QPointer>
#include <QPromise>

QtSaveDialog::QtSaveDialog(std::function<QWidget*()> window)
    : m_window(std::move(window))
{
}

QCoro::Task<std::optional<QString>> QtSaveDialog::ask(QString suggestedName)
{
    QWidget* parent = m_window ? m_window() : nullptr;
    // window() parents the dialog to the top-level window, not to the frame widget inside it.
    QPointer<QFileDialog> dialog = new QFileDialog(parent ? parent->window() : nullptr);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The suggested name alone: no type filter, and the folder the system picks.
    dialog->selectFile(suggestedName);
    const QFuture<int> finished = openForAnswer(dialog.data());
    const int result = co_await finished;
    // The dialog was destroyed while awaited (openForAnswer then answers Rejected), so it must not
    // be touched.
    if (!dialog)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    // The selection is read first, since deleteLater frees the dialog at the next turn of the
    // event loop.
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

const RegistryEntry<SaveDialog> saveDialogProvider("saveDialogProvider", [](Registry&) -> std::shared_ptr<SaveDialog> {
    return std::make_shared<QtSaveDialog>([]() -> QWidget* { return mainFrame(); });
});
