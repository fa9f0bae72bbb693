#pragma once

#include "models/profile.h"

#include <QCoroTask>

#include <functional>

class QWidget;

// Shares a profile (its share sheet) from a context inside the open switcher page.
using ProfileShareAction = std::function<QCoro::Task<void>(QWidget* context, Profile profile)>;

// Opens the profiles-and-controllers switcher over the window `context` is in and completes when
// it has been closed. A choice closes the switcher first; its action then runs with the window's
// frame, since the opening widget may be gone by then. Sharing opens over the switcher, which
// stays open; without a share action no profile offers sharing.
QCoro::Task<void> showConsoleSwitcher(QWidget* context, ProfileShareAction share = {});

// The share action the shells open the switcher with: the profile's share sheet.
ProfileShareAction profileShareSheetAction();
