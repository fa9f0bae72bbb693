#pragma once

#include "models/json_read.h"

#include <QList>
#include <QString>

// How far a journal's sync has come, as the journal views show it.
enum class CloudSyncPhase {
    paused,
    syncing,
    synced,
    offline,
    conflict,
    denied,
    storageBlocked,
    capacity,
};

// The member's own name ("storageBlocked").
QString cloudSyncPhaseName(CloudSyncPhase phase);
// Its text form: "CloudSyncPhase." + the name.
QString cloudSyncPhaseText(CloudSyncPhase phase);

// The published status of one journal's sync. A value: a new one is published for every change.
struct CloudSyncState {
    QString scope; // "" when there is none
    CloudSyncPhase phase = CloudSyncPhase::paused;
    QList<Json> journal; // the journal's entry objects, in the order received
    bool ready = false; // a complete journal has been delivered
};
