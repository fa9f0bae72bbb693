#pragma once

#include <QString>

class QImage;
class QWidget;

namespace testsupport {

// Saves what the widget shows as build/screenshots/<name>.png, for a person to look at; the
// pictures are not part of the sources. A widget of the application's frame shown in the light
// theme is saved in the dark theme too, as <name>-dark.png, and then shown in light again.
// Returns the file's path (the light picture's).
QString grabTo(QWidget* widget, const QString& name);
// Only in the theme it is shown in, for suites that choose the theme themselves.
QString grabAsShown(QWidget* widget, const QString& name);
// The same for a picture made without a widget (a rendered document page).
QString saveScreenshot(const QImage& image, const QString& name);

} // namespace testsupport
