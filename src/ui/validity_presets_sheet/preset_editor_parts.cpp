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
#include "ui/widgets/kit_spinner.h"
#include "ui/widgets/scaffold_dialog.h"
#include "ui/widgets/shared_views.h"
#include "ui/widgets/text_block.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include <typeinfo>

namespace {

Q_LOGGING_CATEGORY(lcPresets, "tessevo.presets")

} // namespace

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

PresetEditorBody::PresetEditorBody(const QString& keyPrefix, QWidget* inputs, QWidget* parent)
    : QWidget(parent)
    , m_progress(new KitSpinner(28, 3, this))
    , m_content(new QWidget(this))
    , m_heading(sectionLabel(m_content, QString()))
    , m_error(new KitLabel(m_content))
    , m_add(new KitButton(ButtonKind::primary, m_content))
    , m_reset(new KitButton(ButtonKind::ghost, m_content))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_progress, 0, Qt::AlignHCenter);
    outer->addWidget(m_content);

    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_rowsLayout);
    column->addSpacing(24);
    column->addWidget(m_heading);
    column->addSpacing(8);
    inputs->setParent(m_content);
    column->addWidget(inputs);
    column->addSpacing(8);
    m_error->setObjectName(keyPrefix + QStringLiteral("-error"));
    m_error->setPixelSize(13);
    m_error->setTone(QStringLiteral("destructive"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);
    column->addSpacing(12);
    for (KitButton* button : { m_add, m_reset }) {
        button->setFixedHeight(EditorScaffold::kActionHeight);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    m_add->setObjectName(keyPrefix + QStringLiteral("-add"));
    m_reset->setObjectName(keyPrefix + QStringLiteral("-reset"));
    column->addWidget(m_add);
    column->addSpacing(8);
    column->addWidget(m_reset);
    setLoaded(false);
}

void PresetEditorBody::setLoaded(bool loaded)
{
    m_progress->setVisible(!loaded);
    m_content->setVisible(loaded);
}

void PresetEditorBody::setRows(const QList<QWidget*>& rows)
{
    QVBoxLayout* column = renewPart(m_rows, m_content, 8);
    for (QWidget* row : rows)
        column->addWidget(row);
    m_rowsLayout->addWidget(m_rows);
}

void PresetEditorBody::setError(const std::optional<QString>& error)
{
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

void PresetEditorBody::setTexts(const AppLocalizations& l10n)
{
    m_heading->setText(uppercase(l10n.presetsAddSection()));
    m_add->setLabel(QStringLiteral("plus"), l10n.presetsAddButton());
    m_reset->setCaption(l10n.presetsReset());
}

QWidget* presetRow(
    const QString& key, QWidget* content, const QString& removeKey, bool removable, std::function<void()> remove)
{
    auto* row = new KitCard;
    row->setObjectName(key);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 8, 10);
    line->setSpacing(12);
    line->addWidget(content, 1);
    auto* button = new KitButton(ButtonKind::plainIcon, row);
    button->setObjectName(removeKey);
    button->setFixedSize(40, 40);
    button->setEnabled(removable);
    auto* icon = new KitIcon(QStringLiteral("close"), 18, button);
    icon->move((button->width() - icon->width()) / 2, (button->height() - icon->height()) / 2);
    // The icon's own colour says whether removing is possible; a disabled button draws it muted.
    icon->setRole(removable ? ThemeRole::destructive : ThemeRole::mutedForeground);
    QObject::connect(button, &QPushButton::clicked, row, [remove = std::move(remove)] { remove(); });
    line->addWidget(button, 0, Qt::AlignVCenter);
    return row;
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
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        qCWarning(lcPresets, "%s failed (%s)", what, typeid(e).name());
    } catch (...) {
        qCWarning(lcPresets, "%s failed", what);
    }
}

QCoro::Task<void> showPresetEditor(QWidget* context, std::function<QString(const AppLocalizations&)> title,
    std::function<QString(const AppLocalizations&)> subtitle, std::function<QWidget*(UiContext&)> body)
{
    QPointer<AppFrame> frame = AppFrame::of(context);
    if (!frame)
        co_return;
    UiContext* ui = &frame->context();
    DialogBuilder<bool> builder = [ui, title, subtitle, body](const DialogHandle<bool>&) -> QWidget* {
        const AppLocalizations l10n = ui->l10n();
        QWidget* intro = EditorScaffold::introText(subtitle(l10n));
        EditorScaffoldOptions options;
        options.title = title(l10n);
        options.intro = intro;
        options.body = body(*ui);
        auto* scaffold = new EditorScaffold(std::move(options));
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
