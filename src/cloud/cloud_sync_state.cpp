/*
 * Maps each CloudSyncPhase to its member name and builds the prefixed text from that name, so both
 * forms always use the same spelling.
 */
#include "cloud/cloud_sync_state.h"

QString cloudSyncPhaseName(CloudSyncPhase phase)
{
    switch (phase) {
    case CloudSyncPhase::paused:
        return QStringLiteral("paused");
    case CloudSyncPhase::syncing:
        return QStringLiteral("syncing");
    case CloudSyncPhase::synced:
        return QStringLiteral("synced");
    case CloudSyncPhase::offline:
        return QStringLiteral("offline");
    case CloudSyncPhase::conflict:
        return QStringLiteral("conflict");
    case CloudSyncPhase::denied:
        return QStringLiteral("denied");
    case CloudSyncPhase::storageBlocked:
        return QStringLiteral("storageBlocked");
    case CloudSyncPhase::capacity:
        return QStringLiteral("capacity");
    }
    // Reached only for a value that matches no enumerator, such as one made by a cast; the name is
    // then empty and the text is just "CloudSyncPhase.".
    return QString();
}

QString cloudSyncPhaseText(CloudSyncPhase phase)
{
    return QStringLiteral("CloudSyncPhase.") + cloudSyncPhaseName(phase);
}
