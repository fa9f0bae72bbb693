/*
 * Shared builders for the voucher PDF tests: English localizations, single vouchers whose id is
 * "id-" plus the code, numbered voucher lists, and one fixed WPA join string used as QR content.
 */
#pragma once

#include "l10n/locale_lookup.h"
#include "models/voucher.h"

#include <QList>
#include <QString>

#include <optional>

namespace pdf_fixtures {

inline AppLocalizations english()
{
    return lookupAppLocalizations(AppLocale(QStringLiteral("en")));
}

inline Voucher voucher(
    const QString& code, std::optional<QString> name = std::nullopt, std::optional<qint64> minutes = std::nullopt)
{
    Voucher v;
    v.id = QStringLiteral("id-") + code;
    v.code = code;
    v.name = std::move(name);
    v.timeLimitMinutes = minutes;
    return v;
}

// Ten-digit codes 1000000001, 1000000002, ... with the given name and a day of validity.
inline QList<Voucher> vouchers(int count, const QString& name = QStringLiteral("Lobby"))
{
    QList<Voucher> list;
    // Starting at 1 makes the first code 1000000001; 1440 is the time limit in minutes given to
    // every voucher.
    for (int i = 1; i <= count; ++i)
        list << voucher(QString::number(1000000000LL + i), name, 1440);
    return list;
}

inline const QString kJoin = QStringLiteral("WIFI:T:WPA;S:Guest House;P:welcome123;;");

} // namespace pdf_fixtures
