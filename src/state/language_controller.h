#pragma once

#include "l10n/app_locale.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The user's choice of interface language, or none to follow the system's locales. Starts
// loading from the settings store when created; `changed` is emitted when the value is first
// known and after every successful select.
class LanguageController : public QObject, public std::enable_shared_from_this<LanguageController> {
    Q_OBJECT
public:
    // The settings store's language entry.
    struct Storage {
        std::function<QCoro::Task<std::optional<QString>>()> read;
        // None removes the choice.
        std::function<QCoro::Task<void>(std::optional<QString>)> write;
    };

    static std::shared_ptr<LanguageController> create(Storage storage);

    bool isLoading() const { return m_loading; }
    // None while loading and when following the system.
    const std::optional<AppLocale>& locale() const { return m_locale; }
    // Completes when the stored choice has been read (at once when it has been).
    QCoro::Task<void> loaded() const;

    // Fails with ArgumentError (naming "code") for a code that is not one of appLanguages(), before
    // touching the store; a failing store write fails select and keeps the value.
    QCoro::Task<void> select(std::optional<QString> code);

signals:
    void changed();

private:
    explicit LanguageController(Storage storage);
    QCoro::Task<void> load();

    Storage m_storage;
    bool m_loading = true;
    std::optional<AppLocale> m_locale;
    QPromise<void> m_loadedPromise;
    QFuture<void> m_loaded;
};
