// An encrypted envelope as the cloud service returns it, opened with a fixed key.

#include "cloud/cloud_crypto.h"
#include "cloud/crypto_primitives.h"
#include "fuzz_input.h"
#include "models/errors.h"
#include "models/json_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString key = CloudCrypto::encode(QByteArray(32, 'k'));
    const std::optional<Json> envelope = json::parse(fuzz::text(data, size));
    if (!envelope)
        return 0;
    try {
        (void)cryptoprimitives::open("tessevo/fuzz", *envelope, key, QStringLiteral("context"));
    } catch (const FormatException&) {
    } catch (const TypeError&) {
    } catch (const CryptoAuthenticationException&) {
    }
    return 0;
}
