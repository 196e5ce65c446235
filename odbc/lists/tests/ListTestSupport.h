// Test support: a log kept in memory and the test databases' credentials from the environment.
#pragma once

#include "CODBCDatabaseSession.h"
#include "CODBCObjectInfos.h"
#include "CODBCObjectWithBodyListT.h"
#include "SessionStatements.h"
#include "MemoryLog.h"

#include <cstdarg>
#include <cstdlib>
#include <string>

inline std::string EnvText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}
