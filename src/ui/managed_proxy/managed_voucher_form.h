#pragma once

#include "models/create_voucher_request.h"
#include "models/site.h"
#include "models/voucher_preset.h"
#include "ui/widgets/kit_card.h"

#include <QList>

#include <functional>

class KitButton;
class KitLabel;
class QLineEdit;
class QVBoxLayout;
class SiteSelectGroup;
class UiContext;

// The create form of a managed profile that allows no custom vouchers: the administrator's
// presets as buttons, an optional name and, with several sites, the site. Its name input lives
// exactly as long as the form, which the create tab builds whenever it shows it.
class ManagedVoucherForm : public KitCard {
    Q_OBJECT
public:
    using CreateAction = std::function<void(CreateVoucherRequest)>;
    using SiteAction = std::function<void(Site)>;

    // The create tab passes the controller's createVoucher and selectSite.
    ManagedVoucherForm(UiContext& context, CreateAction create, SiteAction selectSite, QWidget* parent = nullptr);

    void sync();

private:
    void syncPresets();
    QList<VoucherPreset> presets() const;

    UiContext& m_context;
    CreateAction m_createAction;
    SiteAction m_siteAction;
    KitLabel* m_title;
    KitLabel* m_subtitle;
    SiteSelectGroup* m_siteGroup;
    KitLabel* m_nameSection;
    QLineEdit* m_name;
    QVBoxLayout* m_presetColumn;
    QList<VoucherPreset> m_presetsShown;
    struct PresetButton {
        KitButton* button;
        KitLabel* label;
        KitLabel* details;
    };
    QList<PresetButton> m_presetButtons;
    KitLabel* m_creating;
};
