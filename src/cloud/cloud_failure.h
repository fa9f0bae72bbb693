#pragma once

#include <QString>

#include <exception>

// How the cloud screens and the sync engine tell failures apart.

// The code of a CloudException, else "".
QString cloudFailureCode(std::exception_ptr failure);
// A platform call failed (the Win32 layer's error, also raised by its stand-ins on this system):
// a store the application cannot use until the user acts.
bool isPlatformError(std::exception_ptr failure);
// The service could not be reached: a time-out or a connection failure of the HTTP client. A
// client closed on purpose is not one.
bool isNetworkFailure(std::exception_ptr failure);
