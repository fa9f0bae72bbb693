#include "ui/widgets/toolkit_texts.h"

#include <QCoreApplication>

QString ToolkitTexts::dismiss() const
{
    return QStringLiteral("Dismiss");
}

QString ToolkitTexts::close() const
{
    // Without an installed translation Qt hands back the English source text.
    return QCoreApplication::translate("QPlatformTheme", "Close");
}
