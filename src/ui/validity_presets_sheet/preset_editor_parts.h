#pragma once

// What the validity and voucher preset editors share: the page, the editor's layout (rows, add
// section with the unit choice, error line, add and reset buttons), the row with its remove
// button, the busy state of a write, and the reading of an amount of units as minutes. Each
// editor keeps its own inputs, checks, writing and reset rule.

#include "l10n/app_localizations.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <exception>
#include <functional>
#include <optional>

class KitButton;
class KitLabel;
class KitSelect;
class KitSpinner;
class QLineEdit;
class QVBoxLayout;
class UiContext;

// What an amount input holds once its unit turns it into minutes.
struct PresetMinutes {
    enum class Kind {
        notPositive, // empty, not a whole number, or below one
        tooLong, // beyond the ceiling every voucher validity has
        minutes,
    };
    Kind kind = Kind::notPositive;
    qint64 minutes = 0; // meaningful for Kind::minutes only

    // The trimmed text as a whole number times `minutesPerUnit` (at least 1). The ceiling is tested
    // on the amount before multiplying, so that no amount that fits 64 bits can wrap the product
    // into range; digits beyond 64 bits are a number too large, or too small with a minus sign.
    static PresetMinutes read(const QString& amountText, qint64 minutesPerUnit);
};

// One line to standard error: what failed and the failure's type, never its text.
void reportPresetFailure(const char* what, std::exception_ptr failure);

// The frame of a preset editor's body: a progress indicator until the list is loaded, then the
// rows, the heading "Add a preset" over the editor's own inputs (which hold the unit select), the
// error line and the add and reset buttons, keyed `keyPrefix` + "-unit", "-error", "-add" and
// "-reset". The unit starts at days on every new editor. While a write runs the add, reset and
// remove buttons are disabled, so that two changes never race each other to the store.
class PresetEditor : public QWidget {
    Q_OBJECT
protected:
    PresetEditor(UiContext& context, const QString& keyPrefix, QWidget* parent = nullptr);

    // Places the editor's inputs under the heading; called once, by the editor's constructor.
    void setInputs(QWidget* inputs);
    KitSelect* unitSelect() const { return m_unitSelect; }
    qint64 minutesPerUnit() const;
    // Any change of the input clears the error.
    void watchInput(QLineEdit* input);
    // Shows the error of a failed check; none clears it.
    void showError(std::optional<QString> error);

    // Awaits a write of the whole list, busy meanwhile; false when it failed (the failure is
    // reported, the shown list stays). The editor may be gone when it completes: check first.
    QCoro::Task<bool> storeWrite(QCoro::Task<> write, const char* what);
    bool writing() const { return m_writing; }

    // One row per preset, with a remove button enabled while the list holds more than one and
    // no write runs. `remove` is not called while a write runs.
    QWidget* row(const QString& suffix, QWidget* content, std::function<void()> remove);
    void setRows(const QList<QWidget*>& rows);
    bool removable(qsizetype presets) const { return presets > 1 && !m_writing; }

    // Rebuilds the rows and shows the current state.
    void syncAll();

    UiContext& m_context;

private:
    virtual bool loaded() const = 0;
    virtual bool resetEnabled() const = 0;
    virtual void add() = 0;
    virtual void reset() = 0;
    virtual void syncRows() = 0;
    // The editor's own texts (placeholders, captions).
    virtual void syncTexts(const AppLocalizations& l10n) = 0;
    void sync();

    QString m_keyPrefix;
    KitSpinner* m_progress;
    QWidget* m_content;
    QVBoxLayout* m_column;
    QVBoxLayout* m_rowsLayout;
    QPointer<QWidget> m_rows;
    KitLabel* m_heading;
    KitSelect* m_unitSelect;
    KitLabel* m_error;
    KitButton* m_add;
    KitButton* m_reset;
    qsizetype m_unit;
    std::optional<QString> m_errorText;
    bool m_writing = false;
};

// A text input of the editors, keyed; no validator: the add step reads and judges the text.
QLineEdit* presetInput(const QString& key, QWidget* parent);

// Pushes one editor page over the window `context` is in (title, subtitle as intro, scrolling
// body, close button, no actions) and completes when it is closed. The title and subtitle follow
// the window's language.
QCoro::Task<void> showPresetEditor(QWidget* context, std::function<QString(const AppLocalizations&)> title,
    std::function<QString(const AppLocalizations&)> subtitle, std::function<QWidget*(UiContext&)> body);
