#pragma once

#include <QString>

#include <functional>

class QWidget;

// What a profile or controller row shows until the profiles tab brings the full rows: one flat
// button keyed `key` with the caption, highlighted when selected or active, that runs the tap
// action (disabled without one). It fills `tile`.
void fillWithStandInRow(
    QWidget* tile, const QString& key, const QString& caption, bool highlighted, const std::function<void()>& tap);
