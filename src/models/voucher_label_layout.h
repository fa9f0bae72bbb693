#pragma once

#include "models/json_read.h"

#include <QString>

#include <optional>

struct VoucherLabelLayoutChanges;

// What one adhesive label shows and how large. A layout built in memory is used as it is; the
// ranges below are applied only when a layout is read from its stored JSON form.
struct VoucherLabelLayout {
    QString heading; // printed first on every label; empty: no line
    QString footer; // printed last on every label; empty: no line
    QString qrPosition = QStringLiteral("left"); // "left", "right" or "top" of the text block
    double fontScale = 1.0;
    double qrScale = 1.0;
    double marginMm = 2.5; // inner margin on all four sides
    bool centerText = false;
    bool showWifi = true;
    bool showName = true;
    bool showDuration = true;
    bool showQr = true;

    static constexpr double minFontScale = 0.7;
    static constexpr double maxFontScale = 1.5;
    static constexpr double minQrScale = 0.6;
    static constexpr double maxQrScale = 1.2;
    static constexpr double minMarginMm = 1.0;
    static constexpr double maxMarginMm = 5.0;
    static constexpr qsizetype maxTextLength = 100; // UTF-16 code units

    // All eleven keys, defaults included, in field order; the reals stay reals (1 is written 1.0).
    Json toJson() const;
    // Never fails: a missing or unusable value falls back to its default, numbers are clamped to
    // their range and texts cut to their first 100 UTF-16 code units.
    static VoucherLabelLayout fromJson(const Json& object);

    // This layout with the named fields replaced, e.g. copyWith({ .fontScale = 1.2 }); no range applied.
    VoucherLabelLayout copyWith(const VoucherLabelLayoutChanges& changes) const;

    friend bool operator==(const VoucherLabelLayout&, const VoucherLabelLayout&) = default;
};

// The fields a copyWith replaces; an absent field is copied unchanged. Every member has an
// initializer, so a designated initializer may name just the fields it changes.
struct VoucherLabelLayoutChanges {
    std::optional<QString> heading = std::nullopt;
    std::optional<QString> footer = std::nullopt;
    std::optional<QString> qrPosition = std::nullopt;
    std::optional<double> fontScale = std::nullopt;
    std::optional<double> qrScale = std::nullopt;
    std::optional<double> marginMm = std::nullopt;
    std::optional<bool> centerText = std::nullopt;
    std::optional<bool> showWifi = std::nullopt;
    std::optional<bool> showName = std::nullopt;
    std::optional<bool> showDuration = std::nullopt;
    std::optional<bool> showQr = std::nullopt;
};
