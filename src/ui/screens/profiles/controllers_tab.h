#pragma once

#include <QWidget>

class UiContext;

// The home screen's profiles and controllers tab. An empty body for now.
class ControllersTab : public QWidget {
    Q_OBJECT
public:
    explicit ControllersTab(UiContext& context, QWidget* parent = nullptr);
};
