// Test support: a log that keeps its trace, and a stand-in parser that records its calls.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "IMVDBSQLParser.h"
#include "MVEBuffer.h"
#include "MVDBMain.h"

// Supplies two reference-counted test doubles that turn calls into data a test can read
// afterwards. The log appends its messages to one string in order of arrival, with no separators
// added, and keeps detail messages apart in a second string. The parser writes selected calls to a
// vector owned by the test and answers the others with fixed values, unrecorded.
class CKeptLog : public MVDBUnknownT<ILog>
{
public:
    void SetTraceEnabled(bool) override {}
    void Print(const char* text) override { trace += text; }
    void PrintConsole(const char* text) override { trace += text; }
    void Trace(const char* text) override { trace += text; }
    void TraceV(const char* format, va_list args) override
    {
        std::string text;
        Mve::FormatStringV(text, format, args);
        trace += text;
    }
    void TraceF(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        // Formatting is left to TraceV, which uses up args, so the list is not read again before
        // va_end.
        TraceV(format, args);
        va_end(args);
    }
    void WriteLog(const char* text) override { trace += text; }
    void SetEnabled(bool) override {}
    std::string GetTroubleshootingNotes() override { return std::string(); }
    void TraceDetail(const char* text) override { detail += text; }

    std::string trace;
    std::string detail;
};

// Answers set_DatabaseInfo with a chosen code and records the calls it receives.
class CStandInParser : public MVDBUnknownT<IMVDBSQLParser>
{
public:
    // The vector is borrowed: it must outlive the parser, because even the last Release writes to
    // it.
    explicit CStandInParser(int infoAnswer, std::vector<std::string>* calls)
        : m_infoAnswer(infoAnswer), m_calls(calls)
    {
    }
    int set_DatabaseInfo(IMVDBDatabaseInfo2*) override
    {
        m_calls->push_back("set_DatabaseInfo");
        return m_infoAnswer;
    }
    // The out pointer is left as it was; a caller learns from the non-zero code that no info was
    // delivered.
    int get_DatabaseInfo(IMVDBDatabaseInfo2**) override { return 1; }
    int set_Log(ILog*) override { return 0; }
    int set_Mode(const char* mode) override
    {
        m_calls->push_back(std::string("set_Mode(") + mode + ")");
        return 0;
    }
    int set_Query(const char*) override { return 0; }
    int Parse(bool) override { return 0; }
    std::string ParseToString() override { return std::string(); }
    int get_ParseResult(std::string&) override { return 0; }
    int get_SerialText(std::string&) override { return 0; }
    int set_ConvertingObject(IMVDBObjectInfo*) override { return 0; }
    int get_ConvertingObject(IMVDBObjectInfo**) override { return 0; }
    int get_LastError(IMVDBErrorInfo**) override { return -1; }
    int SetGrammarFlag(bool) override { return 0; }
    int get_Query(std::string& query) override
    {
        query.clear();
        return 0;
    }
    int Release() override
    {
        // Recorded before the base call, since that call may destroy the object and m_calls with
        // it.
        m_calls->push_back("Release");
        return MVDBUnknownT<IMVDBSQLParser>::Release();
    }

private:
    int m_infoAnswer;
    std::vector<std::string>* m_calls;
};
