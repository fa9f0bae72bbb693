#pragma once

#include "l10n/app_locale.h"

#include <QObject>
#include <QString>

#include <memory>

class QTranslator;

// Qt's own texts (standard buttons, dialogs) in the window's language: the translations that
// the system ships for Qt are installed for a language that has them; for any other language
// no translator is installed and Qt's built-in English texts show.
class ToolkitTranslations : public QObject {
    Q_OBJECT
public:
    // `folder` holds the qtbase_<language>.qm files; empty means Qt's own translations folder.
    explicit ToolkitTranslations(QString folder = {}, QObject* parent = nullptr);
    ~ToolkitTranslations() override;

    // Replaces the installed translator; returns whether one was found for the locale.
    bool apply(const AppLocale& locale);
    bool translated() const { return translator_ != nullptr; }

private:
    void removeInstalled();

    QString folder_;
    std::unique_ptr<QTranslator> translator_;
};
