#pragma once

#include "state/registry.h"
#include "storage/label_template_store.h"

// The label templates the print wizard offers: those kept in the application's secure store.
// One entry, so that every wizard shares it and tests can put an in-memory store in its place.
extern const RegistryEntry<LabelTemplateStore> printLabelTemplatesProvider;
