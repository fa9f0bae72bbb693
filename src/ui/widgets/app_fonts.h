#pragma once

#include <QString>

// The Noto Sans files that travel with the app (data/assets/fonts). They cover Greek, which the
// default fonts of some systems draw badly; the frame, the PNG cards and the PDFs use them.
namespace app_fonts {

// The family the bundled files register as.
inline constexpr auto kNotoSansFamily = "Noto Sans";

// The folder the build copies the files into: assets/fonts beside the app library, wherever the
// process was started from; the folder given to `useBundledFontDir` once one was.
QString bundledFontDir();

// Programs that link the kit into themselves (the suites, the benches) have no app library beside
// them: they name the build's font folder, before the first use.
void useBundledFontDir(const QString& fontDir);

// Registers the regular and bold files in `fontDir` with the font database, once per process:
// later calls return the first call's outcome. False when a file is missing or unreadable; the
// app then draws with the system's fonts.
bool registerBundledFonts(const QString& fontDir);

} // namespace app_fonts
