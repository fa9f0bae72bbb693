/*
 * The message is fixed and names neither the request nor the limit.
 */
#include "async/timeout_failure.h"

TimeoutFailure::TimeoutFailure()
    : std::runtime_error("The request timed out")
{
}
