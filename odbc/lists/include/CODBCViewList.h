// Views as complete CREATE VIEW texts with their column lists and comments.
#pragma once

#include "CODBCCodeObjectListT.h"

class CODBCViewList : public CODBCCodeObjectListT<2, CODBCViewInfo>
{
public:
    explicit CODBCViewList(CODBCDatabaseSession* session);
    std::string& GetTypeName(std::string& name) override
    {
        name = "ViewList";
        return name;
    }
    int BindColumns() override;
    int PostFetch() override;
    int CreateItem(IMVDBObjectInfo** out) override;
    void SetFirstBodyLine() override;
    void AddNextBodyLine() override;
    // The column list of the current row's view; -4 for a null out pointer, 300 without a query.
    virtual int get_ViewColumns(IMVDBListT<IMVDBUnknown>** list);
    int OpenCursor() override;
    SQLRETURN Fetch() override;
    // Loads the data-access library once per list; 0 or the loader's negative result.
    int CreateCDaoLibrary();

protected:
    ~CODBCViewList() override = default;

    int LoadDaoLibrary() override { return CreateCDaoLibrary(); }

private:
    std::string ViewComments(const std::string& schema, const std::string& name);
    CODBCColumnBufferT<128> m_colRefreshMethod;
    CODBCColumnBufferT<128> m_colRefreshMode;
    // Why the current view's column list could not be read; empty when it was.
    std::string m_columnsError;
};

// The comment query of the view comments of a product: DB2, HiRDB, SAP HANA and SQL Server.
CODBCAdditionalDatabaseQuery* CreateViewCommentsQuery(int32_t dbmsType, CODBCDatabaseSession* session);
