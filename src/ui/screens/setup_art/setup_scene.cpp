/*
 * Maps each set-up scene to the name used in its SVG resource path and in its view's key. A value
 * outside the enum gives an empty string.
 */
#include "ui/screens/setup_art/setup_scene.h"

QString setupSceneName(SetupScene scene)
{
    switch (scene) {
    case SetupScene::voucher:
        return QStringLiteral("voucher");
    case SetupScene::controller:
        return QStringLiteral("controller");
    case SetupScene::proxy:
        return QStringLiteral("proxy");
    case SetupScene::sharing:
        return QStringLiteral("sharing");
    case SetupScene::profile:
        return QStringLiteral("profile");
    }
    return QString();
}
