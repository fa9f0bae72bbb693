/*
 * The coroutine does nothing and finishes as soon as it runs.
 */
#include "platform/watch_bridge.h"

QCoro::Task<> WatchBridge::registerBridge()
{
    co_return;
}
