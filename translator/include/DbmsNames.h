// DBMS codes of the hosts, catalogue names of a version, and the small XML that describes a pair
// of DBMS versions for the rules.
#pragma once

#include <cstdint>
#include <string>

#include "DbmsDescriptor.h"

// The version of a host's DBMS code and version text ("10.2"); the second descriptor undefined.
void MakeDbmsVersionFromCode(int code, const char* versionText, DB_VERSION_INFO& out);
std::string GetDbmsCodeNameOf(const DB_VERSION_INFO& version);
std::string GetDbmsProductNameOf(const DB_VERSION_INFO& version);
// "<DB>" + the source under "SourceDataBase" + the target under "TargetDataBase" + "</DB>".
std::string BuildDatabaseVersionXml(const DB_VERSION_INFO& source, const DB_VERSION_INFO& target);
