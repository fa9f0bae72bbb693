#pragma once

#include <QByteArray>

#include <QCoroTask>

// The password derivation of owner recovery: Argon2id (version 0x13) with 3 passes over 64 MiB in
// 4 lanes, 32 bytes of output. libsodium's crypto_pwhash cannot give this key: it fixes the lanes
// at 1. One run takes about half a second, so it runs on the global thread pool and the UI thread
// only awaits it.
//
// Gives the key as unpadded base64url text; the raw key and the worker's copy of the password are
// wiped there. Hand the password over with std::move, so that the worker holds its only copy and
// wipes the buffer itself. A failure of the library is a std::runtime_error with its message, never
// the password.
QCoro::Task<QByteArray> argon2id(QByteArray password, QByteArray salt);
