#pragma once

#include "l10n/app_locale.h"
#include "l10n/toolkit_translations.h"
#include "ui/root/screen_factory.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class AppFrame;
class BiometricGate;
class CloudSyncController;
class ColorSchemeSource;
class LanguageController;
class ProxyJournalController;
class SystemLocales;

// The root view, the frame's one content: it gives the frame its locale (and with it Qt's own
// texts and, for Greek, the bundled Noto Sans), the light or dark theme the system asks for, and
// the lock gate with everything behind it. It keeps the proxy journal controller alive for the
// run and asks for a proxy configuration refresh whenever the app comes back to the foreground,
// locked or not.
class Ovandrel : public QWidget {
    Q_OBJECT
public:
    explicit Ovandrel(AppFrame& frame, ScreenFactory factory = ScreenFactory::standard(), QWidget* parent = nullptr);

    BiometricGate* gate() const { return m_gate; }

private:
    void chooseLocale();
    void applyLocale(const AppLocale& locale);
    void applyTheme();

    AppFrame& m_frame;
    std::shared_ptr<ProxyJournalController> m_proxyJournal;
    std::shared_ptr<CloudSyncController> m_cloudSync;
    std::shared_ptr<LanguageController> m_language;
    std::shared_ptr<SystemLocales> m_systemLocales;
    std::shared_ptr<ColorSchemeSource> m_colorScheme;
    // The list of the last locale-change event; the system's current list until one came.
    std::optional<QStringList> m_preferredLocales;
    ToolkitTranslations m_toolkitTranslations;
    std::optional<AppLocale> m_locale;
    BiometricGate* m_gate;
};
