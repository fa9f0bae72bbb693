#pragma once

#include "models/create_voucher_request.h"
#include "models/json_read.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// A named, ready-made voucher request behind one quick-create button.
struct VoucherPreset {
    QString label; // shown and matched without case
    qint64 minutes = 60;
    qint64 guests = 1;
    qint64 count = 1;

    // Absent unless an object with a non-blank label and minutes in range; guests and count are clamped.
    static std::optional<VoucherPreset> fromJson(const Json& value);
    Json toJson() const;

    CreateVoucherRequest toRequest() const;

    QString toString() const;

    friend bool operator==(const VoucherPreset&, const VoucherPreset&) = default;
};

size_t qHash(const VoucherPreset& preset, size_t seed = 0) noexcept;

namespace voucherPresetLimits {
constexpr qint64 minMinutes = 1;
constexpr qint64 maxMinutes = 1'000'000;
constexpr qint64 maxGuests = 9'999;
constexpr qint64 maxCount = 100;
constexpr qsizetype maxPresets = 6;
} // namespace voucherPresetLimits

// The labels of the built-in presets in the user's language.
struct BuiltInPresetLabels {
    QString hourGuest;
    QString dayPass;
    QString weekPass;
    QString conference;
};

// The English labels, for code without a message catalogue at hand; views take the catalogue's.
BuiltInPresetLabels englishBuiltInPresetLabels();

// Trimmed labels, blank labels and minutes out of range dropped, the first of labels equal ignoring
// case kept, at most six presets.
QList<VoucherPreset> normalizeVoucherPresets(const QList<VoucherPreset>& presets);
// The stored form: a compact JSON array in list order, not normalised.
QString encodeVoucherPresets(const QList<VoucherPreset>& presets);
// Absent for no text, blank text, text that is no JSON array, or an array with no usable preset.
std::optional<QList<VoucherPreset>> decodeVoucherPresets(const std::optional<QString>& text);

QList<VoucherPreset> defaultVoucherPresets(const BuiltInPresetLabels& labels);
QList<VoucherPreset> defaultVoucherPresets();
