// A voucher proxy's replies: "/proxy/info", "/proxy/config" and a "/proxy/journal" page.

#include "fuzz_input.h"
#include "models/json_read.h"
#include "models/proxy_configuration.h"
#include "models/proxy_format_error.h"
#include "models/proxy_info.h"
#include "models/proxy_journal_page.h"

// One parsed body goes through three readers, each in its own try, so a ProxyFormatError from one
// still lets the next run; exceptions of any other type reach the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Input that is not JSON ends the run at once.
    const std::optional<Json> body = json::parse(fuzz::text(data, size));
    if (!body)
        return 0;
    try {
        (void)ProxyInfo::fromJson(*body);
    } catch (const ProxyFormatError&) {
    }
    try {
        (void)ProxyConfiguration::fromJson(*body);
    } catch (const ProxyFormatError&) {
    }
    try {
        (void)ProxyJournalPage::parse(*body, QStringLiteral("profile-1"), 0, QStringLiteral("scope-1"));
    } catch (const ProxyFormatError&) {
    }
    return 0;
}
