// The data-access query library's component: one open Access file and one open stored query at
// a time, read through libmdb.
#pragma once

#include <memory>
#include <string>

#include "AccessFile.h"
#include "IMVDBSQLDaoLibrary.h"

class CMVDBSQLDaoLibrary : public MVDBUnknownT<IMVDBSQLDaoLibrary>
{
public:
    CMVDBSQLDaoLibrary();
    ~CMVDBSQLDaoLibrary() override;

    int QueryInterface(const char* id, void** out) override;

    int OpenDatabase(const char* path) override;
    int OpenQueryDef(const char* name) override;
    int GetSQL(std::string& out) override;
    int CloseQueryDef() override;
    int CloseDatabase() override;
    int GetFieldCount(int* count) override;
    int GetParameterCount(int* count) override;
    int GetFieldName(int index, std::string& out) override;
    int GetParameterName(int index, std::string& out) override;
    int GetFieldTypeName(int index, std::string& out) override;
    int GetParameterTypeName(int index, std::string& out) override;
    int GetTypeName(short type, std::string& out) override;
    int GetTableColumns(const char* table, std::vector<MVDBAccessColumn>& columns) override;

    // The last error of an operation (its number as code), null when none failed; -4 for a null out.
    virtual int get_ErrorInfo(IMVDBErrorInfo** out);

private:
    int Fail(int number, const std::string& description);
    const AccessField* Field(const std::vector<AccessField>& fields, int index) const;

    IMVDBErrorInfo* m_pErrorInfo = nullptr;
    std::string m_strLastError;
    long m_nLastError = 0;
    std::unique_ptr<CAccessFile> m_database;
    std::unique_ptr<AccessQueryDef> m_queryDef;
};
