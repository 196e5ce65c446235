// Views as complete CREATE VIEW texts with their column lists and comments.
#include "CODBCViewList.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "CODBCColumnLists.h"
#include "CODBCTablePartReaders.h"
#include "CODBCViewColumnsList.h"
#include "CodeObjectTexts.h"
#include "DbmsCatalog.h"

using namespace CodeText;

namespace
{

std::string DoubleApostrophes(const std::string& text)
{
    std::string result;
    for (const char c : text)
    {
        result += c;
        if (c == '\'')
            result += c;
    }
    return result;
}

bool IsBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool WordAt(const std::string& text, size_t at, const char* word)
{
    const size_t length = std::strlen(word);
    return at + length <= text.size() && strncasecmp(text.c_str() + at, word, length) == 0;
}

// Whether an Access query text holds the words AS PARAMETERS followed by a blank.
bool DeclaresParameters(const std::string& text)
{
    for (size_t at = 0; at + 2 <= text.size(); ++at)
    {
        if ((at > 0 && IsWordChar(text[at - 1])) || !WordAt(text, at, "AS"))
            continue;
        size_t next = at + 2;
        while (next < text.size() && IsBlankChar(text[next]))
            ++next;
        if (next > at + 2 && WordAt(text, next, "PARAMETERS") && next + 10 < text.size() &&
            IsBlankChar(text[next + 10]))
            return true;
    }
    return false;
}

} // namespace

CODBCAdditionalDatabaseQuery* CreateViewCommentsQuery(int32_t dbmsType, CODBCDatabaseSession* session)
{
    if (dbmsType == MVDB_DB_DB2 || dbmsType == MVDB_DB_HIRDB || dbmsType == MVDB_DB_SAP_HANA)
        return new CODBCViewCommentsList(session);
    if (dbmsType == MVDB_DB_MSSQL)
        return new CODBCCommentQueryMSSQL(session);
    return nullptr;
}

CODBCViewList::CODBCViewList(CODBCDatabaseSession* session) : CODBCCodeObjectListT(session)
{
    m_colRefreshMethod.column = 0;
    m_colRefreshMode.column = 0;
}

int CODBCViewList::BindColumns()
{
    MV_PROFILE_SCOPE("CODBCViewList::BindColumns");
    return GuardedBind(
        [this]
        {
            const DbmsDescriptor d = Product();
            if (d.DbmsType == MVDB_DB_ACCESS)
            {
                if (m_strObject != "%" && m_bLoadBody)
                    return 0;
                // The catalog function's names were read whole when the cursor opened.
                if (m_bAccessCatalog)
                    return 0;
                return BindAccessNames(1);
            }
            if (d.DbmsType == MVDB_DB_ORA && m_bLoadBody)
            {
                m_colRefreshMethod.column = static_cast<uint16_t>(m_nLineCol + 1);
                m_colRefreshMode.column = static_cast<uint16_t>(m_nLineCol + 2);
            }
            const int result = Base::BindColumns();
            if (result < 0)
                return result;
            if (d.DbmsType == MVDB_DB_ORA && m_bLoadBody)
            {
                BindText(m_colRefreshMethod.column, m_colRefreshMethod.value, 128,
                         &m_colRefreshMethod.indicator);
                BindText(m_colRefreshMode.column, m_colRefreshMode.value, 128, &m_colRefreshMode.indicator);
            }
            return result;
        });
}

int CODBCViewList::CreateCDaoLibrary()
{
    MV_PROFILE_SCOPE("CODBCViewList::CreateCDaoLibrary");
    return CreateDaoLibrary(m_pDaoLibrary, m_strDaoError);
}

int CODBCViewList::OpenCursor()
{
    MV_PROFILE_SCOPE("CODBCViewList::OpenCursor");
    ResetAccessRead();
    // The query set lists the names; the MDB Tools driver's SQLTables ignores name patterns, so
    // every listing without bodies goes through the query set there.
    if (!IsAccess() || (!m_bLoadBody && (m_strObject == "%" || IsMdbToolsDriver(GetSession()))))
        return Base::OpenCursor();
    // A named view with its body is read from the library in Fetch.
    if (AccessQueryRow())
        return 0;
    // The catalog function's names are read whole before any text is: the library reads the same
    // file, and the MDB Tools driver's cursor does not survive that.
    m_pItems->Clear();
    const std::string pattern = MVDBEscapeCatalogPattern(GetSession(), m_strObject);
    char type[] = "VIEW";
    if (Api()->SQLTables(m_hStatement, nullptr, 0, nullptr, 0,
                         reinterpret_cast<SQLCHAR*>(const_cast<char*>(pattern.c_str())), SQL_NTS,
                         reinterpret_cast<SQLCHAR*>(type), SQL_NTS) < 0)
    {
        OnSQLError("Open cursor failed.");
        return -1;
    }
    return ReadAccessNamesWhole(3, 4, "VIEW");
}

SQLRETURN CODBCViewList::Fetch()
{
    MV_PROFILE_SCOPE("CODBCViewList::Fetch");
    if (!IsAccess())
        return CODBCCodeObjectListT::Fetch();
    if (AccessQueryRow())
        return FetchAccessQuery();
    if (!m_bAccessCatalog || Replaying())
        return CODBCCodeObjectListT::Fetch();
    return FetchAccessListed();
}

int CODBCViewList::get_ViewColumns(IMVDBListT<IMVDBUnknown>** list)
{
    MV_PROFILE_SCOPE("CODBCViewList::get_ViewColumns");
    return HandOutRowList<CODBCViewColumnsList>(GetSession(), GetListKey(), m_strRowSchema, m_strRowName,
                                                list);
}

// One statement per comment row of the view; apostrophes doubled.
std::string CODBCViewList::ViewComments(const std::string& schema, const std::string& name)
{
    const int32_t dbms = Product().DbmsType;
    std::string text;
    try
    {
        IMVDBPtr<CODBCAdditionalDatabaseQuery> query(CreateViewCommentsQuery(dbms, GetSession()));
        if (!query)
            return text;
        query->SetRecordSection(GetListKey());
        const int loaded = query->Load(schema.c_str(), name.c_str());
        if (loaded < 0 || loaded == 300)
            return text;
        const std::string view = QualifiedName(schema, name, 2);
        for (;;)
        {
            IMVDBPtr<IMVDBUnknown> row;
            const int result = query->get_Next(row.GetAddressOf());
            if (result < 0 || result == 100)
                break;
            const std::string column = query->GetColumnText(0);
            const std::string comment = DoubleApostrophes(query->GetColumnText(1));
            if (dbms == MVDB_DB_MSSQL)
            {
                text += "\nEXECUTE sp_addextendedproperty  'MS_Description', '" + comment + "', 'user', " +
                        Normalize(schema, 33) + ", 'view', " + Normalize(name, 2);
                if (!column.empty())
                    text += ", 'column', " + Normalize(column, 17);
            }
            else if (!column.empty())
                text +=
                    "COMMENT ON COLUMN " + view + "." + Normalize(column, 17) + " IS '" + comment + "';\n";
            else
                text += "COMMENT ON TABLE " + view + " IS '" + comment + "';\n";
        }
    }
    catch (const std::exception& error)
    {
        LogPrintF("\nWARNING: The comments of view %s.%s could not be read: %s\n", schema.c_str(),
                  name.c_str(), error.what());
    }
    catch (...)
    {
        LogPrintF("\nWARNING: The comments of view %s.%s could not be read.\n", schema.c_str(), name.c_str());
    }
    return text;
}

int CODBCViewList::PostFetch()
{
    MV_PROFILE_SCOPE("CODBCViewList::PostFetch");
    const int32_t dbms = Product().DbmsType;
    // Every view gets its comments when it is handed over, not only the last of a load.
    if (m_bLoadBody &&
        (dbms == MVDB_DB_DB2 || dbms == MVDB_DB_SAP_HANA || dbms == MVDB_DB_HIRDB || dbms == MVDB_DB_MSSQL) &&
        HandsOver(m_bNoData, m_szSchema, sizeof(m_szSchema), m_szName, sizeof(m_szName), m_strPrevSchema,
                  m_strPrevName))
    {
        const std::string comments = ViewComments(m_strPrevSchema, m_strPrevName);
        if (!comments.empty())
            m_strBody += (dbms == MVDB_DB_MSSQL ? "" : ";\n") + comments;
    }
    return Base::PostFetch();
}

int CODBCViewList::CreateItem(IMVDBObjectInfo** out)
{
    MV_PROFILE_SCOPE("CODBCViewList::CreateItem");
    const int32_t dbms = Product().DbmsType;
    if ((dbms == MVDB_DB_ORA || dbms == MVDB_DB_PROGRESS || dbms == MVDB_DB_ADABAS) && m_bLoadBody &&
        !m_bEncrypted && !m_colBody.text.empty())
        m_colBody.text += "\n;";
    // An Access parameter query declares its parameters before its SELECT: no target's view takes
    // that, so it is written as not converted and the import goes on past it.
    const bool parameterQuery = IsAccess() && DeclaresParameters(m_colBody.text);
    const int result = Base::CreateItem(out);
    if (result == 0 && parameterQuery && out != nullptr && *out != nullptr)
    {
        const std::string reason = "parameter query";
        ::SetParam(*out, "NotConvertible", &reason);
    }
    // Without its column list the view would be written wrong: it is named and not converted.
    if (result == 0 && !m_columnsError.empty() && out != nullptr && *out != nullptr)
        ::SetParam(*out, "NotConvertible", &m_columnsError);
    m_columnsError.clear();
    return result;
}

void CODBCViewList::AddNextBodyLine()
{
    MV_PROFILE_SCOPE("CODBCViewList::AddNextBodyLine");
    Base::AddNextBodyLine();
}

void CODBCViewList::SetFirstBodyLine()
{
    MV_PROFILE_SCOPE("CODBCViewList::SetFirstBodyLine");
    const DbmsDescriptor d = Product();
    if (m_strRowName.empty())
    {
        Base::SetFirstBodyLine();
        return;
    }
    const std::string row = m_colBody.text;
    if (d.DbmsType == MVDB_DB_ORA || d.DbmsType == MVDB_DB_INTERBASE || d.DbmsType == MVDB_DB_FIREBIRD ||
        d.DbmsType == MVDB_DB_PROGRESS || d.DbmsType == MVDB_DB_ADABAS || IsDb2ForIProduct(d))
    {
        std::string columns;
        try
        {
            IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
            const int result = get_ViewColumns(list.GetAddressOf());
            if (result < 0)
                m_columnsError = "its columns could not be read (" + std::to_string(result) + ")";
            else if (result != 300 && list)
            {
                for (;;)
                {
                    IMVDBPtr<IMVDBUnknown> item;
                    const int next = list->get_Next(item.GetAddressOf());
                    if (next < 0)
                        m_columnsError = "its columns could not be read (" + std::to_string(next) + ")";
                    if (next < 0 || next == 100)
                        break;
                    IMVDBPtr<IMVDBViewColumnInfo> column;
                    if (!item ||
                        item->QueryInterface(IMVDBViewColumnInfo::GetIDI(), column.GetVoidAddressOf()) != 0)
                        continue;
                    const std::string name = ReadInfoText(column.Get(), &IMVDBViewColumnInfo::get_ColumnName);
                    columns += (columns.empty() ? "" : ",") + Normalize(name, 17);
                }
            }
        }
        catch (const std::exception& error)
        {
            m_columnsError = std::string("its columns could not be read: ") + error.what();
        }
        catch (...)
        {
            m_columnsError = "its columns could not be read";
        }
        if (!m_columnsError.empty())
            LogPrintF("\nWARNING: The columns of view %s.%s could not be read: it is not converted.\n",
                      m_strRowSchema.c_str(), m_strRowName.c_str());
        if (!columns.empty())
            columns = "(" + columns + ")";
        const bool materialized = m_colRefreshMethod.indicator != SQL_NULL_DATA;
        const std::string mark = materialized ? "MATERIALIZED " : "";
        const std::string refresh = materialized ? "\nREFRESH " + m_colRefreshMethod.ValueText() + " ON " +
                                                       m_colRefreshMode.ValueText()
                                                 : "";
        m_colBody.text = "CREATE " + mark + "VIEW " + QualifiedName(m_strRowSchema, m_strRowName, 2) +
                         columns + refresh + " AS\n";
        Base::SetFirstBodyLine();
        m_colBody.text = row;
        AddNextBodyLine();
        return;
    }
    // A materialized view's row holds its whole statement and its indexes.
    if (IsPostgresFamilyDbms(d.DbmsType) && row.compare(0, 25, "CREATE MATERIALIZED VIEW ") == 0)
    {
        Base::SetFirstBodyLine();
        return;
    }
    if (IsPostgresFamilyDbms(d.DbmsType))
    {
        m_colBody.text = "CREATE OR REPLACE VIEW " + QualifiedName(m_strRowSchema, m_strRowName, 2) + " AS\n";
        Base::SetFirstBodyLine();
        m_colBody.text = row;
        AddNextBodyLine();
        return;
    }
    if (d.DbmsType == MVDB_DB_MySQL && static_cast<uint32_t>(d.MajorVersion) >= 5u)
    {
        // The definition starts after the " AS " that follows the view's own name; what the query
        // puts between CREATE and VIEW (SQL SECURITY) stays in the head.
        const std::string database = GetSession()->GetQueryDatabaseName();
        // The query's note of what the view loses (its definer) goes before the statement.
        std::string note;
        std::string statement = row;
        if (statement.compare(0, 2, "/*") == 0 && statement.find("*/\n") != std::string::npos)
        {
            const size_t end = statement.find("*/\n") + 3;
            note = statement.substr(0, end);
            statement.erase(0, end);
        }
        std::string characteristics;
        const size_t view =
            statement.compare(0, 7, "CREATE ") == 0 ? statement.find("VIEW ") : std::string::npos;
        if (view != std::string::npos && view > 7)
            characteristics = statement.substr(7, view - 7);
        const std::string ownHead = "CREATE " + characteristics + "VIEW " +
                                    (database.empty() ? "" : database + ".") + m_strRowName + " AS ";
        size_t start = std::string::npos;
        if (statement.compare(0, ownHead.size(), ownHead) == 0)
            start = ownHead.size();
        else
        {
            const size_t named = statement.find(m_strRowName + " AS ");
            const size_t at =
                named != std::string::npos ? named + m_strRowName.size() : statement.find(" AS ");
            if (at != std::string::npos)
                start = at + 4;
        }
        const std::string definition = start != std::string::npos ? statement.substr(start) : statement;
        // The view is named as the tables are, without the source database: the target's
        // schema is the script's to choose. Its name is in backquotes, as SHOW CREATE VIEW and the
        // routine and trigger lists write theirs, so that a target keeps its case as from a script.
        m_colBody.text =
            note + "CREATE " + characteristics + "VIEW " + DelimitIdentifier(m_strRowName, "`", "`") + " AS ";
        Base::SetFirstBodyLine();
        m_colBody.text = definition;
        AddNextBodyLine();
        return;
    }
    Base::SetFirstBodyLine();
}
