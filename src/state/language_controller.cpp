/*
 * Holds the user's interface-language choice. create() starts an asynchronous read of the stored
 * code. The promise that load() finishes lets loaded() and select() wait for that read. select()
 * checks the code, waits for the read, writes the code, and only then updates the locale and
 * signals.
 */
#include "state/language_controller.h"

#include "models/errors.h"
#include "state/app_languages.h"

#include <QCoroFuture>

std::shared_ptr<LanguageController> LanguageController::create(Storage storage)
{
    // Built with new because the constructor is private; a shared_ptr must own the controller
    // before load() runs, since load() calls shared_from_this().
    std::shared_ptr<LanguageController> controller(new LanguageController(std::move(storage)));
    controller->load();
    return controller;
}

LanguageController::LanguageController(Storage storage)
    : m_storage(std::move(storage))
{
    // Started here so that m_loaded is already an unfinished future that loaded() can wait on
    // before load() finishes it.
    m_loadedPromise.start();
    m_loaded = m_loadedPromise.future();
}

QCoro::Task<void> LanguageController::load()
{
    // Keeps the controller alive across the await even if every outside owner lets go meanwhile.
    auto self = shared_from_this();
    std::optional<AppLocale> locale;
    try {
        const std::optional<QString> code = co_await m_storage.read();
        // A stored code that is not a supported language is ignored, the same as no stored code.
        if (code && isAppLanguageCode(*code))
            locale = appLocale(*code);
    } catch (...) {
        // An unreadable choice is no choice: the system's locales apply.
    }
    m_locale = locale;
    m_loading = false;
    m_loadedPromise.finish();
    emit changed();
}

QCoro::Task<void> LanguageController::loaded() const
{
    QFuture<void> loaded = m_loaded;
    if (!loaded.isFinished())
        co_await loaded;
}

QCoro::Task<void> LanguageController::select(std::optional<QString> code)
{
    auto self = shared_from_this();
    if (code && !isAppLanguageCode(*code))
        throw ArgumentError("Invalid argument (code): not a supported language code");
    // A read still in flight must not overwrite the new choice when it ends.
    co_await loaded();
    co_await m_storage.write(code);
    m_locale = code ? std::optional<AppLocale>(appLocale(*code)) : std::nullopt;
    emit changed();
}
