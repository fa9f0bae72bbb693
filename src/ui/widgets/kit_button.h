#pragma once

#include "ui/widgets/theme.h"

#include <QPushButton>

class ButtonLabel;

enum class ButtonKind { primary, outline, destructive, ghost, secondary, tonalIcon, plainIcon };

// A button of the kit. Its look comes from its kind (a dynamic property the style sheet reads);
// its caption is always shown as given. Icon kinds paint their icon in the theme's colour.
class KitButton : public QPushButton {
    Q_OBJECT
public:
    explicit KitButton(ButtonKind kind, QWidget* parent = nullptr);

    ButtonKind kind() const { return m_kind; }
    void setKind(ButtonKind kind);

    // The caption exactly as given ("&" is not a mnemonic).
    void setCaption(const QString& text);
    // The caption as the user reads it.
    QString caption() const;

    // Drawn in the muted colours while it stays enabled and clickable.
    void setMutedLook(bool muted);
    bool mutedLook() const { return m_muted; }

    // A colour for the caption of a ghost button that says what the press does ("destructive"
    // for an irreversible act); empty for the kind's own colour. Disabled, it is muted as usual.
    void setTone(const QString& tone);
    const QString& tone() const { return m_tone; }

    // Rows, cards and sections that show a selected state: checkable, but a click never
    // toggles it; only the owner's sync sets it with setChecked.
    void setSelectable(bool selectable);

    // The icon of an icon kind, centred, `size` logical pixels square.
    void setIconName(const QString& name, int size = 20);
    const QString& iconName() const { return m_iconName; }
    int iconSize() const { return m_iconSize; }

    // An icon, 8 px and the label, centred in the button: the caption of icon-and-text buttons.
    ButtonLabel* setLabel(const QString& iconName, const QString& text);
    ButtonLabel* buttonLabel() const { return m_label; }

    // The colour of what is drawn on the button (text and icons) in its current state.
    QColor contentColor(const Theme& theme) const;

    // Whether the focus ring shows: focus that came from the keyboard, until a mouse press.
    bool focusRingShown() const { return m_focusRing; }

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ButtonKind m_kind;
    bool m_muted = false;
    QString m_tone;
    QString m_iconName;
    int m_iconSize = 20;
    ButtonLabel* m_label = nullptr;
    bool m_focusRing = false;

    void showFocusRing(bool shown);
};

// The kind's name as the style sheet reads it ("tonal-icon").
QString buttonKindName(ButtonKind kind);
