// Test support: a log kept in memory and the test databases' credentials from the environment.
#pragma once

#include "CODBCDatabaseSession.h"
#include "CODBCObjectInfos.h"
#include "CODBCObjectWithBodyListT.h"
#include "SessionStatements.h"

#include <cstdarg>
#include <cstdlib>
#include <string>

class CMemoryLog : public MVDBUnknownT<ILog>
{
public:
    void SetTraceEnabled(bool) override {}
    void Print(const char* text) override { printed += text; }
    void PrintConsole(const char* text) override { printed += text; }
    void Trace(const char* text) override { trace += text; }
    void TraceV(const char* format, va_list args) override
    {
        char buffer[8192];
        vsnprintf(buffer, sizeof(buffer), format, args);
        trace += buffer;
    }
    void TraceF(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        TraceV(format, args);
        va_end(args);
    }
    void WriteLog(const char* text) override { printed += text; }
    void SetEnabled(bool) override {}
    std::string GetTroubleshootingNotes() override { return std::string(); }
    void TraceDetail(const char*) override {}

    std::string trace;
    std::string printed;
};

inline std::string EnvText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}
