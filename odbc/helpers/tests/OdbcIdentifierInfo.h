// Identifier facts of an open test connection, for the identifier helpers' server tests.
#pragma once

#include <string>

#include "IMVDBIdentifierInfo.h"
#include "TestConnection.h"

// The identifier facts of an open test connection, as its driver gives them.
class COdbcIdentifierInfo : public MVDBOptionSetT<IMVDBIdentifierInfo>
{
public:
    COdbcIdentifierInfo(SQLHDBC dbc, int dbmsType)
        : m_version(dbmsType, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1), m_dbc(dbc)
    {
        AddRef(); // lives on the stack
    }

    int get_DbmsVersion(DB_VERSION_INFO* info) override
    {
        *info = m_version;
        return 0;
    }
    int get_IdentifierCase(int* identifierCase) override
    {
        return CaseInfo(SQL_IDENTIFIER_CASE, identifierCase);
    }
    int get_QuotedIdentifierCase(int* identifierCase) override
    {
        return CaseInfo(SQL_QUOTED_IDENTIFIER_CASE, identifierCase);
    }
    int get_IdentifierQuoteText(std::string& quote) override
    {
        char text[16] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_IDENTIFIER_QUOTE_CHAR, text, sizeof text, &length)))
            return -1;
        quote = text;
        return quote.empty() || quote == " " ? -3 : 0;
    }

private:
    int CaseInfo(SQLUSMALLINT what, int* identifierCase)
    {
        SQLUSMALLINT value = 0;
        if (!SQL_SUCCEEDED(SQLGetInfo(m_dbc, what, &value, sizeof value, nullptr)))
            return -1;
        *identifierCase = value;
        return 0;
    }

    DB_VERSION_INFO m_version;
    SQLHDBC m_dbc;
};
