#pragma once

#include "models/json_read.h"
#include "models/voucher_preset.h"

#include <QList>
#include <QString>

#include <optional>

// The profile a managing voucher proxy imposes on its clients: interface, language, default site
// and the presets offered.
struct ManagedClientProfile {
    QString id;
    QString name;
    bool reception = false; // the reception interface rather than the standard one
    std::optional<QString> defaultSite;
    std::optional<QString> language;
    bool allowCustomVouchers = true; // false: only the presets may be created
    QList<VoucherPreset> voucherPresets;

    // Strict: throws ProxyFormatError with a fixed message at the first check that fails.
    static ManagedClientProfile fromJson(const Json& value);
};
