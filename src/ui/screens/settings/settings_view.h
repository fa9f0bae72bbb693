#pragma once

#include <QScrollArea>

class UiContext;

// The settings, shown in place of the screen's body while they are open. Created when they open
// and deleted when they close, since its cards load their data when they are created. An empty
// scrolling page for now.
class SettingsView : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsView(UiContext& context, QWidget* parent = nullptr);
};
