/*
 * Tracks whether the system is dark. The value is read once at construction and again at each
 * application palette change, caught by an event filter on the application object. changed() is
 * emitted only when the value flips.
 */
#include "ui/platform/palette_color_scheme.h"

#ifdef Q_OS_WIN
#include "platform/system_appearance.h"
#endif

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

PaletteColorScheme::PaletteColorScheme(QObject* parent)
    : ColorSchemeSource(parent)
    , m_dark(readDark())
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool PaletteColorScheme::readDark()
{
#ifdef Q_OS_WIN
    // The Windows setting wins when it gives an answer; with none, the palette decides.
    if (const std::optional<bool> light = windows_appearance::appsUseLightTheme())
        return !*light;
#endif
    // Lightness runs from 0 to 255, so a window colour of lightness 40 reads as dark and one of
    // 200 as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool PaletteColorScheme::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        const bool dark = readDark();
        if (dark != m_dark) {
            m_dark = dark;
            emit changed();
        }
    }
    // False lets the event go on to its usual receivers.
    return false;
}
