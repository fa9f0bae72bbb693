/*
 * Builds the localized share texts and the file names for vouchers and networks; the file names
 * come from the model's fields only, never from the catalogue.
 */
#include "ui/share/share_texts.h"

#include "l10n/voucher_labels.h"

namespace {

bool unsafeInFileName(QChar c)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    // Reserved path and wildcard characters, the C0 controls and DEL count as unsafe.
    return reserved.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f;
}

} // namespace

QString voucherShareText(const AppLocalizations& l10n, const Voucher& voucher)
{
    QString text = l10n.shareVoucherText(voucher.formattedCode());
    // The validity line is added only when durationLabel yields a value.
    if (const std::optional<QString> duration = VoucherLabels::durationLabel(voucher, l10n))
        text += QLatin1Char('\n') + l10n.shareVoucherValidity(*duration);
    return text;
}

QString wifiShareText(const AppLocalizations& l10n, const WifiNetwork& network)
{
    QString text = l10n.shareWifiNetwork(network.name);
    // An absent password and an empty one both leave the password line out.
    if (network.password && !network.password->isEmpty())
        text += QLatin1Char('\n') + l10n.shareWifiPassword(*network.password);
    return text;
}

QString wifiImageFileStem(const WifiNetwork& network)
{
    QString stem;
    bool pendingDash = false;
    // Lower-casing first means only ASCII a-z and 0-9 are kept; accented letters count as
    // separators.
    for (const QChar c : network.name.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            // A dash is flushed only before a kept character, so separators at the start (stem
            // still empty) and at the end never add one. E.g. "  My WiFi! 5G" gives "my-wifi-5g".
            if (pendingDash && !stem.isEmpty())
                stem += QLatin1Char('-');
            pendingDash = false;
            stem += c;
        } else {
            pendingDash = true;
        }
    }
    return stem.isEmpty() ? QStringLiteral("wifi") : QStringLiteral("wifi-") + stem;
}

QString voucherImageFileName(const Voucher& voucher)
{
    QString code = voucher.code;
    for (QChar& c : code) {
        if (unsafeInFileName(c))
            c = QLatin1Char('-');
    }
    // Only the dots at the start become dashes: "..x" gives "--x", while "a.b" keeps its dot. An
    // empty code gives "voucher-.png".
    for (qsizetype i = 0; i < code.size() && code.at(i) == QLatin1Char('.'); ++i)
        code[i] = QLatin1Char('-');
    return QStringLiteral("voucher-") + code + QStringLiteral(".png");
}
