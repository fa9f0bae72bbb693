#pragma once

#include "async/periodic_timer.h"
#include "l10n/app_localizations.h"
#include "ui/widgets/toolkit_texts.h"

#include <chrono>
#include <memory>

class AppController;
class Clipboard;
class LocalizationScope;
class Navigator;
class Registry;
class ThemeHolder;
class Toaster;
class UrlLauncher;

// What the creator of a frame hands it: the shared objects and the platform seams.
struct UiServices {
    Registry* registry = nullptr;
    std::shared_ptr<AppController> controller;
    // Not owned; it outlives the frame.
    LocalizationScope* localization = nullptr;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<UrlLauncher> urlLauncher;
    // How long a toast stays; shorter in tests.
    std::chrono::milliseconds toastDuration = std::chrono::seconds(5);
    // The views' own timers (retries, notices that go by themselves); tests tick them by hand.
    TimerFactory timers = qtTimerFactory();
};

// What every view needs, handed to view constructors (there are no global lookups). The frame
// owns it and outlives every view.
class UiContext {
public:
    UiContext(UiServices services, ThemeHolder* theme, Toaster* toaster, Navigator* navigator);

    Registry& registry() const { return *m_services.registry; }
    AppController& controller() const { return *m_services.controller; }
    const std::shared_ptr<AppController>& controllerPointer() const { return m_services.controller; }
    LocalizationScope& localization() const { return *m_services.localization; }
    // The catalogue of the current locale.
    AppLocalizations l10n() const;
    ThemeHolder& theme() const { return *m_theme; }
    Toaster& toaster() const { return *m_toaster; }
    // The full-window pages over the content.
    Navigator& navigator() const { return *m_navigator; }
    Clipboard& clipboard() const { return *m_services.clipboard; }
    UrlLauncher& urlLauncher() const { return *m_services.urlLauncher; }
    const ToolkitTexts& toolkitTexts() const { return m_toolkitTexts; }
    // A one-shot is a periodic timer whose first tick cancels it.
    const TimerFactory& timers() const { return m_services.timers; }

private:
    UiServices m_services;
    ThemeHolder* m_theme;
    Toaster* m_toaster;
    Navigator* m_navigator;
    ToolkitTexts m_toolkitTexts;
};
