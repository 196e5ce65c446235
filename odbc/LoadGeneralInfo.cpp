// The driver-information step after a connect: reads what the driver tells about itself and the
// server, identifies product, edition and version, and traces the "Database General Info" block.
#include "CODBCDatabaseSession.h"

#include "DbmsCatalog.h"
#include "DbmsIdentification.h"
#include "IdentifierRules.h"
#include "MVDBMain.h"
#include "ObjectKinds.h"

#include <cctype>
#include <cstring>

namespace
{

// An unknown code gives an empty string, not null, because the callers build std::string values
// from the result.
const char* CaseName(int code)
{
    switch (code)
    {
    case 1:
        return "SQL_IC_UPPER";
    case 2:
        return "SQL_IC_LOWER";
    case 3:
        return "SQL_IC_SENSITIVE";
    case 4:
        return "SQL_IC_MIXED";
    default:
        return "";
    }
}

// ODBC takes statement text through a non-const pointer, hence the cast. The pointer is valid just
// as long as the string lives unchanged, so the string must outlast the call.
SQLCHAR* Sql(const std::string& text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str()));
}

// PDQPRIORITY takes a keyword or a number from 0 to 100; anything else is refused.
bool IsPdqPriority(const std::string& value)
{
    static const char* const words[] = {"HIGH", "LOW", "DEFAULT", "OFF"};
    for (const char* word : words)
    {
        if (strcasecmp(value.c_str(), word) == 0)
            return true;
    }
    // Three characters are enough for "100", and the limit keeps atoi far from overflow.
    if (value.empty() || value.size() > 3)
        return false;
    // Digits alone are let through, so no sign, blank or further SQL can reach the statement that
    // LoadGeneralInfo builds from the value.
    for (const char c : value)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    // At this point the value lies between 0 and 999: "100" passes and "101" is refused.
    return std::atoi(value.c_str()) <= 100;
}

} // namespace

// Runs a statement on the session's connection and reads the first row's first (and second)
// column as text; the statement is always freed. SQL_NO_DATA when no row came back.
SQLRETURN CODBCDatabaseSession::RunQuery(const std::string& sql, std::string* firstColumn,
                                         std::string* secondColumn)
{
    CDatabaseApi* api = GetApi();
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    // No statement exists yet on this path, so there is nothing to free.
    if (api->SQLAllocStmt(m_hdbc, &stmt) < 0)
        return SQL_ERROR;
    // Room for 255 characters and the terminating zero; the driver cuts longer values and reports
    // SQL_SUCCESS_WITH_INFO, which is not negative and so counts as success here.
    char first[256] = {0};
    char second[256] = {0};
    SQLLEN firstLength = 0;
    SQLLEN secondLength = 0;
    SQLRETURN rc = api->SQLExecDirect(stmt, Sql(sql), SQL_NTS);
    if (rc >= 0 && firstColumn != nullptr)
        rc = api->SQLBindCol(stmt, 1, SQL_C_CHAR, first, sizeof first, &firstLength);
    if (rc >= 0 && secondColumn != nullptr)
        rc = api->SQLBindCol(stmt, 2, SQL_C_CHAR, second, sizeof second, &secondLength);
    // Without firstColumn nothing is fetched, and the result is that of the execution, as a SET
    // statement needs. It also means secondColumn is filled only when firstColumn is given.
    if (rc >= 0 && firstColumn != nullptr)
    {
        rc = api->SQLFetch(stmt);
        // SQL_NO_DATA is positive, so it has to be excluded by name. The output strings then keep
        // what the caller put in them, while a NULL column gives an empty string.
        if (rc >= 0 && rc != SQL_NO_DATA)
        {
            *firstColumn = firstLength == SQL_NULL_DATA ? "" : first;
            if (secondColumn != nullptr)
                *secondColumn = secondLength == SQL_NULL_DATA ? "" : second;
        }
    }
    // SQL_DROP closes the cursor, removes the bindings and frees the handle. Failed calls above
    // skip ahead to this line instead of returning, so the statement does not leak.
    api->SQLFreeStmt(stmt, SQL_DROP);
    return rc;
}

// The steps build on each other: the product name gives the type, the type the edition and the way
// to read the version, and these the default lengths and case rules. An item the driver does not
// return is traced and replaced by a default or an empty text, and the method still returns 0. A
// thrown int becomes the result, and any other exception gives -1.
int CODBCDatabaseSession::LoadGeneralInfo()
{
    MV_PROFILE_SCOPE("CODBCDatabaseSession::LoadGeneralInfo");
    try
    {
        CDatabaseApi* api = GetApi();
        // The lines are collected here and traced in one piece at the end, so messages about
        // single items appear before the block. If an exception ends the method early, the block
        // is not traced.
        std::string block = "\nDatabase General Info:\n";
        // Affects just the trace, where it adds a line break before the block; it does not change
        // the result.
        bool failed = false;
        auto line = [&block](const char* label, const std::string& value)
        { block += std::string("\t") + label + "   " + value + "\n"; };
        // Reads one text item into value and adds it to the block. After a failed call the zeroed
        // buffer normally makes value empty, so a text from an earlier connect does not survive.
        auto textItem =
            [&](SQLUSMALLINT type, const char* label, const std::string& message, std::string& value)
        {
            char buffer[256] = {0};
            SQLSMALLINT length = 0;
            // Passing 255 for a zeroed buffer of 256 bytes keeps the last byte zero, whatever the
            // driver writes.
            if (api->SQLGetInfo(m_hdbc, type, buffer, 255, &length) < 0)
            {
                failed = true;
                LogTrace(message.c_str());
            }
            value = buffer;
            line(label, value);
        };

        std::string databaseName;
        std::string serverName;
        textItem(SQL_DATA_SOURCE_NAME, "SQL_DATA_SOURCE_NAME",
                 "\n\tGet SQL_DATA_SOURCE_NAME Not returned by driver.", m_dataSourceName);
        textItem(SQL_DRIVER_NAME, "SQL_DRIVER_NAME",
                 "\n\tGet SQL_DRIVER_NAME Not returned by driver." + GetProfilerCallStack(10), m_driverName);
        textItem(SQL_DRIVER_VER, "SQL_DRIVER_VER", "\n\tGet SQLGetInfo Not returned by driver.",
                 m_driverVersion);
        textItem(SQL_ODBC_VER, "SQL_ODBC_VER", "\n\tGet SQL_ODBC_VER Not returned by driver.\n",
                 m_odbcVersion);
        textItem(SQL_DATABASE_NAME, "SQL_DATABASE_NAME", "\n\tGet SQL_DATABASE_NAME Not returned by driver.",
                 databaseName);
        // The member and the DATABASE_NAME option get the same text, even an empty one. For
        // PostgreSQL the option may be replaced further down.
        m_databaseName = databaseName;
        ::SetOption<std::string>(this, "DATABASE_NAME", &databaseName);
        textItem(SQL_SERVER_NAME, "SQL_SERVER_NAME", "\n\tGet SQL_SERVER_NAME Not returned by driver.",
                 serverName);
        ::SetOption<std::string>(this, "HOST_NAME", &serverName);
        textItem(SQL_DBMS_NAME, "SQL_DBMS_NAME", "\n\tGet SQL_DBMS_NAME Not returned by driver.", m_dbmsName);
        textItem(SQL_TABLE_TERM, "SQL_TABLE_TERM", "\n\tGet SQL_TABLE_TERM Not returned by driver.",
                 m_tableTerm);

        m_driverDescription = GetDSNDescription();
        line("ODBC driver description", m_driverDescription);

        DB_VERSION_INFO identified;
        // A reference into identified: whatever is set through d up to the SetDbmsType call is
        // part of what the session receives.
        DbmsDescriptor& d = identified.primary;
        d.DbmsType = GetDbmsTypeFromName(m_dbmsName, m_driverDescription);
        // The edition rules need some driver text, so the driver's name stands in when the data
        // source has no description.
        const std::string& driverText = m_driverDescription.empty() ? m_driverName : m_driverDescription;
        if (d.DbmsType == MVDB_DB_SYBASE)
            d.SubType = GetSybaseSubType(m_dbmsName, driverText);
        else if (d.DbmsType == MVDB_DB_ENTERPRISEDB)
            d.SubType = GetEdbSubType(m_dbmsName, driverText);

        if (d.DbmsType == MVDB_DB_INFORMIX)
        {
            // The database name is a literal here: its quotes are doubled.
            std::string name;
            // A database named O'Neil goes into the statement as O''Neil; a single quote would end
            // the literal early.
            for (const char c : m_databaseName)
                name += c == '\'' ? std::string("''") : std::string(1, c);
            std::string isAnsi;
            const SQLRETURN rc =
                RunQuery("SELECT is_ansi FROM sysmaster:sysdatabases where name='" + name + "';", &isAnsi);
            // An empty result also gets here, since SQL_NO_DATA is not negative. isAnsi is then
            // empty, atoi gives 0 and the database counts as not ANSI.
            if (rc >= 0)
            {
                const bool ansi = std::atoi(isAnsi.c_str()) != 0;
                ::SetOption<bool>(this, "IsAnsi", &ansi);
                line("IS_ANSI_COMPLIANT", ansi ? "YES" : "NO");
            }
            std::string priority;
            ::GetOption<std::string>(this, "PDQPRIORITY", &priority);
            if (!priority.empty())
            {
                const std::string sql = "SET PDQPRIORITY " + priority;
                LogTraceF("\nExecuting %s...", sql.c_str());
                // The check stands first, so a refused value is never sent to the server. A
                // refusal or a failed SET is traced as "Failed" and the connect goes on.
                const bool ok = IsPdqPriority(priority) && RunQuery(sql, nullptr) == SQL_SUCCESS;
                LogTrace(ok ? "Ok\n" : "Failed\n");
            }
        }

        std::string version;
        const int32_t dbms = d.DbmsType;
        // For these products the version is asked from the server by a query instead of
        // SQL_DBMS_VER. Sybase qualifies with edition 1 alone, so SubType has to be set before
        // this point.
        if (dbms == MVDB_DB_POSTGRESQL || dbms == MVDB_DB_VPOSTGRES || dbms == MVDB_DB_GREENPLUM ||
            dbms == MVDB_DB_ENTERPRISEDB || dbms == MVDB_DB_TERADATA ||
            (dbms == MVDB_DB_SYBASE && d.SubType == 1))
        {
            const char* sql =
                dbms == MVDB_DB_TERADATA
                    ? "SELECT trim(both from InfoData) FROM DBC.DBCInfo where InfoKey='RELEASE';"
                : dbms == MVDB_DB_SYBASE ? "select @@version"
                                         : "select version();";
            // Tests for a negative result, not for SQL_SUCCESS, so a long version text that was
            // cut to the buffer is still used; the number stands near its start.
            if (RunQuery(sql, &version) < 0)
                version.clear();
            if (dbms == MVDB_DB_SYBASE)
                LogTraceF("sybase ase version string: %s\n", version.c_str());
            // The Teradata query already returns the bare release, so there is nothing to cut off.
            if (dbms != MVDB_DB_TERADATA)
                version = CutVersionText(dbms, version);
        }
        else
        {
            char buffer[256] = {0};
            SQLSMALLINT length = 0;
            if (api->SQLGetInfo(m_hdbc, SQL_DBMS_VER, buffer, 255, &length) < 0)
            {
                failed = true;
                LogTrace("\n\tGet SQL_DBMS_VER Not returned by driver.");
            }
            version = buffer;
        }
        line("SQL_DBMS_VER", version);
        // With an empty version the numbers in d keep their initial values and m_dbmsVersionText
        // keeps its old text.
        if (!version.empty())
        {
            ParseVersionText(version, d);
            m_dbmsVersionText = version;
        }

        // The order of the rows matters: the DB2 step below picks the catalog, column, schema and
        // table lengths by the indexes 0, 1, 4 and 5. New rows belong at the end.
        struct LengthItem
        {
            SQLUSMALLINT type;
            int kind;
            const char* label;
            int value;
        } lengths[] = {
            {SQL_MAX_CATALOG_NAME_LEN, 35, "SQL_MAX_CATALOG_NAME_LEN", 0},
            {SQL_MAX_COLUMN_NAME_LEN, 17, "SQL_MAX_COLUMN_NAME_LEN", 0},
            {SQL_MAX_CURSOR_NAME_LEN, 36, "SQL_MAX_CURSOR_NAME_LEN", 0},
            {SQL_MAX_PROCEDURE_NAME_LEN, 6, "SQL_MAX_PROCEDURE_NAME_LEN", 0},
            {SQL_MAX_SCHEMA_NAME_LEN, 33, "SQL_MAX_SCHEMA_NAME_LEN", 0},
            {SQL_MAX_TABLE_NAME_LEN, 0, "SQL_MAX_TABLE_NAME_LEN", 0},
        };
        for (LengthItem& item : lengths)
        {
            // The default for this product and version is loaded first, so it stays in place when
            // the driver does not answer. The variable is 16 bits wide because that is what
            // SQLGetInfo writes for these items.
            SQLUSMALLINT value = static_cast<SQLUSMALLINT>(
                GetMaxIdentifierLength(item.kind, d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion));
            if (api->SQLGetInfo(m_hdbc, item.type, &value, sizeof value, nullptr) < 0)
            {
                failed = true;
                LogTraceF("\n\tGet %s Not returned by driver.", item.label);
            }
            item.value = value;
            line(item.label, std::to_string(value));
        }

        // The DB2 edition can be told only now, as it depends on the major version and on the
        // lengths just read. The default lengths above were therefore asked for with SubType not
        // yet determined.
        if (dbms == MVDB_DB_DB2)
        {
            // An emulated product name takes the place of the one the driver reports, so the
            // edition follows the emulation.
            const std::string product = m_emulatedDbmsName.empty() ? m_dbmsName : m_emulatedDbmsName;
            if (!m_emulatedDbmsName.empty())
                LogTrace("\nDB2 AS400 db has been emulated\n");
            d.SubType = GetDb2SubType(product, d.MajorVersion, d.MinorVersion, lengths[0].value,
                                      lengths[4].value, lengths[5].value, lengths[1].value);
        }
        // Has to come before SetDbmsType and the case defaults, so that both see minor 50 and not
        // 5.
        AdjustSybaseMinorVersion(d);
        // A type the session already has is not replaced, and an unidentified product is not
        // stored. The steps below go on with d in either case.
        if (d.DbmsType != MVDB_DB_UNKNOWN && m_dbmsVersion.primary.DbmsType == MVDB_DB_UNKNOWN)
            SetDbmsType(identified);

        int identifierCase = GetDefaultIdentifierCase(d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion);
        // -1 means that the server gave no answer and the driver is to be asked.
        int sybaseCase = -1;
        if (dbms == MVDB_DB_SYBASE && d.SubType == 1)
        {
            std::string value;
            // The query returns 4 when the description of the sort order says it is
            // case-insensitive, and -1 otherwise. So it can only establish the mixed-case rule;
            // every other outcome leaves sybaseCase at -1.
            if (RunQuery(
                    "select CASE WHEN PATINDEX('%case%insensitive%',description) <> 0 THEN CASE WHEN "
                    "PATINDEX('%accent%insensitive%',description) <> 0 THEN CASE WHEN "
                    "PATINDEX('%case%insensitive%accent%insensitive%',description) <> 0 THEN 4 WHEN "
                    "PATINDEX('%case%and%accent%insensitive%',description) <> 0 THEN 4 ELSE -1 END ELSE 4 "
                    "END "
                    "ELSE -1 END IS_CASE_INSENSITIVE from master.dbo.syscharsets, master.dbo.syscurconfigs "
                    "si, "
                    "master.dbo.syscurconfigs ci where si.config = 123 and ci.config = 131 and id = si.value "
                    "and csid = ci.value",
                    &value) == SQL_SUCCESS &&
                !value.empty())
                sybaseCase = std::atoi(value.c_str());
        }
        if (sybaseCase != -1)
            identifierCase = sybaseCase;
        else
        {
            SQLUSMALLINT value = 0;
            if (api->SQLGetInfo(m_hdbc, SQL_IDENTIFIER_CASE, &value, sizeof value, nullptr) < 0)
            {
                failed = true;
                LogTrace("\n\tGet SQL_IDENTIFIER_CASE Not returned by driver.");
            }
            // Only 1 to 4 are valid case codes. The 0 that remains after a failed call falls
            // outside that range and so leads to the product's default.
            identifierCase =
                value >= 1 && value <= 4
                    ? value
                    : GetDefaultIdentifierCase(d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion);
        }
        line("SQL_IDENTIFIER_CASE", CaseName(identifierCase));
        SetIdentifierCase(identifierCase);

        char quote[256] = {0};
        // Preset for a driver that does not answer: a backtick for MySQL and Ingres, a double
        // quote for the others.
        std::strcpy(quote, dbms == MVDB_DB_MySQL || dbms == MVDB_DB_INGRES ? "`" : "\"");
        if (api->SQLGetInfo(m_hdbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, 255, nullptr) < 0)
        {
            failed = true;
            LogTrace("\n\tGet SQL_IDENTIFIER_QUOTE_CHAR Not returned by driver.");
        }
        m_identifierQuote = quote;
        line("SQL_IDENTIFIER_QUOTE_CHAR", m_identifierQuote);

        SQLUSMALLINT quotedValue = 0;
        int quotedCase =
            GetDefaultQuotedIdentifierCase(d.DbmsType, d.SubType, d.MajorVersion, d.MinorVersion);
        // A value outside 1 to 4 is handled like a failed call, including the 0 set above.
        if (api->SQLGetInfo(m_hdbc, SQL_QUOTED_IDENTIFIER_CASE, &quotedValue, sizeof quotedValue, nullptr) <
                0 ||
            quotedValue < 1 || quotedValue > 4)
        {
            failed = true;
            LogTrace("\n\tGet SQL_QUOTED_IDENTIFIER_CASE Not returned by driver.");
            // If plain identifiers are case-sensitive, quoted ones are taken to be so too;
            // otherwise the product's default for plain identifiers is used.
            quotedCase = identifierCase == 3 ? 3
                                             : GetDefaultIdentifierCase(d.DbmsType, d.SubType, d.MajorVersion,
                                                                        d.MinorVersion);
        }
        else
            quotedCase = quotedValue;
        // Where lower_case_table_names is 0 (the Linux default) MySQL keeps t and T apart as two
        // tables, whatever case rule its driver gives.
        std::string tableNameCase;
        // An empty or failed answer leaves the driver's rules in force. Nothing is changed either
        // when both codes are already 3.
        if (dbms == MVDB_DB_MySQL &&
            RunQuery("SELECT @@lower_case_table_names", &tableNameCase) == SQL_SUCCESS &&
            tableNameCase == "0" && (identifierCase != 3 || quotedCase != 3))
        {
            identifierCase = quotedCase = 3;
            // The plain rule was already handed over above, so it must be set again. The quoted
            // rule follows further down and needs just one call. The block then shows
            // SQL_IDENTIFIER_CASE twice, the second line being the one in force.
            SetIdentifierCase(identifierCase);
            line("SQL_IDENTIFIER_CASE",
                 std::string(CaseName(identifierCase)) + " (lower_case_table_names 0)");
        }
        line("SQL_QUOTED_IDENTIFIER_CASE", CaseName(quotedCase));
        SetQuotedIdentifierCase(quotedCase);

        char catalog[1024] = {0};
        SQLINTEGER catalogLength = 0;
        const SQLRETURN catalogResult =
            api->SQLGetConnectAttr(m_hdbc, SQL_ATTR_CURRENT_CATALOG, catalog, 1023, &catalogLength);
        // The length is checked as well, because a driver may report success without having a
        // current catalog.
        if (catalogResult == SQL_SUCCESS && catalogLength != 0)
        {
            m_catalogName = catalog;
            m_initialCatalog = catalog;
        }
        else if (dbms == MVDB_DB_POSTGRESQL)
        {
            std::string current;
            if (RunQuery("select current_database();", &current) >= 0)
            {
                // An empty answer must not overwrite the database name the driver gave earlier.
                if (!current.empty())
                    ::SetOption<std::string>(this, "DATABASE_NAME", &current);
                line("POSTGRESQL CURRENT CATALOG", current);
            }
        }
        line("SQL_ATTR_CURRENT_CATALOG", catalog);

        BuildDefaultSchema();

        if (dbms == MVDB_DB_ORA)
        {
            std::string value;
            std::string code;
            // The second column is 1 for the four Unicode character sets named in the DECODE and 0
            // for any other.
            if (RunQuery(
                    "select VALUE, DECODE(VALUE,'AL16UTF16',1,'AL32UTF8',1,'UTF8',1,'UTFE',1,0) as "
                    "CHARACTER_SET_CODE from NLS_DATABASE_PARAMETERS where PARAMETER = 'NLS_CHARACTERSET';",
                    &value, &code) >= 0)
            {
                // The number arrives as text and may be padded, so it is trimmed before the
                // comparison: " 1 " gives a = 1 and a length of 1, hence "1". An empty or blank
                // code gives npos and leaves CHARSET alone.
                const size_t a = code.find_first_not_of(' ');
                if (a != std::string::npos && code.substr(a, code.find_last_not_of(' ') - a + 1) == "1")
                {
                    const int charset = -8;
                    ::SetOption<int>(this, "CHARSET", &charset);
                }
            }
            line("NLS_CHARACTERSET", value);
        }

        if (failed)
            LogTrace("\n");
        LogTrace(block.c_str());
        return 0;
    }
    catch (int code)
    {
        return code;
    }
    catch (...)
    {
        // Together with the handler above this keeps exceptions from leaving the method; the
        // caller sees just the code.
        return -1;
    }
}
