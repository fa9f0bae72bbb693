#pragma once

#include "ui/widgets/theme.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

// One of the application's icons (assets/icons/<name>.svg), painted in a colour of the theme at
// paint time, so a theme change needs no new icon.
class KitIcon : public QWidget {
    Q_OBJECT
public:
    // A square icon of `size` logical pixels.
    explicit KitIcon(const QString& name, int size, QWidget* parent = nullptr);

    void setName(const QString& name);
    const QString& name() const { return m_name; }
    // None: the colour of what the enclosing button draws, else the foreground.
    void setRole(std::optional<ThemeRole> role);
    std::optional<ThemeRole> role() const { return m_role; }

    // The icon drawn in one colour at the device pixel ratio; a null pixmap for an unknown name.
    static QPixmap render(const QString& name, QSize size, const QColor& color, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    std::optional<ThemeRole> m_role;
};
