#pragma once

#include "cloud/cloud_exception.h"
#include "support/run_task.h"

#include <QString>

namespace testsupport {

// Runs the task: "" when it succeeds, the code when it fails with a CloudException; any other
// failure propagates.
template <typename T> QString cloudCode(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
        return QString();
    } catch (const CloudException& failure) {
        return failure.code();
    }
}

} // namespace testsupport
