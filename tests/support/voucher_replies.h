#pragma once

// Header-only: what the fake controller answers about vouchers, and the requests the voucher
// suites send, shared by the suites of the controller's voucher operations.

#include "models/create_voucher_request.h"
#include "models/json_read.h"
#include "models/voucher.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

inline const QStringList allVoucherScopes { "vouchers:read", "vouchers:create", "vouchers:revoke" };

inline QString vouchersPath(const QString& site)
{
    return "/sites/" + site + "/hotspot/vouchers";
}

// A listing of vouchers written "id" or "id@minute" (created at 2026-03-01 10:<minute>), coded
// "<id>-code" unless withCodes is false, each for one guest for 60 minutes.
inline QByteArray vouchersJson(const QStringList& entries, bool withCodes = true)
{
    Json data = Json::array();
    for (const QString& entry : entries) {
        const QStringList parts = entry.split('@');
        Json voucher { { "id", parts[0].toStdString() },
            { "code", withCodes ? (parts[0] + "-code").toStdString() : "" }, { "name", "Guest" },
            { "timeLimitMinutes", 60 }, { "authorizedGuestLimit", 1 } };
        if (parts.size() > 1)
            voucher["createdAt"] = ("2026-03-01T10:" + parts[1] + ":00Z").toStdString();
        data.push_back(voucher);
    }
    return QByteArray::fromStdString(Json { { "data", data } }.dump());
}

// A voucher as a listing gives it: the id and its "<id>-code".
inline Voucher listedVoucher(const QString& id)
{
    Voucher v;
    v.id = id;
    v.code = id + "-code";
    return v;
}

// count vouchers named "Guest" for 60 minutes.
inline CreateVoucherRequest guestVouchers(qint64 count)
{
    CreateVoucherRequest request;
    request.name = "Guest";
    request.count = count;
    request.timeLimitMinutes = 60;
    return request;
}

} // namespace testsupport
