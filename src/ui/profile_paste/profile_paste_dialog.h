#pragma once

#include "models/profile_share_code.h"

#include <QCoroTask>

#include <optional>

class QWidget;

// Lets the user paste a profile link made on another device, in a full-window dialog over the
// window `context` is in, and completes with the profile it describes, or none when the dialog
// was closed without a valid link. A rejected link keeps the dialog open with its message; the
// dialog stores nothing, and the pasted text (it holds API keys) goes with the dialog.
QCoro::Task<std::optional<ProfileShare>> showProfilePasteDialog(QWidget* context);
