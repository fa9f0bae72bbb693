#pragma once

#include <QMainWindow>

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 1180;
    static constexpr int kHeight = 820;
    static constexpr int kMinimumWidth = 720;
    static constexpr int kMinimumHeight = 560;

    explicit MainWindow(QWidget* parent = nullptr);

    // Sizes, centres on the current screen, shows and focuses the window.
    void showCentred();
};
