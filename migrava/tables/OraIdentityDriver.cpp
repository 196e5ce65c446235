// The driver's side of Oracle identity columns: the current table's identity column, the source
// sequence a PostgreSQL serial column draws from, and the kept "_id.sql" script.
#include <strings.h>

#include <cerrno>
#include <cstdio>

#include "CODBCManager.h"
#include "DatabaseApi.h"
#include "IMVDBDatabaseSession.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "Migrava.h"
#include "ObjectNames.h"
#include "OraIdentity.h"

namespace
{

// Turns a table's identity column into an Oracle sequence and trigger. CreateOraIdentityColumn
// runs first: it takes the column from the ODBC reader, or for DB2 from the catalog, resolves the
// target names, fills an OraIdentitySettings and keeps the built script in the driver.
// WriteOraIdentityColumn then saves that kept text in the output folder. From PostgreSQL to
// Oracle, the source's own sequence is looked up as well, and the trigger text goes to a queue
// that WriteIdentityTriggers turns into output objects.
constexpr int kDb2 = 0, kOracle = 1, kPostgres = 7;

std::string Session(IMVDBDatabaseSession* session, const char* name)
{
    std::string value;
    if (session != nullptr)
        GetParam<IMVDBDatabaseSession, std::string>(session, name, &value);
    return value;
}

// Gives the first of text, long and double that can be read, as decimal text. The double comes
// last because it can round large numbers. A null column or an unset option gives an empty text,
// which means not set.
std::string Option(IMVDBColumnInfo* column, const char* name)
{
    std::string value;
    if (column == nullptr)
        return value;
    if (::GetOption<std::string>(column, name, &value))
        return value;
    long number = 0;
    if (::GetOption<long>(column, name, &number))
        return std::to_string(number);
    double real = 0;
    if (::GetOption<double>(column, name, &real))
    {
        char text[64];
        // The format leaves out exponent and fraction, since the text is used as a whole number:
        // 1e20 becomes 100000000000000000000.
        std::snprintf(text, sizeof text, "%.0f", real);
        return text;
    }
    return value;
}

// An E'' literal of PostgreSQL: apostrophes and backslashes doubled.
std::string PgLiteral(const std::string& text)
{
    std::string out = "E'";
    for (char c : text)
    {
        if (c == '\'' || c == '\\')
            out += c;
        out += c;
    }
    return out + "'";
}

std::string Unquoted(const std::string& name)
{
    std::string out;
    for (char c : name)
        if (c != '"')
            out += c;
    return out;
}

std::string ObjectText(IMVDBObjectInfo* object, int (IMVDBObjectInfo::*get)(char*, unsigned, unsigned*))
{
    char buffer[1024] = {};
    unsigned length = 0;
    if (object == nullptr || (object->*get)(buffer, sizeof buffer, &length) != 0)
        return std::string();
    return buffer;
}

} // namespace

// The catalog tells which sequence a nextval default of the table names, then the run's own
// sequence objects are searched for it. The result is that object's target name, or empty when
// either step finds nothing. A match is also flagged on the object, so the call is more than a
// lookup.
std::string Migrava::CreateOraSequenceName(const std::string& schema, const std::string& table)
{
    LogTrace("\nEntered CreateOraSequenceName\n");
    std::string found;
    IMVDBDatabaseSession* session = m_session.Get();
    CDatabaseApi* api = session != nullptr ? session->GetApi() : nullptr;
    SQLHSTMT statement = nullptr;
    if (api == nullptr || api->SQLAllocStmt(session->GetConnectionHandle(), &statement) != SQL_SUCCESS)
        return found;
    LogTrace("\nSQLAllocStmt");
    // The table's own schema and exact name, as literals.
    std::string query =
        "select TABLE_NAME, COLUMN_NAME, COLUMN_DEFAULT from information_schema.columns where "
        "COLUMN_DEFAULT is not null and COLUMN_DEFAULT LIKE 'nextval(%' and TABLE_NAME = " +
        PgLiteral(table);
    if (!schema.empty())
        query += " and TABLE_SCHEMA = " + PgLiteral(schema);
    query += " ORDER BY ORDINAL_POSITION";
    LogTraceF("\nQuery: %s", query.c_str());
    char columns[3][1024] = {};
    SQLLEN indicators[3] = {};
    SQLRETURN rc = api->SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(query.c_str())),
                                      static_cast<SQLINTEGER>(query.size()));
    LogTrace("\nSQLExecDirect");
    // The loop condition also carries the result of the execution: after a failed query nothing is
    // bound or fetched, and control falls through to the release of the statement.
    for (SQLUSMALLINT i = 0; (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) && i < 3; ++i)
        rc = api->SQLBindCol(statement, i + 1, SQL_C_CHAR, columns[i], sizeof columns[i], &indicators[i]);
    LogTrace("\nSQLBindCol");
    std::string sequenceSchema, sequence;
    while (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
    {
        LogTrace("\nFetch");
        rc = api->SQLFetch(statement);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        std::string s, n;
        if (indicators[2] != SQL_NULL_DATA && SequenceOfDefault(columns[2], s, n))
        {
            // Each matching row overwrites the one before, so defaults on columns 1 and 3 leave
            // the sequence of column 3. A default without a schema is taken to mean the table's
            // own: nextval('s1'::regclass) on a table in schema app gives app and s1.
            sequenceSchema = s.empty() ? schema : s;
            sequence = n;
        }
    }
    api->SQLFreeStmt(statement, SQL_DROP);
    LogTrace("\nSQLFreeStmt");
    if (sequence.empty())
        return found;
    // The run's sequence of exactly that schema and name is created first.
    MVDBObjectInfoList sequences;
    if (IMVDBListT<IMVDBObjectInfo>* list = GetObjectList(5))
        CreateFlatObjectList(sequences, list);
    for (const IMVDBPtr<IMVDBObjectInfo>& object : sequences)
    {
        LogTrace("\nm_spObjectList");
        const std::string name = ObjectText(object.Get(), &IMVDBObjectInfo::get_Name);
        const std::string owner = ObjectText(object.Get(), &IMVDBObjectInfo::get_Schema);
        // A schema missing on either side counts as a match; only different names, or two known
        // and different schemas, rule the object out.
        if (name != sequence || (!owner.empty() && !sequenceSchema.empty() && owner != sequenceSchema))
            continue;
        // A flag: the run-wide script's sections read it as one.
        const bool on = true;
        ::SetParam<IMVDBObjectInfo, bool>(object.Get(), "IsInitImportObject", &on);
        // If translation yields nothing, the source name is used, so a match never returns an
        // empty text.
        found = TranslateScript(GetTranslatedObjectName(owner.empty() ? name : owner + "." + name, 5));
        if (found.empty())
            found = owner.empty() ? name : owner + "." + name;
        break;
    }
    if (found.empty())
        LogTrace("\nLeave CreateOraSequenceName");
    return found;
}

// Gives the identity column's name from the catalog, or an empty text when no row is accepted. The
// query must return schema, table and column in that order, as the checks on the three buffers
// rely on it. The last accepted row stands.
std::string Migrava::CreateOraIdentityName(const std::string& schema, const std::string& table)
{
    LogTrace("\nEntered CreateOraIdentityName\n");
    std::string found;
    IMVDBDatabaseSession* session = m_session.Get();
    CDatabaseApi* api = session != nullptr ? session->GetApi() : nullptr;
    SQLHSTMT statement = nullptr;
    if (api == nullptr || api->SQLAllocStmt(session->GetConnectionHandle(), &statement) != SQL_SUCCESS)
        return found;
    // The query set quotes the names inside its literals.
    std::string query;
    session->GetQuery(query, 37, schema.c_str(), table.c_str(), false);
    LogTraceF("\nQuery: %s", query.c_str());
    char columns[3][1024] = {};
    SQLLEN indicators[3] = {};
    // An empty query text is turned into an error code, so it skips binding and fetching but still
    // reaches SQLFreeStmt.
    SQLRETURN rc =
        query.empty()
            ? SQL_ERROR
            : api->SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(query.c_str())),
                                 static_cast<SQLINTEGER>(query.size()));
    for (SQLUSMALLINT i = 0; (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) && i < 3; ++i)
        rc = api->SQLBindCol(statement, i + 1, SQL_C_CHAR, columns[i], sizeof columns[i], &indicators[i]);
    while (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
    {
        rc = api->SQLFetch(statement);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        if (indicators[2] == SQL_NULL_DATA)
            continue;
        // A pattern operator may let other tables in: only this table's own rows count.
        if (indicators[0] != SQL_NULL_DATA && indicators[1] != SQL_NULL_DATA &&
            (schema != columns[0] || table != columns[1]))
            continue;
        // In a LIKE pattern an underscore stands for any one character, so a search for A_B can
        // also bring rows of AXB; those have been passed over by now.
        found = columns[2];
    }
    api->SQLFreeStmt(statement, SQL_DROP);
    return found;
}

// Without a script it returns before touching the folder, so no empty file is made. A file that
// cannot be opened is logged and gives false too.
bool Migrava::WriteOraIdentityColumn()
{
    if (m_oraIdentityScript.empty())
        return false;
    const std::string path = PathManager::JoinPath(m_outputFolder, m_currentOutputFileName + "_id.sql");
    // Line ends for system 1 are set by hand below, and binary mode keeps the C library from
    // changing them again.
    FILE* file = std::fopen(path.c_str(), m_importSystem == 1 ? "wb" : "w");
    if (file == nullptr)
    {
        LogCompilerMessage(3, "", 0, 0, "%s",
                           m_systemError.GetErrorMessage("Creating script for trigger for SQLPlus", errno));
        return false;
    }
    std::string text = m_oraIdentityScript;
    // The insert moves the newline to at + 1, so the search goes on at at + 2; an earlier start
    // would find it again. In "a\nb\n" the newline at 1 gets its carriage return, and the next is
    // found at 4.
    if (m_importSystem == 1)
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.insert(at, "\r");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return true;
}

void Migrava::AddIdentityTrigger(const std::string& schema, const std::string& name, const std::string& text)
{
    m_identityTriggers.push_back({schema, name, text});
}

void Migrava::WriteIdentityTriggers()
{
    // The queue is emptied before the work starts, so a second call writes no trigger twice.
    const std::vector<IdentityTrigger> triggers = std::move(m_identityTriggers);
    m_identityTriggers.clear();
    for (const IdentityTrigger& trigger : triggers)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        if (!m_targetDatabase || m_targetDatabase->create_new_object(object.GetAddressOf(), 8) != 0 ||
            !object)
            continue;
        object->set_Schema(trigger.schema.c_str());
        object->set_Name(trigger.name.c_str());
        const std::string kind = MVDBIdentifierTypeToString(8);
        ::SetParam<IMVDBObjectInfo, std::string>(object.Get(), "XMLName", &kind);
        ::SetParam<IMVDBObjectInfo, std::string>(object.Get(), "TargetScript", &trigger.text);
        const bool converted = false;
        ::SetParam<IMVDBObjectInfo, bool>(object.Get(), "Dirty", &converted);
        const std::string full = trigger.schema.empty() ? trigger.name : trigger.schema + "." + trigger.name;
        LogPrint(("\nCreating trigger (" + full + ")...").c_str());
        // The status is stored on the object, which joins the output list even after a failed
        // write.
        const int status =
            WriteObject(object.Get(), GetObjectFileName(8, object.Get()), trigger.schema, trigger.name, "");
        ::SetParam<IMVDBObjectInfo, int>(object.Get(), "ConvertStatus", &status);
        if (status == 0)
            LogPrint("Ok");
        m_outputObjects.Add(object.Get());
    }
}

// The order matters: the column name is translated with the resolved table name, so the table
// comes first. The driver's script is cleared at the start, so an early return cannot leave the
// script of the table before to be written for this one.
std::string& CreateOraIdentityColumn(Migrava& d, const std::string&, std::string& out)
{
    out.clear();
    d.OraIdentityScript().clear();
    LogTrace("\nEntered CreateOraIdentityColumn\n");
    CODBCManager* reader = d.get_ODBCManager();
    RSColumnDesc* identity = reader != nullptr ? reader->GetIdentityColumn(true) : nullptr;
    const int source = d.get_SourceDBVersionInfo()->primary.DbmsType;
    // A DB2 table whose reader describes no identity column is looked up in DB2's catalog.
    if (identity == nullptr && source != kDb2)
        return out;
    IMVDBObjectInfo* table = *d.get_CurrentTableInfo();
    std::string db2Column;
    if (identity == nullptr)
    {
        db2Column = d.CreateOraIdentityName(ObjectText(table, &IMVDBObjectInfo::get_Schema),
                                            ObjectText(table, &IMVDBObjectInfo::get_Name));
        if (db2Column.empty())
            return out;
    }
    OraIdentitySettings s;
    // Names are resolved for the target as they are made.
    const auto resolved = [&d](const std::string& text, int kind)
    {
        // The same function names the table here and, through objectName, serves the builder for
        // its own objects. An empty translation falls back to the given text. It holds the driver
        // by reference, so the settings must not outlive this call.
        const std::string name = d.TranslateScript(d.GetTranslatedObjectName(text, kind));
        return name.empty() ? text : name;
    };
    s.tableTarget = resolved(d.GetOutTableName(table, 0, true), 0);
    std::string schema, name;
    SplitName(s.tableTarget, schema, name);
    s.schema = Unquoted(schema);
    s.table = Unquoted(name);
    LogTraceF("\nCreateOraIdentityColumn - %s, %s", s.schema.c_str(), s.table.c_str());
    const std::string columnName = identity != nullptr ? std::string(identity->Name) : db2Column;
    d.GetTranslatedName(s.columnTarget, columnName.c_str(), s.tableTarget.c_str(), 17);
    if (s.columnTarget.empty())
        s.columnTarget = columnName;
    IMVDBColumnInfo* info = identity != nullptr ? identity->ColumnInfo : nullptr;
    // A column found only in the DB2 catalog has no reader description: the options below then
    // come back empty, start and increment become 1 and no maximum is set.
    s.hasIdentityColumn = identity != nullptr;
    s.start = Option(info, "IdentityStart");
    s.maximum = Option(info, "IdentityMax");
    s.increment = Option(info, "IdentityInc");
    // Option overwrote the defaults of the structure, so an unset value has to be put back to 1
    // here.
    if (s.start.empty())
        s.start = "1";
    if (s.increment.empty())
        s.increment = "1";
    IMVDBDatabaseSession* session = d.get_DatabaseSession();
    s.emptySchema = Session(session, "EMPTY_SCHEMA") == "1";
    s.outSchema = Session(session, "OUTSCHEMA");
    s.noCache = strcasecmp(Session(session, "IDENTITY_CACHE").c_str(), "no") == 0;
    s.withoutTrigger = strcasecmp(Session(session, "SEQUENCE_WITHOUT_TRIGGER").c_str(), "yes") == 0;
    if (session != nullptr)
        session->Release();
    s.exitCommand = d.get_SqlplusExitCmd();
    s.delimiter = d.get_StatementDelimiter();
    s.banner = d.GetVersionTimestamps();
    s.versionText = GetProgramBanner();
    s.timeText = d.GetStartTimeText();
    s.targetDatabase = d.GetTargetDisplayName();
    s.sourceId = source;
    s.oracleTarget = d.get_TargetDbms().primary.DbmsType == kOracle;
    s.objectName = resolved;
    if (source == kPostgres)
    {
        std::string sourceSchema, sourceTable;
        // The name is taken before target resolution, as the PostgreSQL catalog knows the table
        // under its source name, stored without quotes.
        SplitName(d.GetOutTableName(table, 0, true), sourceSchema, sourceTable);
        s.existingSequence = d.CreateOraSequenceName(Unquoted(sourceSchema), Unquoted(sourceTable));
    }
    s.triggerObject = source == kPostgres && s.oracleTarget;
    LogTrace("\nCreateOraIdentityName\n");
    const OraIdentityScript script = BuildOraIdentityScript(s);
    // The script is kept as built, while a separate trigger text is translated before it is
    // queued.
    d.OraIdentityScript() = script.script;
    if (s.triggerObject && !script.triggerText.empty())
        d.AddIdentityTrigger(script.triggerSchema, script.triggerName, d.TranslateScript(script.triggerText));
    LogTrace("\nLeft CreateOraIdentityColumn\n");
    return out;
}
