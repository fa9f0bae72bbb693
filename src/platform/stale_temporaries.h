#pragma once

#include <QString>

#include <chrono>

// Removes what writers of target that were killed during an atomic replace left behind: the files
// "<target name>.<anything><suffix>" beside it that were last written longer ago than olderThan.
// A younger one may belong to a writer still at work and stays. Failures are ignored: a leftover
// costs disk space only, and the write that follows must not fail because of it.
void removeStaleTemporaries(const QString& target, const QString& suffix = QStringLiteral(".tmp"),
    std::chrono::seconds olderThan = std::chrono::minutes(1));
