// The SQL parser interface of the parser library: a caller hands it the source database's info,
// a mode and a text, parses, and reads the serial form of the parse tree or the colouring output.
#pragma once

#include <string>

#include "IMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "MVDBMain.h"

class IMVDBSQLParser : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBSQLParser"; }

    virtual int set_DatabaseInfo(IMVDBDatabaseInfo2* info) = 0;
    // 1 when none is set (out null), 0 otherwise; -4 for a null out pointer.
    virtual int get_DatabaseInfo(IMVDBDatabaseInfo2** info) = 0;
    virtual int set_Log(ILog* log) = 0;
    // "-cl" colouring, "-cb" blocks (case ignored), anything else normal parsing.
    virtual int set_Mode(const char* mode) = 0;
    virtual int set_Query(const char* query) = 0;
    virtual int Parse(bool showErrors) = 0;
    // The raw parse-tree XML of the query, parsed in process without preparation.
    virtual std::string ParseToString() = 0;
    virtual int get_ParseResult(std::string& result) = 0;
    virtual int get_SerialText(std::string& text) = 0;
    virtual int set_ConvertingObject(IMVDBObjectInfo* object) = 0;
    virtual int get_ConvertingObject(IMVDBObjectInfo** object) = 0;
    virtual int get_LastError(IMVDBErrorInfo** error) = 0;
    virtual int SetGrammarFlag(bool flag) = 0;
    // The query text as Parse prepared it (includes, macros and rewrites applied).
    virtual int get_Query(std::string& query) = 0;

protected:
    ~IMVDBSQLParser() = default;
};

// The parser library's grammar preload, made by its factory without building a parser.
class IMVDBGrammarPreload : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBGrammarPreload"; }

    // Starts loading, beside the caller, the grammar tables of the parser that a later factory
    // request for the same library name ("MVParserPostgreSQL.dll") builds here; that parser takes
    // them. 0 when started, -1 when this library would not build that parser itself.
    virtual int PreloadGrammar(const char* library) = 0;

protected:
    ~IMVDBGrammarPreload() = default;
};
