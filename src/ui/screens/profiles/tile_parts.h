#pragma once

#include "ui/widgets/kit_button.h"
#include "ui/widgets/theme.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

// What the profile and controller rows share: their frame, the tinted icon square, the trailing
// icon buttons and the transparent tap area.

// Runs a copy of a row's action: what it does may give the row new actions, or delete it.
void runTileAction(const std::function<void()>& action);

// The row's rounded frame: the card colour with a border, or, highlighted, the accent colour with
// the primary-coloured border; a hover tint where the row reacts to taps.
void paintTileFrame(QWidget* tile, bool highlighted, bool hovered);

// A rounded square tinted with the primary colour holding an icon in the primary colour. Ignores
// the mouse, so a click on it goes to what holds it.
class TintedIconSquare : public QWidget {
    Q_OBJECT
public:
    TintedIconSquare(const QString& iconName, int size, QWidget* parent = nullptr);

    void setIconName(const QString& iconName);
    const QString& iconName() const { return m_iconName; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_iconName;
};

// A 32 px icon button of the rows, keyed `key`; the icon is drawn in `role`'s colour, else in the
// button's own.
KitButton* tileIconButton(
    const QString& key, const QString& iconName, ButtonKind kind, std::optional<ThemeRole> role, QWidget* parent);

// A button that draws nothing of its own but a hover tint while it reacts to taps: the tap target
// of a row whose labels it holds. Without a tap action it stays enabled and ignores clicks.
class TileTapArea : public QAbstractButton {
    Q_OBJECT
public:
    explicit TileTapArea(QWidget* parent = nullptr);

    void setTappable(bool tappable);
    bool isTappable() const { return m_tappable; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_tappable = false;
};
