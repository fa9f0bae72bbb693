// One datagram answering the LAN discovery request.

#include "api/discovery.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)Discovery::parseResponse(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("127.0.0.1"));
    return 0;
}
