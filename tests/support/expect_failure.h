#pragma once

#include "support/run_task.h"

#include <QtGlobal>

#include <exception>
#include <stdexcept>

namespace testsupport {

// Runs the task (runTask) and returns the failure of type E that it ended with. Any other failure
// propagates, after its text was logged; success is an error of its own.
template <typename E, typename T> E expectFailure(QCoro::Task<T> task, int limitMs = 20000)
{
    try {
        runTask(std::move(task), limitMs);
    } catch (const E& failure) {
        return failure;
    } catch (const std::exception& other) {
        qWarning("the task failed otherwise: %s", other.what());
        throw;
    }
    qWarning("the task succeeded where a failure was expected");
    throw std::runtime_error("the task succeeded where a failure was expected");
}

} // namespace testsupport
