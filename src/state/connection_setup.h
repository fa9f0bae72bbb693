#pragma once

#include "models/profile.h"
#include "state/app_navigation.h"

// The add-controller set-up in progress. The add-controller page is identified by the state's
// set-up object, so a new set-up is a new object even with the same content.
struct ConnectionSetup {
    Profile profile; // receives the controller; for a new profile a fresh unsaved one with an empty name
    bool isNewProfile = false;
    AppScreen returnScreen = AppScreen::connect; // where a cancelled set-up goes back to
};
