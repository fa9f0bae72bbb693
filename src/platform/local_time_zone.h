#pragma once

// Qt-free: how this process reads its local time zone.
namespace platform {

// Without TZ, glibc's tzset() checks /etc/localtime again on every call, and Qt calls it on every
// conversion into local time: a listing of 10,000 vouchers spends more time on those file checks
// than on its JSON. Naming the same file in TZ lets tzset() see that nothing changed and return.
// The zone read is the same; a change of the system's zone shows after a restart. TZ values the
// user set, empty ones (UTC) included, are left alone. Call it before the first conversion.
void pinLocalTimeZone();

} // namespace platform
