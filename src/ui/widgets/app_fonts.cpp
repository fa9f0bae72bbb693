#include "ui/widgets/app_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

#include <optional>

namespace app_fonts {

QString bundledFontDir()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("data/assets/fonts"));
}

bool registerBundledFonts(const QString& fontDir)
{
    // Registering a file twice adds a second copy of the family to the database.
    static std::optional<bool> registered;
    if (registered)
        return *registered;
    bool ok = true;
    const QDir dir(fontDir);
    for (const auto* file : { "NotoSans-Regular.ttf", "NotoSans-Bold.ttf" }) {
        if (QFontDatabase::addApplicationFont(dir.absoluteFilePath(QLatin1String(file))) < 0)
            ok = false;
    }
    registered = ok;
    return ok;
}

} // namespace app_fonts
