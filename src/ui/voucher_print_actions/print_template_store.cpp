/*
 * Registers one registry entry whose factory makes a LabelTemplateStore over the application's
 * secure store.
 */
#include "ui/voucher_print_actions/print_template_store.h"

#include "storage/app_secure_store.h"

const RegistryEntry<LabelTemplateStore> printLabelTemplatesProvider(
    "printLabelTemplatesProvider", [](Registry&) -> std::shared_ptr<LabelTemplateStore> {
        return std::make_shared<LabelTemplateStore>(appSecureStore());
    });
