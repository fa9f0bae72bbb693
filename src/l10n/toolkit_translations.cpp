#include "l10n/toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

ToolkitTranslations::ToolkitTranslations(QString folder, QObject* parent)
    : QObject(parent)
    , folder_(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : std::move(folder))
{
}

ToolkitTranslations::~ToolkitTranslations()
{
    removeInstalled();
}

bool ToolkitTranslations::apply(const AppLocale& locale)
{
    removeInstalled();
    // English needs no translator; loading qtbase_en would only add lookups.
    if (locale.language() == u"en")
        return false;
    auto translator = std::make_unique<QTranslator>();
    // QTranslator tries the language with its country first, then the language alone.
    if (!translator->load(QLocale(locale.toTag()), QStringLiteral("qtbase"), QStringLiteral("_"), folder_))
        return false;
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    return true;
}

void ToolkitTranslations::removeInstalled()
{
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
}
