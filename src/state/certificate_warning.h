#pragma once

#include <QString>

// A certificate change to show to the user.
struct CertificateWarning {
    QString host; // without scheme and port
    QString expectedFingerprint; // the pinned one; empty when none was pinned
    QString presentedFingerprint; // empty when none was recorded
};
