/*
 * Converts a VoucherLabelLayout to and from its stored JSON form and applies partial changes.
 * Reading goes through three helpers. Each looks up one key and, when the key is missing or holds
 * the wrong JSON type, returns the value of a default-constructed layout, so any stored form
 * yields a usable layout. Writing emits every field, and copyWith replaces fields without range
 * checks.
 */
#include "models/voucher_label_layout.h"

#include <algorithm>
#include <cmath>

namespace {

QString textOrEmpty(const Json& object, const char* key)
{
    // A missing or non-string value reads as empty text, which for heading and footer means no
    // line.
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    // The cut is made after conversion and counts UTF-16 units, so a 150-unit heading keeps its
    // first 100.
    return json::fromStd(it->get_ref<const std::string&>()).left(VoucherLabelLayout::maxTextLength);
}

// A JSON number only: a number written as text is a stored value of the wrong type, not a number.
double clampedReal(const Json& object, const char* key, double min, double max, double fallback)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return fallback;
    const double value = it->get<double>();
    // NaN and infinities are refused before the clamp, since std::clamp returns a NaN unchanged:
    // every comparison with it is false.
    if (!std::isfinite(value))
        return fallback;
    // E.g. a fontScale of 2.0 becomes 1.5, and 0.5 becomes 0.7.
    return std::clamp(value, min, max);
}

// Flags fall back to their default unless the stored value is the opposite JSON boolean.
bool flagOr(const Json& object, const char* key, bool fallback)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_boolean())
        return fallback;
    return it->get<bool>();
}

} // namespace

Json VoucherLabelLayout::toJson() const
{
    return Json {
        { "heading", json::toStd(heading) },
        { "footer", json::toStd(footer) },
        { "qrPosition", json::toStd(qrPosition) },
        { "fontScale", fontScale },
        { "qrScale", qrScale },
        { "marginMm", marginMm },
        { "centerText", centerText },
        { "showWifi", showWifi },
        { "showName", showName },
        { "showDuration", showDuration },
        { "showQr", showQr },
    };
}

VoucherLabelLayout VoucherLabelLayout::fromJson(const Json& object)
{
    VoucherLabelLayout layout;
    // A value that is not an object, such as null or an array, gives the all-default layout.
    if (!object.is_object())
        return layout;
    layout.heading = textOrEmpty(object, "heading");
    layout.footer = textOrEmpty(object, "footer");
    const QString position = textOrEmpty(object, "qrPosition");
    // Any other text, including an empty or differently cased one, keeps the default "left".
    if (position == u"left" || position == u"right" || position == u"top")
        layout.qrPosition = position;
    // Each field's current value is its own initializer, so a bad stored value keeps the default.
    layout.fontScale = clampedReal(object, "fontScale", minFontScale, maxFontScale, layout.fontScale);
    layout.qrScale = clampedReal(object, "qrScale", minQrScale, maxQrScale, layout.qrScale);
    layout.marginMm = clampedReal(object, "marginMm", minMarginMm, maxMarginMm, layout.marginMm);
    layout.centerText = flagOr(object, "centerText", layout.centerText);
    layout.showWifi = flagOr(object, "showWifi", layout.showWifi);
    layout.showName = flagOr(object, "showName", layout.showName);
    layout.showDuration = flagOr(object, "showDuration", layout.showDuration);
    layout.showQr = flagOr(object, "showQr", layout.showQr);
    return layout;
}

VoucherLabelLayout VoucherLabelLayout::copyWith(const VoucherLabelLayoutChanges& changes) const
{
    VoucherLabelLayout copy = *this;
    copy.heading = changes.heading.value_or(heading);
    copy.footer = changes.footer.value_or(footer);
    copy.qrPosition = changes.qrPosition.value_or(qrPosition);
    copy.fontScale = changes.fontScale.value_or(fontScale);
    copy.qrScale = changes.qrScale.value_or(qrScale);
    copy.marginMm = changes.marginMm.value_or(marginMm);
    copy.centerText = changes.centerText.value_or(centerText);
    copy.showWifi = changes.showWifi.value_or(showWifi);
    copy.showName = changes.showName.value_or(showName);
    copy.showDuration = changes.showDuration.value_or(showDuration);
    copy.showQr = changes.showQr.value_or(showQr);
    return copy;
}
