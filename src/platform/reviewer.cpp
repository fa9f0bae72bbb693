/*
 * Reports no review facility, and a request completes doing nothing.
 */
#include "platform/reviewer.h"

QCoro::Task<bool> StoreReviewer::isAvailable()
{
    co_return false;
}

QCoro::Task<> StoreReviewer::request()
{
    co_return;
}
