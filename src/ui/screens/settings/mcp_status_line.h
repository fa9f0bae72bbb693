#pragma once

#include "mcp/mcp_controller.h"
#include "ui/widgets/kit_label.h"

#include <QColor>

class AppLocalizations;

// One MCP server status as a row: a coloured dot in the left margin, then the status text in
// small selectable text.
class McpStatusLine : public KitLabel {
    Q_OBJECT
public:
    explicit McpStatusLine(QWidget* parent = nullptr);

    void setStatus(const McpStatus& status, const AppLocalizations& l10n);
    // The dot's colour in the theme the line is shown in.
    QColor dotColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    McpRunState m_run = McpRunState::off;
};
