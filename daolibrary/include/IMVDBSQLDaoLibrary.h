// The data-access query library's interface: stored queries of an Access database file, each with
// its SQL text and the names and types of its result fields and parameters.
#pragma once

#include <string>
#include <vector>

#include "MVDBErrorInfo.h"
#include "MVDBUnknown.h"

// A table column as the file stores it (the driver's catalog answers differ): its name, its
// libmdb type number, its size in bytes, precision and scale, and whether it is required.
struct MVDBAccessColumn
{
    std::string name;
    int type = 0;
    int size = 0;
    int precision = 0;
    int scale = 0;
    bool required = false;
};

class IMVDBSQLDaoLibrary : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBSQLDaoLibrary"; }

    // Opens the database file (read-only); 0 when it is open afterwards, else -1.
    virtual int OpenDatabase(const char* path) = 0;
    // Opens the stored query of that name in the open database; -1 without one or when missing.
    virtual int OpenQueryDef(const char* name) = 0;
    // The open query's SQL text; 0 and out unchanged without an open query.
    virtual int GetSQL(std::string& out) = 0;
    virtual int CloseQueryDef() = 0;
    virtual int CloseDatabase() = 0;
    virtual int GetFieldCount(int* count) = 0;
    virtual int GetParameterCount(int* count) = 0;
    // Names and type names by index from 0; -1 and an empty out for an index out of range.
    virtual int GetFieldName(int index, std::string& out) = 0;
    virtual int GetParameterName(int index, std::string& out) = 0;
    virtual int GetFieldTypeName(int index, std::string& out) = 0;
    virtual int GetParameterTypeName(int index, std::string& out) = 0;
    // The name of a data type by its number ("Noname" for an unknown number); always 0.
    virtual int GetTypeName(short type, std::string& out) = 0;
    // The columns of a table of the open database, in table order; -1 without such a table.
    virtual int GetTableColumns(const char* table, std::vector<MVDBAccessColumn>& columns) = 0;

protected:
    ~IMVDBSQLDaoLibrary() = default;
};
