#pragma once

#include "platform/color_scheme_source.h"

// The system's light or dark setting as the application sees it: on Windows the apps' theme
// setting, elsewhere the lightness of the system palette's window colour (Qt 6.4 reports no
// scheme of its own). Read again whenever the application's palette changes.
class PaletteColorScheme : public ColorSchemeSource {
    Q_OBJECT
public:
    explicit PaletteColorScheme(QObject* parent = nullptr);

    bool isDark() const override { return m_dark; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool readDark();

    bool m_dark = false;
};
