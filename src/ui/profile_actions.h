#pragma once

#include "models/profile.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class AppController;
class QWidget;

// Opens the profile paste dialog over the window `context` is in and imports a share it returns
// through the controller (a new profile, selected and connected); does nothing when it returns
// none.
QCoro::Task<void> importProfile(QWidget* context, std::shared_ptr<AppController> controller);

// Asks for a new name of the profile (pre-filled with `currentName`) in a full-window dialog and
// renames it through the controller when a non-empty name was confirmed (surrounding spaces
// dropped); closed without saving, it renames nothing. Failures to store are the controller's.
QCoro::Task<void> renameProfile(
    QWidget* context, std::shared_ptr<AppController> controller, QString profileId, QString currentName);

// Deletes the profile through the controller. One that holds the owner key of its cloud copy asks
// first, since the key is nowhere else; a local or member profile goes at once.
QCoro::Task<void> deleteProfile(QWidget* context, std::shared_ptr<AppController> controller, Profile profile);
