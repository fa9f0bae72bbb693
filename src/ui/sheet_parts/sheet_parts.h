#pragma once

#include "ui/widgets/kit_button.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class KitLabel;
class QVBoxLayout;
class QWidget;

// The pieces the hand-out dialogs (a voucher, a WiFi network) are built of: a centred column, its
// muted name line, and the full-width 56 px buttons 8 px apart.
namespace sheet_parts {

inline constexpr int kButtonHeight = 56;
inline constexpr int kButtonGap = 8;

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
