#pragma once

#include <QWidget>

// A screen that is not built yet: the window's background colour and nothing else, keyed so a
// test or a driver can tell which screen the state asks for.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& key, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
