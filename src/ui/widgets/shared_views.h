#pragma once

#include <QColor>
#include <QCoroTask>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

class KitLabel;

// The small upper-case heading above a group of rows: 11 px semibold muted letters, spaced
// 0.6 px, left-aligned; Greek headings lose their accents.
KitLabel* sectionLabel(QWidget* context, const QString& text);

// Whether the wide layout uses its compact sizes in a window of this logical size: from 900 px
// wide, when it is narrower than 1200 px or lower than 720 px.
bool compactWorkspace(QSize window);

// Opens the web page in the system's browser through the context's URL launcher. The title is
// accepted for the callers' sake and never shown; a launcher failure reaches the caller.
QCoro::Task<void> showWebSheet(QWidget* context, QString title, QUrl url);

// The wrapper the root view puts around every page. Windows draws the window's own chrome, so
// the child is used as it is.
struct MacWindowChrome {
    static QWidget* wrap(QWidget* child) { return child; }
};
