// The base of the small cursors over one object's rows that give the stored-code heads their
// parts: the query of its kind, the columns read whole as text, the rows recorded and replayed.
#pragma once

#include <string>
#include <vector>

#include "CODBCAccessQueryText.h"
#include "CODBCObjectWithBodyListT.h"
#include "CODBCQueryRunners.h"
#include "IMVDBParamInfos.h"

// A cursor over one object's rows (schema and name), each column read whole as text after the
// fetch; the items, if any, come from the derived class.
class CODBCTextCursorList : public CODBCListT<IMVDBListT<IMVDBUnknown>, IMVDBUnknown>
{
public:
    typedef CODBCListT<IMVDBListT<IMVDBUnknown>, IMVDBUnknown> Base;
    using Base::Load;

    // A keyed list's query takes a third key beside schema and name (LoadKeyed).
    CODBCTextCursorList(CODBCDatabaseSession* session, int queryKind, const char* typeName,
                        bool keyed = false);

    int Load(const char* schema, const char* object) override;
    int Load(const char* catalog, const char* schema, const char* object, bool withBody) override;
    // The query of the list's kind by schema and name, and by the third key of a keyed list.
    std::string& GetQuery(std::string& query) override;
    std::string GetListKeyText() const override { return m_strKey; }
    std::string& GetTypeName(std::string& name) override
    {
        name = m_strTypeName;
        return name;
    }
    // Nothing is bound: the columns of the list's set are read after each fetch.
    int BindColumns() override { return 0; }
    int PreFetch() override;
    SQLRETURN Fetch() override;
    // Records and replays the row; 100 at the end of the rows, else the derived row check.
    int PostFetch() override;
    int CreateItem(IMVDBUnknown** item) override;
    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;

    // The text of a result column (1-based) of the current row; empty when not read.
    std::string Column(int column) const;
    int ColumnInt(int column) const;

protected:
    ~CODBCTextCursorList() override = default;
    DbmsDescriptor Product() const { return m_pDatabaseSession->GetDbmsVersion().primary; }
    // The result columns read for the product (1-based, ascending).
    virtual std::vector<int> ColumnsRead() const = 0;
    // 0 a row, 100 the end of the rows, judged on the current row.
    virtual int RowResult() = 0;
    // Loads the rows of one object told apart by a third key (a specific name, a table).
    int LoadKeyed(const char* schema, const char* object, const char* key);

    int m_nQueryKind;
    std::string m_strTypeName;
    bool m_bKeyed;
    std::string m_strKey;
    std::vector<std::string> m_values; // by result column, index 0 unused
};
