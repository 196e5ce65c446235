// File-name masks as the commander's users write them: one wildcard pattern, matched without
// regard to case, where "*.*" means every file (names without a dot included).
#pragma once

#include <QString>

bool matchesFileMask(const QString& fileName, const QString& mask);
