#pragma once

#include <QString>

// Copies an SQLite database file over the target, with its "-wal" and "-shm" companions: a
// companion the source lacks is deleted beside the target, so none of another database stays
// next to the copy. Fails with FileSystemError.
void copyDatabase(const QString& source, const QString& target);
