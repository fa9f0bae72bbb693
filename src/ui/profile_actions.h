#pragma once

#include <QCoroTask>

#include <memory>

class AppController;
class QWidget;

// Opens the profile paste dialog over the window `context` is in and imports a share it returns
// through the controller; does nothing when it returns none. Does nothing yet: the paste dialog
// comes with the profiles tab.
QCoro::Task<void> importProfile(QWidget* context, std::shared_ptr<AppController> controller);
