#pragma once

#include "ui/widgets/theme.h"

#include <QObject>

class QWidget;

// The current theme of one window. The frame restyles itself on `changed`; custom-painted
// widgets read the theme when they paint.
class ThemeHolder : public QObject {
    Q_OBJECT
public:
    explicit ThemeHolder(QObject* parent = nullptr);

    const Theme& theme() const { return m_theme; }
    // Announces `changed` only when the look changes.
    void setTheme(const Theme& theme);

    // The theme of the window a widget is shown in; the light theme outside any frame.
    static const Theme& of(const QWidget* widget);

signals:
    void changed();

private:
    Theme m_theme = Theme::light();
};
