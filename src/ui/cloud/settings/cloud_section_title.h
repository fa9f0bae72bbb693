#pragma once

#include <QWidget>

class KitLabel;

// The head of a section of the cloud card: a divider, then an icon and the title.
class CloudSectionTitle : public QWidget {
    Q_OBJECT
public:
    explicit CloudSectionTitle(const QString& icon, QWidget* parent = nullptr);
    void setTitle(const QString& title);

private:
    KitLabel* m_title;
};
