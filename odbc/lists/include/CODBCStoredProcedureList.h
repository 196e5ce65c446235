// Stored procedures as complete DDL texts, with their parameters and characteristics.
#pragma once

#include "CODBCCodeObjectListT.h"

class CODBCStoredProcedureList : public CODBCCodeObjectListT<6, CODBCStoredProcedureInfo>
{
public:
    explicit CODBCStoredProcedureList(CODBCDatabaseSession* session);
    std::string& GetTypeName(std::string& name) override
    {
        name = "StoredProcedureList";
        return name;
    }
    int BindColumns() override;
    void SetFirstBodyLine() override;
    void AddNextBodyLine() override;
    virtual int get_StoredProcedureParams(IMVDBListT<IMVDBUnknown>** list);
    // DB2 for i: the characteristics block of the current procedure.
    int BuildHeader(std::string& text);
    int OpenCursor() override;
    SQLRETURN Fetch() override;
    // Loads the data-access library once per list; 0 or the loader's negative result.
    int CreateCDaoLibrary();

protected:
    ~CODBCStoredProcedureList() override = default;
    int LoadDaoLibrary() override { return CreateCDaoLibrary(); }
};
