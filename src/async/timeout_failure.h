#pragma once

#include <stdexcept>

// A deadline passed: a request's own time-out, or the limit withTimeout put around an operation.
class TimeoutFailure : public std::runtime_error {
public:
    TimeoutFailure();
};
