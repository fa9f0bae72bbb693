#pragma once

#include "l10n/app_localizations.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/scaffold_dialog.h"

#include <QCoroTask>
#include <QString>

#include <QList>

#include <functional>

class KitLabel;
class QVBoxLayout;
class QWidget;
class UiContext;

// The pieces the hand-out dialogs (a voucher, a WiFi network) are built of: a centred column, its
// muted name line, and the full-width 56 px buttons 8 px apart.
namespace sheet_parts {

inline constexpr int kButtonHeight = 56;
inline constexpr int kButtonGap = 8;

struct SheetTexts {
    QString title;
    QString intro;
};
using SheetBody = std::function<QWidget*(UiContext& context, const DialogHandle<bool>& handle)>;

// Shows the body in the dialog frame (closable, scrolling, no actions of the frame's own) with the
// title and intro over the window `context` is in; completes when it is closed.
QCoro::Task<void> showSheet(QWidget* context, std::function<SheetTexts(const AppLocalizations&)> texts, SheetBody body);

// The body's column, without margins or spacing of its own: the sheets space their parts.
QVBoxLayout* bodyColumn(QWidget* body);

// The buttons one under the other, kButtonGap apart.
void addButtons(QVBoxLayout* column, const QList<KitButton*>& buttons);

// The 15 px semibold muted line with a name, centred.
KitLabel* nameLine(const QString& name, QWidget* parent);

// A full-width button whose press runs `action` through the failure guard: a failure is logged
// in one line and shown nowhere, and the dialog stays as it is. `what` names the action in that
// line.
KitButton* guardedButton(ButtonKind kind, const QString& caption, const char* what,
    std::function<QCoro::Task<void>(QWidget* button)> action, QWidget* parent);

// A full-width button of the column that runs `action` as it is.
KitButton* plainButton(ButtonKind kind, const QString& caption, std::function<void()> action, QWidget* parent);

} // namespace sheet_parts
