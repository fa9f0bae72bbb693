/*
 * Sets up the root view: it reads the long-lived controllers from the registry, then keeps the
 * frame's locale, font and theme in step with the system, the language setting and the app state.
 * Each locale trigger goes through chooseLocale into applyLocale, which skips a repeat of the
 * current locale. The gate is created last, once locale and theme are already applied.
 */
#include "ui/root/ovandrel.h"

#include "async/spawn.h"
#include "l10n/localization_scope.h"
#include "platform/color_scheme_source.h"
#include "platform/system_locales.h"
#include "state/app_controller.h"
#include "state/app_lifecycle.h"
#include "state/app_providers.h"
#include "state/cloud_sync_controller.h"
#include "state/language_controller.h"
#include "state/proxy_journal_controller.h"
#include "ui/platform/system_seams.h"
#include "ui/root/biometric_gate.h"
#include "ui/root/locale_choice.h"
#include "ui/widgets/app_fonts.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/theme_holder.h"

#include <QFontDatabase>
#include <QVBoxLayout>

Ovandrel::Ovandrel(AppFrame& frame, ScreenFactory factory, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
{
    setObjectName(QStringLiteral("root-view"));
    UiContext& context = frame.context();
    Registry& registry = context.registry();
    // Read once so the journal sync and the cloud sync run for the whole run, whatever the screens
    // watch.
    m_proxyJournal = registry.read(proxyJournalProvider);
    m_cloudSync = registry.read(cloudSyncProvider);
    m_language = registry.read(languageProvider);
    m_systemLocales = registry.read(systemLocalesProvider);
    m_colorScheme = registry.read(colorSchemeProvider);

    std::shared_ptr<AppLifecycle> lifecycle = registry.read(appLifecycleProvider);
    // Every resume spawns a refresh, locked or not, because this handler sits on the root view and
    // not behind the gate.
    connect(lifecycle.get(), &AppLifecycle::resumed, this, [this] {
        spawn(m_frame.context().controller().refreshProxyConfiguration(), "refreshing the proxy configuration");
    });
    // The event's list is stored, so later re-choices on state or language changes use it and not
    // a fresh read.
    connect(m_systemLocales.get(), &SystemLocales::changed, this, [this] {
        m_preferredLocales = m_systemLocales->uiLanguages();
        chooseLocale();
    });
    connect(m_language.get(), &LanguageController::changed, this, &Ovandrel::chooseLocale);
    // Every state change re-chooses, since a proxy or shared-cloud profile can impose a language;
    // applyLocale drops the repeats.
    connect(&context.controller(), &AppController::stateChanged, this, &Ovandrel::chooseLocale);
    connect(m_colorScheme.get(), &ColorSchemeSource::changed, this, &Ovandrel::applyTheme);
    chooseLocale();
    applyTheme();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_gate = new BiometricGate(frame, std::move(factory), this);
    layout->addWidget(m_gate);
}

void Ovandrel::chooseLocale()
{
    // Until a change event has arrived, the system's current list is used.
    const QStringList preferred = m_preferredLocales.value_or(m_systemLocales->uiLanguages());
    applyLocale(::chooseLocale(m_frame.context().controller().state(), m_language->locale(), preferred));
}

void Ovandrel::applyLocale(const AppLocale& locale)
{
    // m_locale starts empty, so the first call always applies.
    if (m_locale == locale)
        return;
    m_locale = locale;
    m_toolkitTranslations.apply(locale);
    // Greek needs glyphs the default fonts of some systems draw badly; pages and toasts inherit
    // the frame's font.
    if (locale.language() == QLatin1String("el")) {
        QFont font;
        font.setFamilies({ QString::fromLatin1(app_fonts::kNotoSansFamily),
            QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() });
        m_frame.setFont(font);
    } else {
        m_frame.setFont(QFont());
    }
    // The scope is told last, so its listeners run with the frame's new font already set.
    m_frame.context().localization().setLocale(locale);
}

void Ovandrel::applyTheme()
{
    m_frame.context().theme().setTheme(m_colorScheme->isDark() ? Theme::dark() : Theme::light());
}
