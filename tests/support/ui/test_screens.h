#pragma once

#include "ui/root/screen_factory.h"

#include <QPushButton>

#include <memory>

namespace testsupport {

// A screen factory whose pages are plain buttons keyed "test-connect", "test-add-controller"
// and "test-home"; it counts the pages it built and the presses they got.
struct TestScreens {
    int built = 0;
    int presses = 0;

    ScreenFactory factory()
    {
        ScreenFactory screens;
        screens.connect = [this](UiContext&) { return page(QStringLiteral("test-connect")); };
        screens.addController = [this](UiContext&, std::shared_ptr<const ConnectionSetup>) {
            return page(QStringLiteral("test-add-controller"));
        };
        screens.home = [this](UiContext&) { return page(QStringLiteral("test-home")); };
        return screens;
    }

    QWidget* page(const QString& key)
    {
        ++built;
        auto* button = new QPushButton;
        button->setObjectName(key);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QObject::connect(button, &QPushButton::clicked, button, [this] { ++presses; });
        return button;
    }
};

} // namespace testsupport
