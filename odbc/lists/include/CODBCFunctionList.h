// Functions as complete DDL texts, their heads built from parameters, language and return type.
#pragma once

#include "CODBCCodeObjectListT.h"

class CODBCFunctionList : public CODBCCodeObjectListT<7, CODBCFunctionInfo>
{
public:
    explicit CODBCFunctionList(CODBCDatabaseSession* session);
    std::string& GetTypeName(std::string& name) override
    {
        name = "FunctionList";
        return name;
    }
    int BindColumns() override;
    int PreFetch() override;
    SQLRETURN Fetch() override;
    int PostFetch() override;
    int CreateItem(IMVDBObjectInfo** out) override;
    int Serialize(ICacheOutputStream* out) override;
    int Serialize(ICacheInputStream* in) override;
    void SetFirstBodyLine() override;
    void AddNextBodyLine() override;
    // Writes the head of the current row's function (DB2 for i, PostgreSQL family).
    virtual int BuildBody();
    int BuildHeader(std::string& text);

protected:
    ~CODBCFunctionList() override = default;

private:
    int BuildPostgresBody();
    int BuildDb2Body();

    CODBCColumnBufferT<128> m_colLanguage;
    CODBCColumnBufferT<128> m_colReturnType;
    std::string m_strLastLanguage;
    std::string m_strLastReturnType;
    // The return type of the current row's function and of the function being handed over.
    std::string m_strRowReturnType;
    std::string m_strItemReturnType;
    // Likewise the language (with the attributes after it).
    std::string m_strRowLanguage;
    std::string m_strItemLanguage;
};
