/*
 * Shows a select with the system option followed by each application language, and applies a
 * choice through the shared LanguageController. sync rebuilds title, body, options and value from
 * the controller, the localization and the proxy configuration in the app state. It runs at
 * construction, on the controller's changed signal and on every state change. A language set by
 * the proxy profile takes precedence and disables the select. m_busy disables the select while a
 * save runs.
 */
#include "ui/screens/settings/language_card.h"

#include "async/spawn.h"
#include "state/app_controller.h"
#include "state/app_languages.h"
#include "state/app_providers.h"
#include "state/language_controller.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/toaster.h"
#include "ui/widgets/ui_context.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// Option value for following the system. choose maps it to nullopt, and currentValue falls back to
// it.
const QString kSystem = QStringLiteral("system");

} // namespace

LanguageCard::LanguageCard(UiContext& context, QWidget* parent)
    : KitCard(parent)
    , m_context(context)
    , m_language(context.registry().read(languageProvider))
    , m_title(new KitLabel(this))
    , m_body(new KitLabel(this))
    , m_select(new KitSelect(this))
{
    setObjectName(QStringLiteral("settings-language-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);
    m_title->setPixelSize(15, QFont::DemiBold);
    m_body->setPixelSize(13);
    m_body->setTone(QStringLiteral("muted"));
    m_body->setWordWrap(true);
    m_title->setBuddy(m_select);
    column->addWidget(m_title);
    column->addWidget(m_body);
    column->addSpacing(8);
    column->addWidget(m_select);
    connect(m_select, &KitSelect::chosen, this, &LanguageCard::choose);
    connect(m_language.get(), &LanguageController::changed, this, &LanguageCard::sync);
    watchState(this, m_context, [this] { sync(); });
    sync();
}

// nullopt when there is no proxy configuration or it has no profile. Otherwise it returns whatever
// language the profile holds.
std::optional<QString> LanguageCard::proxyLanguage() const
{
    const AppState& state = m_context.controller().state();
    if (!state.proxyConfiguration || !state.proxyConfiguration->profile)
        return std::nullopt;
    return state.proxyConfiguration->profile->language;
}

// While the controller is still loading, this reports "system" even if a locale is already known,
// so the select never shows a half-loaded choice.
QString LanguageCard::currentValue() const
{
    if (const std::optional<QString> proxy = proxyLanguage())
        return *proxy;
    if (!m_language->isLoading() && m_language->locale())
        return m_language->locale()->toTag();
    return kSystem;
}

void LanguageCard::sync()
{
    const AppLocalizations l10n = m_context.l10n();
    const bool proxySets = proxyLanguage().has_value();
    m_title->setText(l10n.settingsLanguage());
    m_body->setText(proxySets ? l10n.proxyLanguageManaged() : l10n.settingsLanguageBody());
    // The system option always comes first, ahead of the list of languages.
    QList<SelectOption> options { { kSystem, l10n.settingsLanguageSystem() } };
    for (const AppLanguage& language : appLanguages())
        options.append({ language.code, language.name });
    // New options close an open list, so only a change of them (a new locale) sets them.
    if (options != m_select->options())
        m_select->setOptions(options, QStringLiteral("language-"));
    const QString current = currentValue();
    // The object name carries the current value; for example, "system" gives
    // "settings-language-system".
    m_select->setObjectName(QStringLiteral("settings-language-") + current);
    m_select->setValue(current);
    m_select->setAccessibleName(l10n.settingsLanguage());
    // Disabled while the proxy sets the language, while a save runs, or while the controller
    // loads.
    m_select->setEnabled(!proxySets && !m_busy && !m_language->isLoading());
}

// An empty value is ignored. "system" becomes nullopt, which asks the controller to follow the
// system.
void LanguageCard::choose(const QString& value)
{
    if (value.isEmpty())
        return;
    spawn(selectLanguage(value == kSystem ? std::nullopt : std::optional<QString>(value)), "choosing the language");
}

// A second choice made during a save is dropped. A failed save shows the destructive "not saved"
// toast. In both outcomes m_busy is cleared and sync runs, so the select shows the controller's
// value and is usable again.
QCoro::Task<void> LanguageCard::selectLanguage(std::optional<QString> code)
{
    if (m_busy)
        co_return;
    const QPointer<LanguageCard> self(this);
    const std::shared_ptr<LanguageController> language = m_language;
    m_busy = true;
    sync();
    bool saved = true;
    try {
        // The task is made before the wait: g++ 12 destroys temporaries of a co_await
        // expression twice.
        QCoro::Task<void> saving = language->select(std::move(code));
        co_await std::move(saving);
    } catch (...) {
        saved = false;
    }
    if (!self)
        co_return;
    if (!saved) {
        const AppLocalizations l10n = m_context.l10n();
        m_context.toaster().show(Toast { l10n.saveFailedTitle(), l10n.saveFailedBody(), ToastVariant::destructive,
            QStringLiteral("save-failed-toast") });
    }
    m_busy = false;
    sync();
}
