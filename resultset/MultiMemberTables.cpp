// Members of AS/400 physical files as tables.
#include "MultiMemberTables.h"

#include <sql.h>
#include <sqlext.h>

#include <vector>

#include "CMVDBUnknownList.h"
#include "DatabaseApi.h"
#include "IMVDBDatabaseSession.h"
#include "IMVDBObjectInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"

namespace
{

std::string Literal(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out;
}

// The buffer starts filled with zeros, so if the second call writes nothing the result is an empty
// string; resize then drops everything from the first zero on. The object must not be null.
std::string Text(IMVDBObjectInfo* object, int (IMVDBObjectInfo::*getter)(char*, unsigned, unsigned*))
{
    unsigned length = 0;
    if ((object->*getter)(nullptr, 0, &length) < 0)
        return std::string();
    std::string text(length + 1, '\0');
    (object->*getter)(&text[0], static_cast<unsigned>(text.size()), &length);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

bool Ok(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

} // namespace

// Looks for aliases (type 'A') that stand for a particular member of the given table; those for
// '*FIRST' and those in the listed system schemas are left out. Each row gives schema and name, in
// the order in which the caller binds them.
std::string FormatMemberQuery(const std::string& name, const std::string& schema)
{
    return "select TABLE_SCHEMA, TABLE_NAME from QSYS2.SYSTABLES \t\t\t\t\t\t  where TABLE_SCHEMA not in "
           "('QSYS2', 'SYSIBM', 'SYSCAT', 'SYSSTAT') \t\t\t\t\t\t  AND TABLE_TYPE IN ('A') \t\t\t\t\t\t  AND "
           "BASE_TABLE_NAME = '" +
           Literal(name) + "' \t\t\t\t\t\t  AND BASE_TABLE_SCHEMA = '" + Literal(schema) +
           "' \t\t\t\t\t\t  AND BASE_TABLE_MEMBER <> '*FIRST'";
}

// The back-end lives in the session's library, whose type information this module cannot see: the
// sanitizer's check of the dynamic type is left out here.
__attribute__((no_sanitize("vptr"))) int ConvertMultiMemberedTable(IMVDBDatabaseSession* session,
                                                                   IMVDBObjectInfo* base)
{
    MV_PROFILE_SCOPE("Migrava::ConvertMultiMemberedTable");
    if (session == nullptr || base == nullptr)
        return -1;
    // A base table with either flag set is left alone. A successful run ends by setting
    // NeedCreateDDL, so a second call for the same table stops here instead of adding its members
    // twice.
    bool needConvert = false, needCreateDdl = false;
    ::GetOption<bool>(base, "NeedConvert", &needConvert);
    ::GetParam<IMVDBObjectInfo, bool>(base, "NeedCreateDDL", &needCreateDdl);
    if (needConvert || needCreateDdl)
        return 0;
    CDatabaseApi* api = session->GetApi();
    if (api == nullptr)
        return -1;
    SQLHSTMT statement = nullptr;
    SQLRETURN rc = api->SQLAllocStmt(session->GetConnectionHandle(), &statement);
    if (!Ok(rc))
        return rc;
    // Every unsuccessful exit after the allocation goes through this, so the statement is not left
    // open.
    auto fail = [&](SQLRETURN code) __attribute__((no_sanitize("vptr")))
    {
        api->SQLFreeStmt(statement, SQL_DROP);
        return static_cast<int>(code);
    };
    std::string query =
        FormatMemberQuery(Text(base, &IMVDBObjectInfo::get_Name), Text(base, &IMVDBObjectInfo::get_Schema));
    rc = api->SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(&query[0]), SQL_NTS);
    if (!Ok(rc))
        return fail(rc);
    char schema[1024] = {0}, name[1024] = {0};
    SQLLEN schemaInd = 0, nameInd = 0;
    if (!Ok(rc = api->SQLBindCol(statement, 1, SQL_C_CHAR, schema, 1023, &schemaInd)) ||
        !Ok(rc = api->SQLBindCol(statement, 2, SQL_C_CHAR, name, 1023, &nameInd)))
        return fail(rc);
    // The tables that depended on the base table before its members were added.
    std::vector<IMVDBObjectInfo*> dependents;
    // The loop over the members makes each of them depend on base, so reading this list later
    // could pick up the members themselves and tie them to one another.
    for (IMVDBObjectInfo* object : *base->get_DependentObjects())
    {
        IMVDBPtr<IMVDBTableInfo> table;
        if (object->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf()) == 0 && table)
            dependents.push_back(object);
    }
    int members = 0;
    while (Ok(rc = api->SQLFetch(statement)))
    {
        IMVDBPtr<IMVDBObjectInfo> member;
        if (session->create_new_object(member.GetAddressOf(), 0) != 0 || !member)
            return fail(-1);
        // A NULL column need not overwrite the bound buffer, which may still hold the previous
        // row's text, so the indicator decides.
        const std::string memberSchema = schemaInd == SQL_NULL_DATA ? std::string() : std::string(schema);
        const std::string memberName = nameInd == SQL_NULL_DATA ? std::string() : std::string(name);
        member->set_Schema(memberSchema.c_str());
        member->set_Name(memberName.c_str());
        const std::string kind = "Table";
        const bool yes = true, no = false;
        ::SetOption<std::string>(member.Get(), "XMLName", &kind);
        ::SetOption<bool>(member.Get(), "NeedConvert", &yes);
        ::SetParam<IMVDBObjectInfo, bool>(member.Get(), "NeedCreateDDL", &no);
        IMVDBPtr<CMVDBUnknownList> list(new CMVDBUnknownList());
        list->Add(member.Get());
        session->AddObjectsToCache(0, "", memberSchema.c_str(), memberName.c_str(), list.Get());
        // The member is placed between base and the tables that relied on it: with base B, member
        // M and dependent D, M now depends on B, and D on M as well.
        member->AddDepend(base, 1);
        for (IMVDBObjectInfo* dependent : dependents)
            dependent->AddDepend(member.Get(), 0);
        ++members;
    }
    // SQL_NO_DATA is the one normal end of the loop. After another code base keeps its flags as
    // they were, though members already handed to the cache are not taken back.
    if (rc != SQL_NO_DATA)
        return fail(rc);
    // With two members, base gets NeedCreateDDL true and NeedConvert false, the reverse of what
    // the members got. With none, both are true for base.
    const bool created = true, convert = members == 0;
    ::SetParam<IMVDBObjectInfo, bool>(base, "NeedCreateDDL", &created);
    ::SetOption<bool>(base, "NeedConvert", &convert);
    rc = api->SQLFreeStmt(statement, SQL_DROP);
    return Ok(rc) ? 0 : rc;
}
