/*
 * Builds a card of preset buttons taken from the managed profile, with a site selector and a name
 * field above them. sync runs on every state change and refreshes the captions, the site selector
 * and each button's enabled state. syncPresets rebuilds the buttons only when the preset list
 * differs from the one last built, so repeated syncs keep the same widgets. A click turns its
 * preset into a create request, named by the typed text or else the preset's label, and passes it
 * to the create action.
 */
#include "ui/managed_proxy/managed_voucher_form.h"

#include "l10n/localization_scope.h"
#include "l10n/uppercase.h"
#include "l10n/voucher_labels.h"
#include "state/app_controller.h"
#include "ui/managed_proxy/managed_presets.h"
#include "ui/widgets/card_header.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/shared_views.h"
#include "ui/widgets/site_select_group.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// An outlined button whose caption is a column of labels: it is as high as that column at its
// width, never lower than the kit's 56 px rows.
class ColumnButton : public KitButton {
public:
    explicit ColumnButton(QWidget* parent)
        : KitButton(ButtonKind::outline, parent)
    {
    }

    // The size comes from the caption column that syncPresets installs on each button right after
    // making it.
    QSize sizeHint() const override { return layout()->sizeHint().expandedTo(QSize(0, minimumRow)); }
    QSize minimumSizeHint() const override { return layout()->minimumSize().expandedTo(QSize(0, minimumRow)); }
    bool hasHeightForWidth() const override { return true; }
    // Wrapped captions make the height depend on the width; a column needing 70 px at that width
    // gives 70, and one needing 40 gives 56.
    int heightForWidth(int width) const override { return qMax(minimumRow, layout()->totalHeightForWidth(width)); }

private:
    static constexpr int minimumRow = 56;
};

} // namespace

ManagedVoucherForm::ManagedVoucherForm(UiContext& context, CreateAction create, SiteAction selectSite, QWidget* parent)
    : KitCard(parent)
    , m_context(context)
    , m_createAction(std::move(create))
    , m_siteAction(std::move(selectSite))
{
    const CardHeader header = addCardHeader(this);
    QVBoxLayout* column = header.column;
    m_title = header.title;
    m_subtitle = header.subtitle;

    m_siteGroup = new SiteSelectGroup(QStringLiteral("managed-site-option-"), this);
    column->addWidget(m_siteGroup);
    // A picked site goes to the site action; the form changes only when the resulting state
    // triggers sync.
    connect(m_siteGroup, &SiteSelectGroup::siteChosen, this, [this](const Site& site) { m_siteAction(site); });

    m_nameSection = sectionLabel(this, QString());
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("managed-name-input"));
    m_name->setMinimumHeight(40);
    column->addWidget(m_nameSection);
    column->addWidget(m_name);
    column->addSpacing(12);

    m_presetColumn = new QVBoxLayout;
    m_presetColumn->setSpacing(8);
    column->addLayout(m_presetColumn);
    m_creating = new KitLabel(this);
    m_creating->setPixelSize(13);
    m_creating->setTone(QStringLiteral("muted"));
    m_creating->setAlignment(Qt::AlignCenter);
    column->addWidget(m_creating);

    watchState(this, m_context, [this] { sync(); });
    sync();
}

QList<VoucherPreset> ManagedVoucherForm::presets() const
{
    const ManagedClientProfile* managed = managed_presets::profile(m_context.controller().state());
    return managed ? managed->voucherPresets : QList<VoucherPreset>();
}

void ManagedVoucherForm::sync()
{
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();
    m_title->setText(l10n.createTitle());
    m_subtitle->setText(l10n.proxyPresetOnly());

    m_siteGroup->sync(state, l10n);
    // Keyed by the site it shows.
    m_siteGroup->select()->setObjectName(
        QStringLiteral("managed-site-") + (state.selectedSite ? state.selectedSite->id : QString()));

    m_nameSection->setText(uppercase(l10n.createNameOptional()));
    m_name->setPlaceholderText(l10n.createNameOptional());
    syncPresets();
    m_creating->setText(l10n.createCreating());
    m_creating->setVisible(state.creating);
}

void ManagedVoucherForm::syncPresets()
{
    const AppState& state = m_context.controller().state();
    const AppLocalizations l10n = m_context.l10n();
    const QList<VoucherPreset> shown = presets();
    // Rebuilt only when the list differs, so ordinary state changes keep the same buttons.
    if (shown != m_presetsShown) {
        for (const PresetButton& old : std::as_const(m_presetButtons)) {
            // deleteLater leaves deletion to the event loop, so an old button can be dropped even
            // from inside its own signal; hide takes it out of view meanwhile.
            old.button->hide();
            old.button->deleteLater();
        }
        m_presetButtons.clear();
        for (const VoucherPreset& preset : shown) {
            auto* button = new ColumnButton(this);
            button->setObjectName(QStringLiteral("managed-preset-") + preset.label);
            auto* inner = new QVBoxLayout(button);
            inner->setContentsMargins(16, 10, 16, 10);
            inner->setSpacing(2);
            auto* label = new KitLabel(button);
            label->setPixelSize(15, QFont::DemiBold);
            label->setWordWrap(true);
            auto* details = new KitLabel(button);
            details->setPixelSize(13);
            details->setTone(QStringLiteral("muted"));
            details->setWordWrap(true);
            for (QWidget* part : { static_cast<QWidget*>(label), static_cast<QWidget*>(details) }) {
                // The button takes the clicks on its captions.
                part->setAttribute(Qt::WA_TransparentForMouseEvents);
                inner->addWidget(part);
            }
            // The preset is captured by value, so each button creates from the preset it was built
            // for.
            connect(button, &QPushButton::clicked, this, [this, preset] {
                const QString name = m_name->text().trimmed();
                CreateVoucherRequest request = preset.toRequest();
                // Example: an empty or all-space name gives a voucher named after the preset's
                // label.
                request.name = name.isEmpty() ? preset.label : name;
                m_createAction(request);
            });
            m_presetColumn->addWidget(button);
            // Appended in the same order as the presets, so index i below pairs each preset with
            // its button.
            m_presetButtons.append({ button, label, details });
        }
        m_presetsShown = shown;
    }
    // Runs on every sync even without a rebuild, because language, state and permissions change
    // the texts and the enabled state.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const VoucherPreset& preset = shown.at(i);
        const PresetButton& entry = m_presetButtons.at(i);
        entry.label->setText(preset.label);
        entry.details->setText(
            l10n.proxyPresetDetails(formatMinutes(l10n, preset.minutes), preset.guests, preset.count));
        // Enabled from the state's flags and the proxy policy for this preset's request.
        entry.button->setEnabled(managed_presets::creatable(state, preset));
    }
}
