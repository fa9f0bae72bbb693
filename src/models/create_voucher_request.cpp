/*
 * Builds the create call body with name, count, time limit and guest limit always, and each
 * optional limit only when it holds a value, so unset limits are left out rather than sent as
 * null.
 */
#include "models/create_voucher_request.h"

Json CreateVoucherRequest::toJson() const
{
    Json body = Json::object();
    body["name"] = json::toStd(name);
    body["count"] = count;
    body["timeLimitMinutes"] = timeLimitMinutes;
    body["authorizedGuestLimit"] = authorizedGuestLimit;
    if (dataUsageLimitMBytes)
        body["dataUsageLimitMBytes"] = *dataUsageLimitMBytes;
    if (rxRateLimitKbps)
        body["rxRateLimitKbps"] = *rxRateLimitKbps;
    if (txRateLimitKbps)
        body["txRateLimitKbps"] = *txRateLimitKbps;
    return body;
}
