/*
 * Draws the wizard's step row: for each step name, a column with a thin rounded bar and a numbered
 * caption. Bars are filled up to and including the current step, and the current caption is bold.
 * setSteps rebuilds every column from scratch but returns early when the names and current step
 * are unchanged. The constructor creates the row layout before calling setSteps, because setSteps
 * takes it from layout().
 */
#include "ui/voucher_print_actions/step_markers.h"

#include "ui/widgets/kit_label.h"
#include "ui/widgets/theme_holder.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The marker's bar, painted in the theme's colours so a theme change needs no rebuild.
class StepBar : public QWidget {
public:
    StepBar(bool filled, QWidget* parent)
        : QWidget(parent)
        , m_filled(filled)
    {
        setFixedHeight(4);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The colour is looked up at each paint, so a theme change shows on the next repaint.
        const Theme& theme = ThemeHolder::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_filled ? theme.primary : theme.muted);
        painter.drawRoundedRect(rect(), 2, 2);
    }

private:
    bool m_filled;
};

} // namespace

StepMarkers::StepMarkers(const QStringList& names, int current, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("print-steps"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    setSteps(names, current);
}

void StepMarkers::setSteps(const QStringList& names, int current)
{
    // Returning on identical input keeps repeated calls from rebuilding the widgets.
    if (names == m_names && current == m_current)
        return;
    m_names = names;
    m_current = current;
    m_count = int(names.size());
    auto* row = static_cast<QHBoxLayout*>(layout());
    // takeAt leaves the widget alive, so it is deleted along with its item; this removes the old
    // markers before the new ones are added.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < names.size(); ++i) {
        auto* marker = new QWidget(this);
        auto* column = new QVBoxLayout(marker);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        // Past steps are filled as well as the current one, so current = 1 of 3 fills the first
        // two bars.
        column->addWidget(new StepBar(i <= current, marker));
        auto* text = new KitLabel(QString::number(i + 1) + QStringLiteral(". ") + names[i], marker);
        // Object names carry the zero-based index, while the shown number is one-based.
        text->setObjectName(QStringLiteral("print-step-") + QString::number(i));
        text->setPixelSize(12, i == current ? QFont::DemiBold : QFont::Normal);
        if (i != current)
            text->setTone(QStringLiteral("muted"));
        text->setWordWrap(true);
        column->addWidget(text);
        // A stretch of 1 on every column gives the columns equal widths.
        row->addWidget(marker, 1);
    }
}
