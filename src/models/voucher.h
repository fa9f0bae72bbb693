#pragma once

#include "models/json_read.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

struct CreateVoucherRequest;

// One hotspot voucher as the controller lists it. Equal (and hashed) by id and code only:
// the other fields change while the voucher is in use.
struct Voucher {
    QString id;
    QString code; // as the controller gives it, without separator
    std::optional<QString> name;
    std::optional<qint64> timeLimitMinutes;
    std::optional<qint64> authorizedGuestLimit;
    std::optional<qint64> authorizedGuestCount;
    bool expired = false;
    std::optional<QDateTime> expiresAt;
    std::optional<QDateTime> createdAt;

    // Never fails on an object; any other value reads as an empty voucher.
    static Voucher fromJson(const Json& object);

    // The trimmed name, absent when empty or the create form's default "Voucher".
    std::optional<QString> displayName() const;
    // A ten-unit code grouped as five, "-", five; any other code unchanged.
    QString formattedCode() const;
    bool isExpired(const QDateTime& now) const;
    bool matchesQuery(const QString& query) const;

    QString toString() const;

    friend bool operator==(const Voucher& a, const Voucher& b) { return a.id == b.id && a.code == b.code; }
};

// Every member moves by its bytes alone: a listing of thousands grows and copies as one block.
Q_DECLARE_TYPEINFO(Voucher, Q_RELOCATABLE_TYPE);

size_t qHash(const Voucher& voucher, size_t seed = 0) noexcept;

// Dated vouchers newest first, then the undated ones in their given order.
QList<Voucher> sortedByNewest(const QList<Voucher>& vouchers);

// The vouchers a create call has just made, picked from a fresh listing when the create reply
// carried no codes: unexpired ones with the request's minutes and name, else the whole listing,
// newest first, at most request.count of them.
QList<Voucher> matchCreated(const QList<Voucher>& listed, const CreateVoucherRequest& request);
