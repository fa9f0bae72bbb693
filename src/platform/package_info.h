#pragma once

#include <QString>

// What the installed program says of itself: its name, its package name and its version with the
// build number apart. On Windows the running program's version block decides these; elsewhere
// the values the build was configured with.
struct PackageInfo {
    QString appName;
    QString packageName;
    QString version; // "2.4.0": the part of the full version before "+"
    QString buildNumber; // "6": the part after "+", empty without one

    // Splits a full version such as "2.4.0+6" at its first "+".
    static PackageInfo fromVersionBlock(QString productName, QString internalName, const QString& fullVersion);
};

PackageInfo packageInfo();
