// The ODBC environment handle.
#include "ODBCEnv.h"

namespace
{
bool Succeeded(SQLRETURN r)
{
    return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO;
}
} // namespace

CODBCBase::~CODBCBase()
{
    if (m_handle != SQL_NULL_HANDLE)
        SQLFreeHandle(m_handleType, m_handle);
}

// Overwrites m_handle, so a handle already held must go through Free first.
bool CODBCBase::Allocate(SQLHANDLE parent)
{
    return Succeeded(SQLAllocHandle(m_handleType, parent, &m_handle));
}

bool CODBCBase::Free()
{
    const SQLRETURN r = SQLFreeHandle(m_handleType, m_handle);
    // Cleared so that the destructor does not free the same handle again.
    m_handle = SQL_NULL_HANDLE;
    return Succeeded(r);
}

SQLRETURN CODBCEnv::SetAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    return SQLSetEnvAttr(m_handle, attribute, value, length);
}

SQLRETURN CODBCEnv::DataSources(SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT nameSize,
                                SQLSMALLINT* nameLength, SQLCHAR* description, SQLSMALLINT descriptionSize,
                                SQLSMALLINT* descriptionLength)
{
    // The raw code goes back because SQL_NO_DATA, the normal end of the list, must be told apart
    // from an error.
    return SQLDataSources(m_handle, direction, name, nameSize, nameLength, description, descriptionSize,
                          descriptionLength);
}
