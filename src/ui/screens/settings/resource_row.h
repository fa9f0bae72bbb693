#pragma once

#include "ui/widgets/theme.h"

#include <QAbstractButton>

class KitLabel;

// A row that opens something: a 34 px tinted square with the icon, the title (14 px semibold) over
// the subtitle (12 px muted), and a chevron at the end. The whole row is one tap target with the
// pointing-hand cursor; a click emits `clicked`.
class ResourceRow : public QAbstractButton {
    Q_OBJECT
public:
    ResourceRow(const QString& key, const QString& iconName, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& subtitle);
    KitLabel* titleLabel() const { return m_title; }
    KitLabel* subtitleLabel() const { return m_subtitle; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitLabel* m_title;
    KitLabel* m_subtitle;
};

// The 1 px line between resource rows in the colour of `role`, indented 46 px so that it starts
// under the rows' texts.
class RowDivider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIndent = 46;

    explicit RowDivider(ThemeRole role, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeRole m_role;
};
