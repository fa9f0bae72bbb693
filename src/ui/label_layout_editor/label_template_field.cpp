/*
 * Keeps the device's label templates in a list that is loaded when the field is made, and again on
 * retry, and is written back whole on each save or delete. load and write run as coroutines
 * against the store. After each await they check through a QPointer that the widget still exists
 * before touching members, and write keeps its new list only after the store accepts it. m_busy
 * turns away a second write while one is pending, m_failed marks the last storage failure, and
 * m_selectedName follows the template last picked or saved. sync redraws every control from these
 * members after each change of state and each change of language.
 */
#include "ui/label_layout_editor/label_template_field.h"

#include "async/spawn.h"
#include "l10n/localization_scope.h"
#include "storage/app_secure_store.h"
#include "ui/label_layout_editor/labelled_field.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

LabelTemplateField::LabelTemplateField(UiContext& context, VoucherLabelLayout layout,
    std::optional<VoucherLabelSize> labelSize, SelectHandler onSelected, std::shared_ptr<LabelTemplateStore> store,
    QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_layout(std::move(layout))
    , m_labelSize(labelSize)
    , m_onSelected(std::move(onSelected))
    , m_store(std::move(store))
    , m_select(new KitSelect)
    , m_name(new QLineEdit)
    , m_save(new KitButton(ButtonKind::outline))
    , m_saveHint(new KitLabel)
    , m_delete(new KitButton(ButtonKind::ghost))
    , m_failure(new KitLabel)
    , m_retry(new KitButton(ButtonKind::outline))
{
    // No margins of its own: the field's edges are those of the layout it is placed in.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_select->setObjectName(QStringLiteral("layout-templates"));
    m_templatesField = new LabelledField(m_select);
    column->addWidget(m_templatesField);
    // Picking an option runs choose, which copies the stored template and hands it to the owner.
    connect(m_select, &KitSelect::chosen, this, &LabelTemplateField::choose);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_name->setObjectName(QStringLiteral("layout-template-name"));
    m_name->setMaxLength(kMaxNameLength);
    // Every keystroke re-runs sync, because the save button is enabled only while the trimmed name
    // is non-empty.
    connect(m_name, &QLineEdit::textChanged, this, &LabelTemplateField::sync);
    m_nameField = new LabelledField(m_name);
    row->addWidget(m_nameField, 1);
    m_save->setObjectName(QStringLiteral("layout-save"));
    m_save->setMinimumHeight(40);
    // write(false) saves the typed name, overwriting a template of exactly that name if one
    // exists.
    connect(m_save, &QPushButton::clicked, this, [this] { spawn(write(false), "saving a label template"); });
    row->addWidget(m_save, 0, Qt::AlignBottom);
    column->addLayout(row);

    m_saveHint->setPixelSize(12);
    m_saveHint->setTone(QStringLiteral("muted"));
    m_saveHint->setWordWrap(true);
    column->addWidget(m_saveHint);

    m_delete->setObjectName(QStringLiteral("layout-delete"));
    m_delete->setMinimumHeight(36);
    // write(true) deletes the selected template; sync shows this button only while one is
    // selected.
    connect(m_delete, &QPushButton::clicked, this, [this] { spawn(write(true), "deleting a label template"); });
    column->addWidget(m_delete, 0, Qt::AlignLeft);

    m_failure->setPixelSize(13);
    m_failure->setTone(QStringLiteral("destructive"));
    m_failure->setWordWrap(true);
    column->addWidget(m_failure);
    m_retry->setObjectName(QStringLiteral("layout-retry"));
    m_retry->setMinimumHeight(36);
    // Retry reloads the list; sync shows the button only after a failure while no list has ever
    // loaded.
    connect(m_retry, &QPushButton::clicked, this, [this] { spawn(load(), "loading the label templates"); });
    column->addWidget(m_retry, 0, Qt::AlignLeft);

    // A change of language re-runs sync, which sets every caption again.
    connect(&m_context.localization(), &LocalizationScope::changed, this, &LabelTemplateField::sync);
    // Runs before the load so the controls show the unloaded state, with select and save disabled,
    // until the read ends.
    sync();
    spawn(load(), "loading the label templates");
}

void LabelTemplateField::setLabelLayout(const VoucherLabelLayout& layout)
{
    // Kept only for the next save; no control shows the layout, so no sync is needed.
    m_layout = layout;
}

void LabelTemplateField::setLabelSize(const std::optional<VoucherLabelSize>& labelSize)
{
    m_labelSize = labelSize;
    // The save button depends on the size: with none, saving stays disabled.
    sync();
}

std::shared_ptr<LabelTemplateStore> LabelTemplateField::store()
{
    // Made on first use over the app's secure store when none was passed in; later calls reuse the
    // same store.
    if (!m_store)
        m_store = std::make_shared<LabelTemplateStore>(appSecureStore());
    return m_store;
}

QCoro::Task<void> LabelTemplateField::load()
{
    // The QPointer turns null if the widget is deleted while the read is pending.
    QPointer<LabelTemplateField> self(this);
    std::optional<QList<LabelTemplate>> loaded;
    try {
        // The coroutine holds the store itself: the field may be gone when the read finishes.
        const std::shared_ptr<LabelTemplateStore> templateStore = store();
        loaded = co_await templateStore->load();
    } catch (...) {
        // Any failure, one invalid entry included, leaves the list as it was.
    }
    // The widget may have been destroyed during the await, and its members must not be touched
    // then.
    if (!self)
        co_return;
    // A failed load keeps the previous list, or none, and sets m_failed; that shows the storage
    // message and, while no list has loaded, the retry button.
    if (loaded) {
        m_templates = std::move(loaded);
        m_failed = false;
    } else {
        m_failed = true;
    }
    sync();
}

QCoro::Task<void> LabelTemplateField::write(bool remove)
{
    const QString name = m_name->text().trimmed();
    // Refused while another write is pending or before any list has loaded; a save also needs a
    // non-empty trimmed name and a label size, while a delete ignores the name.
    if (m_busy || !m_templates || (!remove && (name.isEmpty() || !m_labelSize)))
        co_return;

    // The change is made on a copy, so a failed save leaves m_templates untouched.
    QList<LabelTemplate> changed = *m_templates;
    if (remove) {
        if (m_selectedName)
            changed.removeIf([&](const LabelTemplate& stored) { return stored.name == *m_selectedName; });
    } else {
        // Example: saving "Small" when "Small" exists replaces that entry in its position; "small"
        // or any new name is appended at the end.
        LabelTemplate saved { name, m_labelSize->widthMm, m_labelSize->heightMm, m_layout };
        // Names compare exactly: a name that differs only in case is a template of its own.
        auto same = std::find_if(
            changed.begin(), changed.end(), [&](const LabelTemplate& stored) { return stored.name == name; });
        if (same != changed.end())
            *same = std::move(saved);
        else
            changed.append(std::move(saved));
    }

    // Set before the await, so sync disables select, save and delete, and a second click returns
    // early.
    m_busy = true;
    m_failed = false;
    sync();

    QPointer<LabelTemplateField> self(this);
    bool saved = false;
    try {
        const std::shared_ptr<LabelTemplateStore> templateStore = store();
        co_await templateStore->save(changed);
        saved = true;
    } catch (...) {
        // Reported below as the storage message; the list and the selection stay as they were.
    }
    if (!self)
        co_return;
    if (saved) {
        m_templates = std::move(changed);
        // After a save the saved name becomes the selection; after a delete nothing is selected.
        m_selectedName = remove ? std::nullopt : std::optional<QString>(name);
    } else {
        m_failed = true;
    }
    // Cleared on both paths, so the controls come back after a failure too.
    m_busy = false;
    sync();
}

void LabelTemplateField::choose(const QString& name)
{
    // Only names in the loaded list are accepted; with no list or an unknown name nothing happens.
    if (!m_templates)
        return;
    const auto picked = std::find_if(
        m_templates->cbegin(), m_templates->cend(), [&](const LabelTemplate& stored) { return stored.name == name; });
    if (picked == m_templates->cend())
        return;
    // A copy, so the handler's argument does not point into m_templates.
    const LabelTemplate chosen = *picked;
    m_selectedName = name;
    // The name field takes the picked name, so Save overwrites that template unless the name is
    // edited first.
    m_name->setText(name);
    sync();
    if (m_onSelected)
        m_onSelected(chosen);
}

void LabelTemplateField::sync()
{
    const AppLocalizations texts = m_context.l10n();
    const bool loaded = m_templates.has_value();

    QList<SelectOption> options;
    if (loaded) {
        for (const LabelTemplate& stored : *m_templates)
            options.append({ stored.name, stored.name });
    }
    // The select is usable only with at least one template and no write pending, and its
    // placeholder says when there are none.
    const bool canPick = !m_busy && !options.isEmpty();
    m_templatesField->setLabel(texts.layoutTemplateSection());
    m_select->setOptions(options, QStringLiteral("layout-templates-"));
    m_select->setValue(m_selectedName);
    m_select->setPlaceholder(canPick ? texts.layoutTemplates() : texts.layoutNoTemplates());
    m_select->setEnabled(canPick);

    m_nameField->setLabel(texts.layoutTemplateName());
    m_save->setCaption(texts.layoutSaveTemplate());
    // Matches the early return in write for a save.
    m_save->setEnabled(!m_busy && loaded && m_labelSize && !m_name->text().trimmed().isEmpty());
    m_saveHint->setText(texts.layoutSaveHint());

    m_delete->setCaption(texts.layoutDelete());
    m_delete->setVisible(m_selectedName.has_value());
    m_delete->setEnabled(!m_busy);

    m_failure->setText(texts.layoutStorageFailed());
    m_failure->setVisible(m_failed);
    m_retry->setCaption(texts.layoutRetry());
    // Retry appears only while no list has ever loaded; a failed save keeps the list and shows
    // only the message.
    m_retry->setVisible(m_failed && !loaded);
}
