// A controller's reply read as vouchers, sites and WiFi networks: each object of the list.

#include "fuzz_input.h"
#include "models/json_read.h"
#include "models/site.h"
#include "models/voucher.h"
#include "models/wifi_network.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<Json> body = json::parse(fuzz::text(data, size));
    if (!body)
        return 0;
    const Json* list = body->is_object() ? json::present(*body, "data") : &*body;
    if (!list || !list->is_array())
        return 0;
    for (const Json& element : *list) {
        if (!element.is_object())
            continue;
        (void)Voucher::fromJson(element);
        (void)Site::fromJson(element);
        (void)WifiNetwork::fromJson(element);
    }
    return 0;
}
