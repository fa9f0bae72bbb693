#pragma once

#include "ui/widgets/tinted_panel.h"

#include <QList>
#include <QStringList>

class KitLabel;
class QVBoxLayout;

// The box that lists what is missing or invalid, under its title, one line each. When it appears
// it is announced to assistive technology as an alert, so a screen reader reads it out.
class RequirementsBox : public TintedPanel {
    Q_OBJECT
public:
    explicit RequirementsBox(QWidget* parent = nullptr);

    // Shown while `wanted` and there is at least one line.
    void setLines(const QString& title, const QStringList& lines, bool wanted);
    QStringList lines() const { return m_lines; }

private:
    KitLabel* m_title;
    QVBoxLayout* m_lineColumn;
    QList<KitLabel*> m_lineLabels;
    QStringList m_lines;
};
