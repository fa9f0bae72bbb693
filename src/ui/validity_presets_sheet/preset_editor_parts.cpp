/*
 * Provides the shared base of the preset editors and helpers for them. PresetEditor builds a fixed
 * frame (spinner, rows, heading, the subclass's inputs, error line, add and reset buttons).
 * Through pure virtuals it asks the subclass whether data is loaded, to add, to reset and to build
 * the rows. State flows one way: the subclass changes its data, then calls syncAll, which rebuilds
 * the rows through syncRows and then refreshes the frame in sync. Writes go through storeWrite,
 * whose m_writing flag gates every button. showPresetEditor wraps a body in an editor scaffold
 * dialog.
 */
#include "ui/validity_presets_sheet/preset_editor_parts.h"

#include "l10n/localization_scope.h"
#include "l10n/uppercase.h"
#include "models/voucher_preset.h"
#include "models/whole_number.h"
#include "ui/shell/shell_parts.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_card.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/kit_spinner.h"
#include "ui/widgets/scaffold_dialog.h"
#include "ui/widgets/shared_views.h"
#include "ui/widgets/text_block.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include <iterator>
#include <typeinfo>

namespace {

Q_LOGGING_CATEGORY(lcPresets, "tessevo.presets")

struct Unit {
    const char* value;
    // The unit's length in minutes; PresetMinutes::read multiplies the amount by it.
    qint64 minutes;
    // Called through the current localization in sync, so the option texts follow the language.
    QString (AppLocalizations::*label)() const;
};

// The units an amount is given in, and how many minutes each is.
constexpr Unit units[] { { "minutes", 1, &AppLocalizations::unitMinutes },
    { "hours", 60, &AppLocalizations::unitHours }, { "days", 1440, &AppLocalizations::unitDays } };
// The index of the days entry in units, the default unit.
constexpr qsizetype days = 2;

} // namespace

// Worked example: "3" with days gives 3 × 1440 = 4320 minutes, if the ceiling allows it. "-5" and
// "abc" give notPositive. A 30-digit number gives tooLong.
PresetMinutes PresetMinutes::read(const QString& amountText, qint64 minutesPerUnit)
{
    constexpr qint64 ceiling = voucherPresetLimits::maxMinutes;
    const WholeNumber amount = WholeNumber::parse(amountText);
    if (amount.kind == WholeNumber::Kind::outOfRange)
        return { amountText.trimmed().startsWith(u'-') ? Kind::notPositive : Kind::tooLong };
    if (!amount.isNumber() || amount.value < 1)
        return { Kind::notPositive };
    // amount <= ceiling / perUnit is exactly amount * perUnit <= ceiling, and it cannot overflow.
    if (amount.value > ceiling / minutesPerUnit)
        return { Kind::tooLong };
    return { Kind::minutes, amount.value * minutesPerUnit };
}

// Subclasses must call syncAll at the end of their own constructor. sync calls pure virtuals,
// which cannot be dispatched from this base constructor.
PresetEditor::PresetEditor(UiContext& context, const QString& keyPrefix, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_keyPrefix(keyPrefix)
    , m_progress(new KitSpinner(28, 3, this))
    , m_content(new QWidget(this))
    , m_heading(sectionLabel(m_content, QString()))
    , m_unitSelect(new KitSelect(m_content))
    , m_error(new KitLabel(m_content))
    , m_add(new KitButton(ButtonKind::primary, m_content))
    , m_reset(new KitButton(ButtonKind::ghost, m_content))
    , m_unit(days)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_progress, 0, Qt::AlignHCenter);
    outer->addWidget(m_content);

    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The rows get a layout of their own at the top of the column, so setRows can swap the rows
    // part without touching the widgets below it.
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_column->addLayout(m_rowsLayout);
    m_column->addSpacing(24);
    m_column->addWidget(m_heading);
    m_column->addSpacing(8);
    // The editor's inputs go here.
    m_column->addSpacing(8);
    m_error->setObjectName(keyPrefix + QStringLiteral("-error"));
    m_error->setPixelSize(13);
    m_error->setTone(QStringLiteral("destructive"));
    m_error->setWordWrap(true);
    m_error->hide();
    m_column->addWidget(m_error);
    m_column->addSpacing(12);
    for (KitButton* button : { m_add, m_reset }) {
        button->setFixedHeight(EditorScaffold::kActionHeight);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    m_add->setObjectName(keyPrefix + QStringLiteral("-add"));
    m_reset->setObjectName(keyPrefix + QStringLiteral("-reset"));
    m_column->addWidget(m_add);
    m_column->addSpacing(8);
    m_column->addWidget(m_reset);
    m_unitSelect->setObjectName(keyPrefix + QStringLiteral("-unit"));
    m_unitSelect->setMinimumHeight(44);
    // The spinner shows and the content stays hidden until sync sees loaded() turn true.
    m_progress->show();
    m_content->hide();

    // Unknown values leave the unit unchanged; sync then re-selects the current one.
    connect(m_unitSelect, &KitSelect::chosen, this, [this](const QString& value) {
        for (qsizetype i = 0; i < qsizetype(std::size(units)); ++i)
            if (value == QLatin1String(units[i].value))
                m_unit = i;
        sync();
    });
    connect(m_add, &QPushButton::clicked, this, [this] {
        // Clicks during a write or before loading are dropped, even if a button still looks
        // enabled.
        if (loaded() && !m_writing)
            add();
    });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        if (loaded() && !m_writing)
            reset();
    });
    // A language change rebuilds the rows too, since their texts are localized.
    connect(&context.localization(), &LocalizationScope::changed, this, &PresetEditor::syncAll);
}

void PresetEditor::setInputs(QWidget* inputs)
{
    // The heading sits at some index k, followed by its 8 px spacing at k + 1. Inserting at k + 2
    // places the inputs before the second 8 px spacing.
    inputs->setParent(m_content);
    // Between the heading's spacing and the error line's.
    m_column->insertWidget(m_column->indexOf(m_heading) + 2, inputs);
}

qint64 PresetEditor::minutesPerUnit() const
{
    // For example, the hours unit (index 1) gives 60.
    return units[m_unit].minutes;
}

void PresetEditor::watchInput(QLineEdit* input)
{
    connect(input, &QLineEdit::textChanged, this, [this] {
        // The error is only cleared when one is shown, so typing does not trigger a sync on every
        // keystroke.
        if (m_errorText)
            showError(std::nullopt);
    });
}

void PresetEditor::showError(std::optional<QString> error)
{
    m_errorText = std::move(error);
    sync();
}

// Sets m_writing and syncs before the write so the buttons disable at once. It does not sync
// after; the caller's syncAll re-enables them.
QCoro::Task<bool> PresetEditor::storeWrite(QCoro::Task<> write, const char* what)
{
    QPointer<PresetEditor> self(this);
    m_writing = true;
    syncAll();
    bool stored = false;
    try {
        co_await std::move(write);
        stored = true;
    } catch (...) {
        // The shown list stays as it was; nothing else is reported.
        reportPresetFailure(what, std::current_exception());
    }
    // The editor may have been deleted while the write was awaited, so its member is touched only
    // through the live pointer.
    if (self)
        m_writing = false;
    co_return stored;
}

QWidget* PresetEditor::row(const QString& suffix, QWidget* content, std::function<void()> remove)
{
    auto* row = new KitCard;
    row->setObjectName(m_keyPrefix + QStringLiteral("-row-") + suffix);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 8, 10);
    line->setSpacing(12);
    line->addWidget(content, 1);
    auto* button = new KitButton(ButtonKind::plainIcon, row);
    button->setObjectName(m_keyPrefix + QStringLiteral("-remove-") + suffix);
    button->setFixedSize(40, 40);
    auto* icon = new KitIcon(QStringLiteral("close"), 18, button);
    // The icon is centred inside the 40 px button by hand, since the button has no layout.
    icon->move((button->width() - icon->width()) / 2, (button->height() - icon->height()) / 2);
    // The row is the connection's context, so the handler goes away with the row. The writing
    // check repeats the disabled state in case a click arrives mid-write.
    connect(button, &QPushButton::clicked, row, [this, remove = std::move(remove)] {
        if (!m_writing)
            remove();
    });
    line->addWidget(button, 0, Qt::AlignVCenter);
    return row;
}

void PresetEditor::setRows(const QList<QWidget*>& rows)
{
    // The old rows part is dropped and replaced by a fresh one. If it held focus, m_content takes
    // it.
    QVBoxLayout* column = renewPart(m_rows, m_content, 8);
    // For example, a list of one preset gets a disabled remove button, so the last preset cannot
    // be removed.
    const bool canRemove = removable(rows.size());
    for (QWidget* row : rows) {
        // The remove button is the row's one button of its own.
        for (KitButton* button : row->findChildren<KitButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            button->setEnabled(canRemove);
            // Its own colour says whether removing is possible; a disabled button draws it muted.
            if (auto* icon = button->findChild<KitIcon*>())
                icon->setRole(canRemove ? ThemeRole::destructive : ThemeRole::mutedForeground);
        }
        column->addWidget(row);
    }
    // The new part goes into the now empty rows layout; the old one was already hidden by
    // renewPart.
    m_rowsLayout->addWidget(m_rows);
}

void PresetEditor::syncAll()
{
    if (loaded())
        syncRows();
    sync();
}

// Refreshes every frame widget from the current state and language, then lets the subclass update
// its own texts last.
void PresetEditor::sync()
{
    const AppLocalizations l10n = m_context.l10n();
    m_progress->setVisible(!loaded());
    m_content->setVisible(loaded());
    m_heading->setText(uppercase(l10n.presetsAddSection()));
    m_add->setLabel(QStringLiteral("plus"), l10n.presetsAddButton());
    m_reset->setCaption(l10n.presetsReset());
    m_error->setText(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());
    QList<SelectOption> options;
    for (const Unit& unit : units)
        options.append({ QLatin1String(unit.value), (l10n.*unit.label)() });
    // New options close an open list, so only a change of language sets them.
    if (options != m_unitSelect->options())
        m_unitSelect->setOptions(options, m_keyPrefix + QStringLiteral("-unit-"));
    // m_unit is always a valid index into units, so this lookup stays in range.
    m_unitSelect->setValue(options.at(m_unit).value);
    m_add->setEnabled(!m_writing);
    // Reset needs the data loaded, no write running and the subclass's own rule, such as a list
    // that differs from the defaults.
    m_reset->setEnabled(!m_writing && loaded() && resetEnabled());
    syncTexts(l10n);
}

QLineEdit* presetInput(const QString& key, QWidget* parent)
{
    auto* input = new QLineEdit(parent);
    input->setObjectName(key);
    input->setMinimumHeight(44);
    return input;
}

void reportPresetFailure(const char* what, std::exception_ptr failure)
{
    try {
        // Rethrowing is the only way to learn the failure's type from an exception_ptr. The type's
        // name is logged, never what().
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        qCWarning(lcPresets, "%s failed (%s)", what, typeid(e).name());
    } catch (...) {
        qCWarning(lcPresets, "%s failed", what);
    }
}

// Returns without showing anything when `context` is not inside an AppFrame. Otherwise it awaits
// the dialog and discards its bool result.
QCoro::Task<void> showPresetEditor(QWidget* context, std::function<QString(const AppLocalizations&)> title,
    std::function<QString(const AppLocalizations&)> subtitle, std::function<QWidget*(UiContext&)> body)
{
    QPointer<AppFrame> frame = AppFrame::of(context);
    if (!frame)
        co_return;
    UiContext* ui = &frame->context();
    // The builder captures the frame's context by pointer and calls `body` to create the page's
    // content each time it runs.
    DialogBuilder<bool> builder = [ui, title, subtitle, body](const DialogHandle<bool>&) -> QWidget* {
        const AppLocalizations l10n = ui->l10n();
        QWidget* intro = EditorScaffold::introText(subtitle(l10n));
        EditorScaffoldOptions options;
        options.title = title(l10n);
        options.intro = intro;
        options.body = body(*ui);
        auto* scaffold = new EditorScaffold(std::move(options));
        // The scaffold is the connection's context, so the relabelling stops when the page is
        // destroyed. Only an intro that is a TextBlock gets its text refreshed.
        QObject::connect(
            &ui->localization(), &LocalizationScope::changed, scaffold, [ui, scaffold, intro, title, subtitle] {
                const AppLocalizations now = ui->l10n();
                scaffold->setTitle(title(now));
                if (auto* block = qobject_cast<TextBlock*>(intro))
                    block->setText(subtitle(now));
            });
        return scaffold;
    };
    co_await showScaffoldDialog<bool>(frame, std::move(builder));
}
