// Test support: a session whose list operations run through this folder's code, a log kept in
// memory, and connection helpers for the test databases.
#pragma once

#include "CODBCDatabaseSession.h"
#include "CODBCObjectInfos.h"
#include "CODBCObjectWithBodyListT.h"
#include "SessionObjectCache.h"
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

// The session with its list operations answered by the lists of this folder.
class CListTestSession : public CODBCDatabaseSession
{
public:
    int ExecuteDirect(const char* sql) override { return SessionExecuteDirect(this, sql); }
    int ExecuteDatabaseQuery(const char* query, std::string& result) override
    {
        return SessionExecuteDatabaseQuery(this, query, result);
    }
    int GetProcedureCallObject(MVDBProcedureCall* call) override
    {
        return SessionGetProcedureCallObject(this, call);
    }
    int CallProcedure(MVDBProcedureCall call, std::string& result) override
    {
        return SessionCallProcedure(this, call, result);
    }
    int create_new_object(IMVDBObjectInfo** object, int32_t kind) override
    {
        const int result = CreateODBCObjectInfo(this, kind, object);
        return result == 1 ? CODBCDatabaseSession::create_new_object(object, kind) : result;
    }
    int AddObjectsToCache(int32_t kind, const char* a, const char* b, const char* c,
                          IMVDBListT<IMVDBUnknown>* list) override
    {
        return cache.AddObjectsToCache(QuotedCase(), kind, a, b, c, list);
    }
    int GetCachedObjects(int32_t kind, const char* a, const char* b, const char* c,
                         IMVDBListT<IMVDBUnknown>** list, int32_t flags) override
    {
        return cache.FindCachedObjects(QuotedCase(), kind, a, b, c, list, flags);
    }
    int get_Objects(int32_t kind, const char* catalog, const char* schema, const char* name,
                    IMVDBListT<IMVDBObjectInfo>** list, int32_t flags) override
    {
        return SessionGetObjects(this, kind, catalog, schema, name, list, flags, factory);
    }

    int32_t QuotedCase()
    {
        int32_t value = 0;
        get_QuotedIdentifierCase(&value);
        return value;
    }

    CSessionObjectCache cache;
    MVDBObjectListFactory factory;

protected:
    ~CListTestSession() override { cache.Clear(); }
};

inline std::string EnvText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}
