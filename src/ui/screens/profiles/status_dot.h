#pragma once

#include "state/reachability_target.h"

#include <QColor>
#include <QWidget>

class AppLocalizations;
class UiContext;

// A reachability status as a coloured circle with a soft glow of its colour; accessibility reads
// the status's label.
class StatusDot : public QWidget {
    Q_OBJECT
public:
    // How far the glow reaches beyond the circle.
    static constexpr int kGlow = 4;

    StatusDot(UiContext& context, ReachabilityStatus status, int size = 9, QWidget* parent = nullptr);

    ReachabilityStatus status() const { return m_status; }
    void setStatus(ReachabilityStatus status);
    int dotSize() const { return m_size; }

    static QColor colorOf(ReachabilityStatus status);
    static QString labelOf(const AppLocalizations& l10n, ReachabilityStatus status);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateName();

    UiContext& m_context;
    ReachabilityStatus m_status;
    int m_size;
};
