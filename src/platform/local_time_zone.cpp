/*
 * On non-Windows builds, pins TZ to /etc/localtime when TZ is unset and that file exists;
 * otherwise changes nothing.
 */
#include "platform/local_time_zone.h"

#if !defined(_WIN32)
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#endif

namespace platform {

void pinLocalTimeZone()
{
#if !defined(_WIN32)
    static constexpr const char* kSystemZoneFile = "/etc/localtime";
    struct stat info { };
    if (std::getenv("TZ") != nullptr || ::stat(kSystemZoneFile, &info) != 0)
        return;
    ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
#endif
}

} // namespace platform
