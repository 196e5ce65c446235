// Triggers as complete DDL texts, their heads built from events, update columns and clauses.
#pragma once

#include "CODBCCodeObjectListT.h"

class CODBCTriggerList : public CODBCCodeObjectListT<8, CODBCTriggerInfo>
{
public:
    explicit CODBCTriggerList(CODBCDatabaseSession* session);
    std::string& GetTypeName(std::string& name) override
    {
        name = "TriggerList";
        return name;
    }
    int BindColumns() override;
    int PreFetch() override;
    int PostFetch() override;
    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;
    void SetFirstBodyLine() override;
    void AddNextBodyLine() override;
    virtual int get_TriggerParams(IMVDBListT<IMVDBUnknown>** list);
    // DB2 for i: the update columns of the current trigger joined by ", ".
    int GetUpdateColumns(std::string& text);

protected:
    ~CODBCTriggerList() override = default;

private:
    void TraceOldAs400(const char* where);

    SQLINTEGER m_nDataLength = 0;
    SQLLEN m_nDataLengthInd = SQL_NULL_DATA;
    uint16_t m_nDataLengthCol = MVDB_COLUMN_UNBOUND;
    CODBCColumnBufferT<2048> m_colDescription;
    CODBCColumnBufferT<2048> m_colWhenClause;
    // Length of the head of the trigger being collected.
    size_t m_nRowHeadLength = 0;
};
