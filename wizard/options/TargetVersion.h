// The target database chosen in the wizard's options as a DBMS id and version.
#pragma once

#include <string>

#include "DbmsDescriptor.h"

// The id of the version option of a target type index (value of TARGET, 140).
int GetTargetVersionOptionId(int targetIndex);
// Target DBMS id and subtype by index, the version text split at its first "."; source undefined.
void GetDBVersionInfo(int targetIndex, const std::string& version, DB_VERSION_INFO& info);
// True when an INI section belongs to the target of that index (names compared without case).
bool IsSectionOfTarget(const std::string& section, int targetIndex);
