#pragma once

#include <functional>

class QObject;
class UiContext;

// Runs `sync` after every state change of the context's controller and every change of the
// locale, for as long as `owner` lives. Views show the current state on each sync and keep
// nothing of their own.
void watchState(QObject* owner, UiContext& context, std::function<void()> sync);
