#pragma once

#include <QString>

#include <array>

// The set-up pictures, in this order. A scene's name is the suffix of its picture's file name
// (assets/illustrations/setup-<name>.svg) and of the key of the view that shows it.
enum class SetupScene { voucher, controller, proxy, sharing, profile };

inline constexpr std::array<SetupScene, 5> kSetupScenes { SetupScene::voucher, SetupScene::controller,
    SetupScene::proxy, SetupScene::sharing, SetupScene::profile };

// "voucher", "controller", "proxy", "sharing" or "profile".
QString setupSceneName(SetupScene scene);
