// The ODBC environment handle through which the wizard lists data sources.
#pragma once

#include <sql.h>
#include <sqlext.h>

class CODBCBase
{
public:
    explicit CODBCBase(SQLSMALLINT handleType) : m_handleType(handleType) {}
    virtual ~CODBCBase();
    CODBCBase(const CODBCBase&) = delete;
    CODBCBase& operator=(const CODBCBase&) = delete;

    // SQLAllocHandle under the parent; true on success (with information).
    virtual bool Allocate(SQLHANDLE parent);
    // SQLFreeHandle; the handle is cleared whatever the result.
    virtual bool Free();
    SQLHANDLE Handle() const { return m_handle; }

protected:
    SQLHANDLE m_handle = SQL_NULL_HANDLE;
    SQLSMALLINT m_handleType;
};

class CODBCEnv : public CODBCBase
{
public:
    CODBCEnv() : CODBCBase(SQL_HANDLE_ENV) {}
    virtual SQLRETURN SetAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
    SQLRETURN DataSources(SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT nameSize,
                          SQLSMALLINT* nameLength, SQLCHAR* description, SQLSMALLINT descriptionSize,
                          SQLSMALLINT* descriptionLength);
};
