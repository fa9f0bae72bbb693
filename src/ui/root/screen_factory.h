#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class UiContext;
struct ConnectionSetup;

// Builds the three top-level screens the screen switch shows by the state's screen. The root view
// holds one factory and hands it down to every screen switch it creates; tests give one of their
// own with test pages in place of the screens.
//
// Each default builder below is defined in a file of its own (connect_page.cpp,
// add_controller_page.cpp and home_page.cpp). The builder receives the frame's context; the caller
// takes ownership of the widget and deletes it when the screen changes.
struct ScreenFactory {
    using Build = std::function<QWidget*(UiContext& context)>;
    // Called again for every new set-up object: a new set-up is a fresh page.
    using BuildSetup = std::function<QWidget*(UiContext& context, std::shared_ptr<const ConnectionSetup> setup)>;

    Build connect;
    BuildSetup addController;
    Build home;

    // The application's own screens.
    static ScreenFactory standard();
};

// The application's screens, one definition each (see above).
QWidget* buildConnectPage(UiContext& context);
QWidget* buildAddControllerPage(UiContext& context, std::shared_ptr<const ConnectionSetup> setup);
QWidget* buildHomePage(UiContext& context);
