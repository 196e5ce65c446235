// The connection password of the perspective, kept in the desktop's secret store (service
// "Migrava Tavoro", key "Conversion//P"); where no store answers, only in memory while the host runs.
#pragma once

#include <QString>

// The stored password; empty when none is stored.
QString readStoredPassword();
// Stores the password, or removes it when empty; false when no secret store answered and it is kept
// only in memory while the host runs.
bool storePassword(const QString& password);
// Whether a secret store answers, so that a password outlives the session.
bool passwordStoreAvailable();
