// The parser component of the MVParser library and the caller's error object as an outside client
// writes them: operations in their fixed slot order. Written without the system's own headers.
#pragma once

#include <cstdint>
#include <string>

#include "PublishedInterfaces.h"

class IMVDBSQLParser : public IMVDBUnknown
{
public:
    virtual int set_DatabaseInfo(IMVDBDatabaseInfo2* info) = 0;     // 4
    virtual int get_DatabaseInfo(IMVDBDatabaseInfo2** info) = 0;    // 5
    virtual int set_Log(ILog* log) = 0;                             // 6
    virtual int set_Mode(const char* mode) = 0;                     // 7
    virtual int set_Query(const char* query) = 0;                   // 8
    virtual int Parse(bool showErrors) = 0;                         // 9
    virtual std::string ParseToString() = 0;                        // 10
    virtual int get_ParseResult(std::string& result) = 0;           // 11
    virtual int get_SerialText(std::string& text) = 0;              // 12
    virtual int set_ConvertingObject(IMVDBObjectInfo* object) = 0;  // 13
    virtual int get_ConvertingObject(IMVDBObjectInfo** object) = 0; // 14
    virtual int get_LastError(IMVDBErrorInfo** error) = 0;          // 15
    virtual int SetGrammarFlag(bool flag) = 0;                      // 16
    virtual int get_Query(std::string& query) = 0;                  // 17

protected:
    ~IMVDBSQLParser() = default;
};

// The caller's error object that a library factory fills with a load failure ("IDIMVDBError").
class IMVDBError : public IMVDBUnknown
{
public:
    virtual void GetErrorMessage(char* buffer, uint16_t size, uint16_t* length) = 0; // 4
    virtual const char* GetErrorMessage() = 0;                                       // 5
    virtual void SetSystemError(const char* context) = 0;                            // 6
    virtual void SetErrorMessage(const char* text) = 0;                              // 7

protected:
    ~IMVDBError() = default;
};
