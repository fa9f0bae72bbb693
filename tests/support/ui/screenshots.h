#pragma once

#include <QString>

class QWidget;

namespace testsupport {

// Saves what the widget shows as build/screenshots/<name>.png, for a person to look at; the
// pictures are not part of the sources. Returns the file's path.
QString grabTo(QWidget* widget, const QString& name);

} // namespace testsupport
