#pragma once

#include <QWidget>

class ButtonLabel;
class KitButton;
class QVBoxLayout;

// A titled section that shows its content only while expanded. The header button carries the
// section's key; a press toggles the section and tells the owner.
class ExpandableSection : public QWidget {
    Q_OBJECT
public:
    ExpandableSection(const QString& key, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    // Replaces the content (the old one is deleted).
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    KitButton* header() const { return m_header; }

signals:
    void expandedChanged(bool expanded);

private:
    KitButton* m_header;
    ButtonLabel* m_label;
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
    bool m_expanded = false;
};
