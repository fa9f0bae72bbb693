/*
 * Renders an MCP server status as a label whose left content margin leaves room for a dot painted
 * over it. setStatus stores the run state and sets the text. paintEvent draws the label, then the
 * dot in the colour dotColor picks for that stored state.
 */
#include "ui/screens/settings/mcp_status_line.h"

#include "l10n/app_localizations.h"
#include "ui/widgets/theme_holder.h"

#include <QPainter>

namespace {

// Diameter of the status dot in pixels.
constexpr int kDot = 8;
// The dot, then 8 px before the text.
constexpr int kTextInset = kDot + 8;

} // namespace

McpStatusLine::McpStatusLine(QWidget* parent)
    : KitLabel(parent)
{
    setPixelSize(12);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setContentsMargins(kTextInset, 0, 0, 0);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void McpStatusLine::setStatus(const McpStatus& status, const AppLocalizations& l10n)
{
    m_run = status.run;
    switch (status.run) {
    case McpRunState::running: {
        const std::optional<QString> url = status.url();
        // A running state without a URL, or a failure without an error, leaves the text empty
        // while the dot still paints.
        setText(url ? l10n.mcpRunning(*url) : QString());
        break;
    }
    case McpRunState::failed:
        setText(status.error ? l10n.mcpFailed(*status.error) : QString());
        break;
    case McpRunState::off:
    case McpRunState::starting:
        // Off and starting share one text here and, in dotColor, the muted colour.
        setText(l10n.mcpStarting());
        break;
    }
    // The dot's colour can change while the text stays the same, so a repaint is asked for either
    // way.
    update();
}

QColor McpStatusLine::dotColor() const
{
    const Theme& theme = ThemeHolder::of(this);
    switch (m_run) {
    case McpRunState::running:
        // The running dot uses this fixed colour in every theme; the other states take theirs from
        // the theme.
        return QColor::fromRgba(0xFF16A34A);
    case McpRunState::failed:
        return theme.destructive;
    case McpRunState::off:
    case McpRunState::starting:
        break;
    }
    return theme.mutedForeground;
}

void McpStatusLine::paintEvent(QPaintEvent* event)
{
    // The label paints first so the dot lands on top, inside the left margin the constructor
    // reserved.
    KitLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor());
    // Centred on the first line of text, however many lines the text takes.
    const int lineCentre = contentsRect().top() + fontMetrics().height() / 2;
    painter.drawEllipse(QRectF(0, lineCentre - kDot / 2.0, kDot, kDot));
}
