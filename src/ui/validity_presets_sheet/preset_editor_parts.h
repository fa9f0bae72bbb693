#pragma once

// What the validity and voucher preset editors share: the page, the body's layout (rows, add
// section, error line, add and reset buttons), the row and its remove button, and the reading of
// an amount of units as minutes. Each editor keeps its own units, checks, writing and reset rule.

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

// The body of a preset editor: a progress indicator until the list is loaded, then the rows,
// the heading "Add a preset" over the editor's own inputs, the error line and the add and reset
// buttons, keyed `keyPrefix` + "-error", "-add" and "-reset".
class PresetEditorBody : public QWidget {
    Q_OBJECT
public:
    PresetEditorBody(const QString& keyPrefix, QWidget* inputs, QWidget* parent = nullptr);

    void setLoaded(bool loaded);
    // The rows replace the shown ones; those go later, since a tap inside one may be the cause.
    void setRows(const QList<QWidget*>& rows);
    void setError(const std::optional<QString>& error);
    void setTexts(const AppLocalizations& l10n);

    KitButton* addButton() const { return m_add; }
    KitButton* resetButton() const { return m_reset; }

private:
    KitSpinner* m_progress;
    QWidget* m_content;
    QVBoxLayout* m_rowsLayout;
    QPointer<QWidget> m_rows;
    KitLabel* m_heading;
    KitLabel* m_error;
    KitButton* m_add;
    KitButton* m_reset;
};

// A preset's row keyed `key`: its text content and, at the end, its remove button keyed
// `removeKey`, enabled when `removable`. The icon is muted while disabled, in the error colour
// otherwise.
QWidget* presetRow(
    const QString& key, QWidget* content, const QString& removeKey, bool removable, std::function<void()> remove);

// A text input of the editors, keyed; no validator: the add step reads and judges the text.
QLineEdit* presetInput(const QString& key, QWidget* parent);

// One line to standard error: what failed and the failure's type, never its text.
void reportPresetFailure(const char* what, std::exception_ptr failure);

// Pushes one editor page over the window `context` is in (title, subtitle as intro, scrolling
// body, close button, no actions) and completes when it is closed. The title and subtitle follow
// the window's language.
QCoro::Task<void> showPresetEditor(QWidget* context, std::function<QString(const AppLocalizations&)> title,
    std::function<QString(const AppLocalizations&)> subtitle, std::function<QWidget*(UiContext&)> body);
