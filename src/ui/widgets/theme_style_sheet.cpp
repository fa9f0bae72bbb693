#include "ui/widgets/theme.h"

#include <QStringList>

// The style sheet is generated so that a theme change restyles every shown widget in place:
// views never hold colours of their own, only kinds, tones and variants as dynamic properties.

namespace {

QString hex(const QColor& color)
{
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

QString mix(const QColor& a, const QColor& b, double share)
{
    return hex(QColor::fromRgbF(a.redF() * (1 - share) + b.redF() * share,
        a.greenF() * (1 - share) + b.greenF() * share, a.blueF() * (1 - share) + b.blueF() * share));
}

// A filled button kind: its normal, hovered and pressed backgrounds, and what is drawn on it.
QString filledKind(const QString& kind, const QColor& fill, const QColor& text, const QColor& against)
{
    const QString selector = QStringLiteral("QPushButton[kind=\"%1\"]").arg(kind);
    return QStringLiteral("%1 { background: %2; color: %3; border: 1px solid %2; }"
                          "%1:hover { background: %4; border-color: %4; }"
                          "%1:pressed { background: %5; border-color: %5; }"
                          "%1 QLabel { color: %3; }")
        .arg(selector, hex(fill), hex(text), mix(fill, against, 0.10), mix(fill, against, 0.20));
}

} // namespace

// Sizes stay out of the style sheet: a min-height there replaces the fixed heights that views set
// in code (56 px actions, 44 px close controls). Qt matches pseudo-states (":checked", ":disabled") only on the styled widget itself, never on
// an ancestor in a descendant selector, so labels inside buttons take their state colours from
// the button when they paint (KitButton::contentColor), not from rules here.
QString Theme::styleSheet() const
{
    const QColor shade = isDark ? QColor(Qt::white) : QColor(Qt::black);
    QStringList rules;
    rules << QStringLiteral("AppFrame, QWidget#content-layer { background: %1; }").arg(hex(background));
    rules << QStringLiteral("DialogPage { background: %1; }").arg(hex(background));
    // A modal page paints its own scrim around the box it centres.
    rules << QStringLiteral("ModalPage { background: transparent; }");
    rules << QStringLiteral("QWidget#divider { background: %1; }").arg(hex(border));
    rules << QStringLiteral("QLabel { color: %1; background: transparent; }").arg(hex(foreground));
    rules << QStringLiteral("QLabel[tone=\"muted\"] { color: %1; }").arg(hex(mutedForeground));
    rules << QStringLiteral("QLabel[tone=\"primary\"] { color: %1; }").arg(hex(primary));
    rules << QStringLiteral("QLabel[tone=\"destructive\"] { color: %1; }").arg(hex(destructive));
    rules << QStringLiteral("QLabel:disabled { color: %1; }").arg(hex(mutedForeground));

    rules << QStringLiteral("QPushButton { border-radius: 8px; padding: 0 14px; }");
    rules << filledKind(QStringLiteral("primary"), primary, primaryForeground, shade);
    rules << filledKind(QStringLiteral("destructive"), destructive, destructiveForeground, shade);
    rules << filledKind(QStringLiteral("secondary"), secondary, secondaryForeground, shade);
    rules << filledKind(QStringLiteral("tonal-icon"), secondary, secondaryForeground, shade);
    rules << QStringLiteral("QPushButton[kind=\"outline\"] { background: %1; color: %2; border: 1px solid %3; }"
                            "QPushButton[kind=\"outline\"]:hover { background: %4; }"
                            "QPushButton[kind=\"outline\"] QLabel { color: %2; }")
                 .arg(hex(card), hex(foreground), hex(input), hex(accent));
    rules << QStringLiteral("QPushButton[kind=\"ghost\"], QPushButton[kind=\"plain-icon\"] "
                            "{ background: transparent; color: %1; border: 1px solid transparent; }"
                            "QPushButton[kind=\"ghost\"]:hover, QPushButton[kind=\"plain-icon\"]:hover "
                            "{ background: %2; }"
                            "QPushButton[kind=\"ghost\"] QLabel { color: %1; }")
                 .arg(hex(foreground), hex(accent));
    // The selected state of rows and sections, which only the view's sync sets.
    rules << QStringLiteral("QPushButton[kind=\"ghost\"]:checked, QPushButton[kind=\"outline\"]:checked "
                            "{ background: %1; color: %2; border-color: %3; }")
                 .arg(hex(accent), hex(accentForeground), hex(ring));
    rules << QStringLiteral("QPushButton[kind=\"tonal-icon\"], QPushButton[kind=\"plain-icon\"] { padding: 0; }");
    // The muted look keeps a button enabled while it says "not ready yet".
    rules << QStringLiteral("QPushButton[muted=\"true\"], QPushButton[muted=\"true\"]:hover "
                            "{ background: %1; color: %2; border-color: %1; }"
                            "QPushButton[muted=\"true\"] QLabel { color: %2; }")
                 .arg(hex(muted), hex(mutedForeground));
    rules << QStringLiteral("QPushButton:disabled { background: %1; color: %2; border-color: %1; }")
                 .arg(hex(muted), hex(mutedForeground));
    rules << QStringLiteral("QPushButton[kind=\"ghost\"]:disabled, QPushButton[kind=\"plain-icon\"]:disabled "
                            "{ background: transparent; border-color: transparent; }");
    // Two attribute selectors outrank QPushButton:disabled, so the tone needs its own disabled twin.
    rules << QStringLiteral("QPushButton[kind=\"ghost\"][tone=\"destructive\"] { color: %1; }"
                            "QPushButton[kind=\"ghost\"][tone=\"destructive\"]:disabled { color: %2; }")
                 .arg(hex(destructive), hex(mutedForeground));

    // Keyboard focus shows as a ring in the theme's ring colour over every kind and state; the
    // toolkit's dotted focus frame would draw inside it. Last among the button rules, so it
    // wins over the kinds' hover, pressed and checked borders of equal weight.
    rules << QStringLiteral("QPushButton:focus { outline: none; }"
                            "QPushButton[focusRing=\"true\"], QPushButton[focusRing=\"true\"]:hover, "
                            "QPushButton[focusRing=\"true\"]:pressed, QPushButton[focusRing=\"true\"]:checked "
                            "{ border: 2px solid %1; }")
                 .arg(hex(ring));

    rules << QStringLiteral("KitCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                 .arg(hex(card), hex(border));
    rules << QStringLiteral("KitCard QLabel { color: %1; }").arg(hex(cardForeground));
    rules << QStringLiteral("KitCard QLabel[tone=\"muted\"] { color: %1; }").arg(hex(mutedForeground));
    rules << QStringLiteral("KitSelectPopup { background: %1; border: 1px solid %2; border-radius: 8px; }")
                 .arg(hex(popover), hex(border));
    rules << QStringLiteral("QPushButton[select=\"true\"] { text-align: left; padding-right: 34px; }"
                            "KitSelectPopup QPushButton { text-align: left; padding: 0 10px; }");
    rules << QStringLiteral("KitSelectPopup QScrollArea, KitSelectPopup QScrollArea > QWidget > QWidget "
                            "{ background: transparent; border: none; }");
    rules << QStringLiteral("KitToast { background: %1; border: 1px solid %2; border-radius: 10px; }"
                            "KitToast QLabel { color: %3; }")
                 .arg(hex(popover), hex(border), hex(popoverForeground));
    rules << QStringLiteral("KitToast[variant=\"primary\"] { background: %1; border-color: %1; }"
                            "KitToast[variant=\"primary\"] QLabel { color: %2; }")
                 .arg(hex(primary), hex(primaryForeground));
    rules << QStringLiteral("KitToast[variant=\"destructive\"] { background: %1; border-color: %1; }"
                            "KitToast[variant=\"destructive\"] QLabel { color: %2; }")
                 .arg(hex(destructive), hex(destructiveForeground));
    rules << QStringLiteral("QLineEdit, QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                            "border-radius: 8px; padding: 6px 10px; selection-background-color: %4; }"
                            "QLineEdit:focus, QPlainTextEdit:focus { border-color: %5; }")
                 .arg(hex(card), hex(foreground), hex(input), hex(selection), hex(ring));
    rules << QStringLiteral("QScrollArea { background: transparent; border: none; }");
    // A thin bar without arrows over whatever lies behind it. The thumb takes the input border's
    // tone, which stands out from the page in both themes: darker on the light page, lighter on
    // the near-black dark one, where nothing darker would show.
    rules << QStringLiteral("QScrollBar { background: transparent; border: none; margin: 0; }"
                            "QScrollBar:vertical { width: 8px; }"
                            "QScrollBar:horizontal { height: 8px; }"
                            "QScrollBar::handle { background: %1; border-radius: 3px; margin: 1px; }"
                            "QScrollBar::handle:vertical { min-height: 32px; }"
                            "QScrollBar::handle:horizontal { min-width: 32px; }"
                            "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }"
                            "QScrollBar::add-line, QScrollBar::sub-line "
                            "{ width: 0; height: 0; border: none; background: none; }"
                            "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                 .arg(hex(input), mix(input, foreground, 0.35));
    rules << QStringLiteral("QToolTip { background: %1; color: %2; border: 1px solid %3; padding: 4px 6px; }")
                 .arg(hex(popover), hex(popoverForeground), hex(border));
    return rules.join(QLatin1Char('\n'));
}
