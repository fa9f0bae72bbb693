#pragma once

#include "cloud/cloud_exception.h"
#include "support/run_task.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// Runs the task: "" when it succeeds, else the code of a CloudException or the text of any other
// failure. A failure text that holds one of the secrets gives "a secret in the failure text", so
// that every refusal a suite checks this way also shows that it leaks nothing.
template <typename T> QString failureText(QCoro::Task<T> task, const QStringList& secrets)
{
    try {
        runTask(std::move(task));
    } catch (const std::exception& failure) {
        const QString text = QString::fromUtf8(failure.what());
        for (const QString& secret : secrets) {
            if (!secret.isEmpty() && text.contains(secret))
                return QStringLiteral("a secret in the failure text");
        }
        if (const auto* cloud = dynamic_cast<const CloudException*>(&failure))
            return cloud->code();
        return text;
    }
    return QString();
}

} // namespace testsupport
