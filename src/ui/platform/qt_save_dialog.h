#pragma once

#include "platform/save_dialog.h"
#include "state/registry.h"

#include <QWidget>

#include <functional>

// The system's own save dialog, opened over the window `window` gives at each question without a
// nested event loop: it is shown with open() and awaited until it finishes.
class QtSaveDialog : public SaveDialog {
public:
    explicit QtSaveDialog(std::function<QWidget*()> window);

    QCoro::Task<std::optional<QString>> ask(QString suggestedName) override;

private:
    std::function<QWidget*()> m_window;
};

// The save dialog every export asks, over the main window; tests and the scenario driver replace it.
extern const RegistryEntry<SaveDialog> saveDialogProvider;
