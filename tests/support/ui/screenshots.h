#pragma once

#include <QString>

class QImage;
class QWidget;

namespace testsupport {

// Saves what the widget shows as build/screenshots/<name>.png, for a person to look at; the
// pictures are not part of the sources. Returns the file's path.
QString grabTo(QWidget* widget, const QString& name);
// The same for a picture made without a widget (a rendered document page).
QString saveScreenshot(const QImage& image, const QString& name);

} // namespace testsupport
