#pragma once

// The four scripted walks over the real screens, numbered 1 to 4 in this order: "tour" (the
// everyday flow), "vouchers" (the list with selection and revoking), "errors" (a controller that
// refuses every request) and "onboarding" (the first start). A step whose control is missing only
// leaves a "skip" note; the scripts expect the English interface.

#include "game_loop/game_loop.h"
#include "game_loop/scenario_launch.h"

#include <QList>

namespace game_loop {

QList<Scenario> standardScenarios(MountRoot mount);

} // namespace game_loop
