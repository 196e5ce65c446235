// Catalogue data the ODBC description lacks: identity definitions and current maxima, and the
// Oracle select-list correction, spatial value streams and spatial metadata.
#include "CODBCManager.h"

#include <cctype>
#include <cstring>

#include "DatabaseApi.h"
#include "IMVDBDatabaseSession.h"
#include "IMVDBObjectInfo.h"
#include "IdentifierRules.h"
#include "MVEUtils.h"
#include "NormalizeName.h"

namespace
{

// A text literal's content: apostrophes doubled, so a name cannot end the literal early.
std::string Literal(const std::string& text)
{
    return DoubleCharInText(text.c_str(), '\'');
}

// Each "%s" takes the next argument in order, and inserted text is not scanned again, so a name
// holding "%s" stays as it is. Once the arguments run out, a further "%s" is copied unchanged.
std::string Format(const char* format, std::initializer_list<std::string> arguments)
{
    // Positional "%s" substitution without a fixed buffer.
    std::string out;
    auto argument = arguments.begin();
    for (const char* p = format; *p != '\0'; ++p)
    {
        if (p[0] == '%' && p[1] == 's' && argument != arguments.end())
        {
            out += *argument++;
            ++p;
        }
        else
            out += *p;
    }
    return out;
}

// The getter is called twice: with no buffer to learn the length, then with room for the text and
// its final zero. A missing object or a negative result gives an empty string.
std::string TextOf(IMVDBObjectInfo* object, int (IMVDBObjectInfo::*getter)(char*, unsigned, unsigned*))
{
    unsigned length = 0;
    if (object == nullptr || (object->*getter)(nullptr, 0, &length) < 0)
        return std::string();
    std::string buffer(length + 1, '\0');
    if ((object->*getter)(&buffer[0], length + 1, &length) < 0)
        return std::string();
    return buffer.c_str();
}

std::string ColumnNameOf(IMVDBColumnInfo* column)
{
    unsigned length = 0;
    if (column == nullptr || column->get_ColumnName(nullptr, 0, &length) < 0)
        return std::string();
    std::string buffer(length + 1, '\0');
    if (column->get_ColumnName(&buffer[0], length + 1, &length) < 0)
        return std::string();
    return buffer.c_str();
}

void Log(const std::string& text)
{
    if (ILog* log = GetGlobalLog())
        log->WriteLog(text.c_str());
}

// The four identity queries begin with the same columns in the same order, name, start, increment
// and generation flag, because ColumnIdentityBuild binds them by position. This one takes the
// schema first and then the table, and turns a default of 'I' into 'A' and 'J' into 'D'.
const char* const kDb2zIdentity =
    "select sdep.dcolname, seq.start, seq.increment,           case col.default when 'I' then 'A' else 'D' "
    "end "
    "from sysibm.syssequences as seq,        sysibm.syssequencesdep sdep,        sysibm.syscolumns col where "
    "sdep.dcreator='%s' and sdep.dname='%s' and seq.sequenceid=sdep.bsequenceid and col.default in ('I', "
    "'J') "
    "and col.tbcreator=sdep.dcreator and col.tbname=sdep.dname ";
// Here the table name comes before the schema, the reverse of the query above. The two columns
// after the first four are not bound.
const char* const kDb2Identity =
    "select col.colname, seq.start, seq.increment, col.generated , col.tabname, col.tabschema \tfrom "
    "sysibm.syssequences as seq, sysibm.sysdependencies sdep, \tsyscat.columns col \twhere sdep.dtype='T' "
    "and "
    "sdep.btype='Q' and \tsdep.dname = '%s' and sdep.dschema = '%s' and \tseq.seqname=sdep.bname and "
    "seq.seqschema=sdep.bschema and \tcol.tabschema=sdep.dschema and col.tabname=sdep.dname and "
    "col.identity='Y'";
const char* const kDb2v7Identity =
    "select col.colname, int(seq.start), int(seq.increment), col.generated from sysibm.syssequences as seq, "
    "sysibm.sysdependencies sdep, syscat.columns col where sdep.dtype='Q' and sdep.btype='T' and "
    "sdep.bname='%s' "
    "and sdep.bschema='%s' and seq.seqname=sdep.dname and seq.seqschema=sdep.dschema and col.tabschema='%s' "
    "and "
    "col.tabname='%s' and col.identity='Y'";
const char* const kMssqlIdentity =
    "select                col.name as COLUMN_NAME,              IDENT_SEED(USER_NAME(obj.uid)+'.'+obj.name) "
    "as "
    "seed,              IDENT_INCR(USER_NAME(obj.uid)+'.'+obj.name) as incr,              'A' as gen  from   "
    "     "
    "           sysobjects obj,              syscolumns col where              obj.id=col.id              "
    "AND "
    "(col.status&0x80)=0x80             AND USER_NAME(obj.uid)='%s'             AND obj.name='%s' ";

} // namespace

// Overwrites the handle without dropping what it held, so an open statement must be freed before
// its member is passed here. Success with information comes back as plain SQL_SUCCESS, so callers
// need compare with one value.
SQLRETURN CODBCManager::Allocate(SQLHSTMT& handle)
{
    handle = nullptr;
    CDatabaseApi* api = Session ? Session->GetApi() : nullptr;
    if (api == nullptr)
        return SQL_ERROR;
    const SQLRETURN rc = api->SQLAllocStmt(Session->GetConnectionHandle(), &handle);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
    {
        SetErrorMessage(2, Session->GetConnectionHandle());
        handle = nullptr;
        return rc;
    }
    return SQL_SUCCESS;
}

// Needs a handle that Allocate has filled. After a failure the statement is already dropped and
// the handle null, so callers can return at once without cleaning up.
SQLRETURN CODBCManager::Run(SQLHSTMT& handle, const std::string& query)
{
    CDatabaseApi* api = Session->GetApi();
    std::string text = query;
    const SQLRETURN rc = api->SQLExecDirect(handle, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        return SQL_SUCCESS;
    // The diagnostics belong to the statement, so the error is taken before the statement is
    // dropped.
    SetErrorMessage(3, handle);
    api->SQLFreeStmt(handle, SQL_DROP);
    handle = nullptr;
    return rc;
}

std::string CODBCManager::SourceIdentifier(const std::string& name, int /*kind*/)
{
    // A plain name is written as given, so the server folds its case as always; a name given
    // delimited, or holding anything but letters, digits and "_", is delimited with the source's
    // quote, so quotes and blanks in it stay part of the name.
    const std::string bare = UnquoteIdentifier(name);
    // Orders_1 stays plain. The same name in quotes differs from its bare form, and 1st starts
    // with a digit, so both are delimited, as is an empty name.
    bool plain = !bare.empty() && bare == name && !std::isdigit(static_cast<unsigned char>(bare[0]));
    for (const char c : bare)
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (plain)
        return bare;
    std::string quote;
    if (Session)
        Session->GetIdentifierQuoteText(quote);
    // ODBC drivers report a blank when they support no quote character; the standard double quote
    // stands in then, and also when no quote was obtained.
    if (quote.empty() || quote == " ")
        quote = "\"";
    return DelimitIdentifier(bare, quote, quote);
}

// Opens the list of a table's identity columns for ColumnIdentityGet, which fetches straight into
// the record; the record must therefore stay alive and in place until the last fetch. A source
// with no query here gives SQL_NO_DATA before a statement is allocated.
SQLRETURN CODBCManager::ColumnIdentityBuild(const char* tableName, RSIdentityRecord* record)
{
    if (record == nullptr)
        return -1;
    char owner[1024];
    char table[1024];
    SplitTableName(tableName, owner, table);
    const std::string o = Literal(UnquoteIdentifier(owner));
    const std::string t = Literal(UnquoteIdentifier(table));
    const DB_VERSION_INFO source = SourceVersion();
    const int id = source.primary.DbmsType;
    const int major = source.primary.MajorVersion;
    std::string query;
    // The order of the tests matters: type 0 with subtype 1 and version 9 also meets the second
    // test but must take the first query. Type 0 version 7 gets the third query whatever its
    // subtype, and type 10 the second whatever its version.
    if (id == 0 && source.primary.SubType == 1 && major >= 8)
        query = Format(kDb2zIdentity, {o, t});
    else if ((id == 0 && major >= 8) || id == 10)
        query = Format(kDb2Identity, {t, o});
    else if (id == 0 && major == 7)
        query = Format(kDb2v7Identity, {t, o, o, t});
    else if (id == 2)
        query = Format(kMssqlIdentity, {o, t});
    else
        return SQL_NO_DATA;
    // AuxStatement is shared with ColumnIdentityGetCurrMax, so the identity rows must be fetched
    // to their end before a maximum is asked for.
    SQLRETURN rc = Allocate(AuxStatement);
    if (rc != SQL_SUCCESS)
        return rc;
    rc = Run(AuxStatement, query);
    if (rc != SQL_SUCCESS)
        return rc;
    CDatabaseApi* api = Session->GetApi();
    api->SQLBindCol(AuxStatement, 1, SQL_C_CHAR, record->ColumnName, 1023, &record->ColumnNameInd);
    api->SQLBindCol(AuxStatement, 2, SQL_C_CHAR, record->Start, sizeof(record->Start), &record->StartInd);
    api->SQLBindCol(AuxStatement, 3, SQL_C_CHAR, record->Increment, sizeof(record->Increment),
                    &record->IncrementInd);
    return api->SQLBindCol(AuxStatement, 4, SQL_C_CHAR, record->Generated, sizeof(record->Generated),
                           &record->GeneratedInd);
}

// Each successful call puts one row into the record bound by ColumnIdentityBuild. The end of the
// rows or an error drops the statement, and later calls return SQL_NO_DATA until a new build.
SQLRETURN CODBCManager::ColumnIdentityGet()
{
    if (AuxStatement == nullptr)
        return SQL_NO_DATA;
    CDatabaseApi* api = Session->GetApi();
    const SQLRETURN rc = api->SQLFetch(AuxStatement);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        return rc;
    if (rc != SQL_NO_DATA)
        SetErrorMessage(3, AuxStatement);
    api->SQLFreeStmt(AuxStatement, SQL_DROP);
    AuxStatement = nullptr;
    return rc;
}

SQLRETURN CODBCManager::ColumnIdentityGetCurrMax(const char* tableName, IMVDBColumnInfo* column)
{
    if (column == nullptr)
        return -1;
    // The option is set to 0 at once, so it has a defined value even when a step below fails and
    // returns early.
    long maximum = 0;
    ::SetOption<long>(column, "IdentityMax", &maximum);
    char owner[1024];
    char table[1024];
    SplitTableName(tableName, owner, table);
    const std::string name = SourceIdentifier(ColumnNameOf(column), 17);
    std::string from = SourceIdentifier(table, 0);
    if (owner[0] != '\0')
        from = SourceIdentifier(owner, 33) + "." + from;
    const std::string query = "select max(" + name + ") from " + from;

    SQLRETURN rc = Allocate(AuxStatement);
    if (rc != SQL_SUCCESS)
        return rc;
    CDatabaseApi* api = Session->GetApi();
    std::string text = query;
    // Run is not used for the first try because it would report the error and give up. A failure
    // here is retried once on a statement from the session, and just that second failure is
    // reported, through Run.
    rc = api->SQLExecDirect(AuxStatement, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
    {
        api->SQLFreeStmt(AuxStatement, SQL_DROP);
        AuxStatement = Session->AllocateStatement();
        if (AuxStatement == nullptr)
            return SQL_ERROR;
        rc = Run(AuxStatement, query);
        if (rc != SQL_SUCCESS)
            return rc;
    }
    // The maximum is read whole: an identity of a bigint column passes 2^31 easily.
    int64_t value = 0;
    SQLLEN indicator = SQL_NULL_DATA;
    api->SQLBindCol(AuxStatement, 1, SQL_C_SBIGINT, &value, sizeof(value), &indicator);
    rc = api->SQLFetch(AuxStatement);
    // A max() over an empty table still returns one row, holding NULL, so the indicator has to be
    // checked as well as the fetch; the maximum then stays 0.
    if ((rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) && indicator != SQL_NULL_DATA)
        maximum = static_cast<long>(value);
    ::SetOption<long>(column, "IdentityMax", &maximum);
    api->SQLFreeStmt(AuxStatement, SQL_DROP);
    AuxStatement = nullptr;
    return SQL_SUCCESS;
}

// Returns the first column whose catalogue entry says identity; columns without an entry are
// passed over. The pointer leads into Columns, so it must not be kept across a change to that
// vector.
RSColumnDesc* CODBCManager::GetIdentityColumn(bool wanted)
{
    if (!wanted)
        return nullptr;
    for (RSColumnDesc& column : Columns)
    {
        bool identity = false;
        if (column.ColumnInfo != nullptr && ::GetOption<bool>(column.ColumnInfo, "IsIdentity", &identity) &&
            identity)
            return &column;
    }
    return nullptr;
}

// Builds a select list from all_tab_columns in which some types are converted to text or taken
// apart, and notes their source kind in Columns, which must be filled beforehand for that. For
// another source, a version before 9 or no table, selectList is left as it came.
SQLRETURN CODBCManager::FixColumnDescribingKnownBugs(IMVDBObjectInfo* table, std::string& selectList)
{
    GeometryColumns.clear();
    const DB_VERSION_INFO source = SourceVersion();
    if (source.primary.DbmsType != 1 || source.primary.MajorVersion < 9 || table == nullptr)
        return SQL_SUCCESS;
    SQLRETURN rc = Allocate(ResultStatement);
    if (rc != SQL_SUCCESS)
        return rc;
    // Oracle compares these texts case-sensitively, so name and schema must be in the catalogue's
    // case. Ordering by column_id keeps the items in the order of the table's columns.
    const std::string query =
        "select column_name, data_type, column_id from all_tab_columns where table_name='" +
        Literal(TextOf(table, &IMVDBObjectInfo::get_Name)) + "' and owner='" +
        Literal(TextOf(table, &IMVDBObjectInfo::get_Schema)) + "' order by column_id asc";
    rc = Run(ResultStatement, query);
    if (rc != SQL_SUCCESS)
        return rc;
    CDatabaseApi* api = Session->GetApi();
    char name[1024] = {0};
    char type[1024] = {0};
    SQLINTEGER columnId = 0;
    SQLLEN indicators[3] = {0, 0, 0};
    // The bound buffers are local, which is why the statement is dropped before this method
    // returns.
    api->SQLBindCol(ResultStatement, 1, SQL_C_CHAR, name, 1023, &indicators[0]);
    api->SQLBindCol(ResultStatement, 2, SQL_C_CHAR, type, 1023, &indicators[1]);
    api->SQLBindCol(ResultStatement, 3, SQL_C_SLONG, &columnId, 0, &indicators[2]);
    std::vector<std::string> items;
    while ((rc = api->SQLFetch(ResultStatement)) == SQL_SUCCESS)
    {
        // The name as the source's identifier rules write it in a query.
        IMVDBPtr<IMVDBIdentifierInfo> info;
        Session->QueryInterface(IMVDBIdentifierInfo::GetIDI(), info.GetVoidAddressOf());
        const std::string item = CNormalizeName().PrepareSingleObjectNameSource(name, 17, info.Get());
        const std::string dataType = type;
        // column_id counts from 1 and Columns from 0, so id 3 is Columns[2]. An id outside the
        // vector gives no pointer: the item still enters the list, but no kind is recorded.
        RSColumnDesc* column = columnId >= 1 && static_cast<size_t>(columnId) <= Columns.size()
                                   ? &Columns[static_cast<size_t>(columnId - 1)]
                                   : nullptr;
        // The type is searched, not compared, because the catalogue adds precision and zone, as in
        // TIMESTAMP(6) WITH TIME ZONE.
        if (dataType.find("TIMESTAMP") != std::string::npos)
        {
            items.push_back("TO_CHAR(" + item + ", 'YYYY-MM-DD HH24:MI:SS.FF') as " + item);
            if (column != nullptr)
            {
                column->SourceKind = 1;
                std::snprintf(column->SourceTypeText, sizeof(column->SourceTypeText), "%s", type);
            }
        }
        else if (dataType.find("SDO_GEOMETRY") != std::string::npos)
        {
            // One geometry column becomes seven expressions, so the result columns after it move
            // by six. GeometryColumns keeps its zero-based place in the table: id 3 is noted as 2
            // and, with two plain columns before it, fills result columns 3 to 9.
            items.push_back(FormGeometryQuery(item.c_str()));
            GeometryColumns.push_back(columnId - 1);
        }
        else if (dataType.find("INTERVAL") != std::string::npos)
        {
            items.push_back("TO_CHAR(" + item + ") as " + item);
            if (column != nullptr)
            {
                column->SourceKind = 6;
                std::snprintf(column->SourceTypeText, sizeof(column->SourceTypeText), "%s", type);
            }
        }
        else if (dataType.find("XMLTYPE") != std::string::npos)
            items.push_back("TO_CLOB(" + item + ")");
        else
            items.push_back(item);
    }
    selectList.clear();
    for (size_t i = 0; i < items.size(); ++i)
        selectList += (i == 0 ? "" : ", ") + items[i];
    api->SQLFreeStmt(ResultStatement, SQL_DROP);
    ResultStatement = nullptr;
    return rc == SQL_NO_DATA ? SQL_SUCCESS : rc;
}

// The prefix "c." means that the query using this list must give the table the alias c. The last
// two expressions count the entries of the two arrays, that is, how many values this row adds to
// the element and ordinate streams.
std::string CODBCManager::FormGeometryQuery(const char* column)
{
    const std::string g = std::string("c.") + (column != nullptr ? column : "");
    return g + ".sdo_gtype," + g + ".sdo_srid," + g + ".sdo_point.x," + g + ".sdo_point.y," + g +
           ".sdo_point.z,(select count(*) from TABLE(" + g + ".sdo_elem_info)),(select count(*) from TABLE(" +
           g + ".sdo_ordinates))";
}

// Runs a query and binds its first column as a double. Value and indicator are written by later
// fetches, so they must outlive the statement; the callers pass members for that reason. Every
// failure comes back as -1, which is SQL_ERROR.
SQLRETURN CODBCManager::ExecuteGeometryStream(SQLHSTMT& handle, const char* title, const std::string& query,
                                              SQLPOINTER value, SQLLEN* indicator)
{
    Log(std::string(title) + query + "\n");
    SQLRETURN rc = Allocate(handle);
    if (rc != SQL_SUCCESS)
        return -1;
    rc = Run(handle, query);
    if (rc != SQL_SUCCESS)
        return -1;
    rc = Session->GetApi()->SQLBindCol(handle, 1, SQL_C_DOUBLE, value, 0, indicator);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
    {
        SetErrorMessage(3, handle);
        return -1;
    }
    Log("OK\n");
    return SQL_SUCCESS;
}

// The names are written into the query as given, so they must be non-null and already in the form
// the source expects. TABLE() turns each array into one row per entry, across all rows of the
// table.
SQLRETURN CODBCManager::GeometryElemInfoBuild(const char* table, const char* column)
{
    return ExecuteGeometryStream(ElemInfoStatement, "\nGeometryElemInfoBuild>\n",
                                 Format("select e.* from %s c, TABLE(c.%s.sdo_elem_info) e", {table, column}),
                                 &GeomValue, &GeomValueInd);
}

// GeomValue is also the buffer of the ordinates stream, so it is copied out right after the fetch,
// which lets the two streams be read in turn. At the end of the rows it still holds the previous
// value; the caller has to go by the return code.
SQLRETURN CODBCManager::GeometryElemInfoGet(double* value, SQLLEN* indicator)
{
    if (ElemInfoStatement == nullptr)
        return -1;
    const SQLRETURN rc = Session->GetApi()->SQLFetch(ElemInfoStatement);
    if (value != nullptr)
        *value = GeomValue;
    if (indicator != nullptr)
        *indicator = GeomValueInd;
    return rc;
}

SQLRETURN CODBCManager::GeometryOrdinatesBuild(const char* table, const char* column)
{
    return ExecuteGeometryStream(OrdinatesStatement, "\nGeometryOrdinatesBuild>\n",
                                 Format("select e.* from %s c, TABLE(c.%s.sdo_ordinates) e", {table, column}),
                                 &GeomValue, &GeomValueInd);
}

SQLRETURN CODBCManager::GeometryOrdinatesGet(double* value)
{
    if (OrdinatesStatement == nullptr)
        return -1;
    const SQLRETURN rc = Session->GetApi()->SQLFetch(OrdinatesStatement);
    if (value != nullptr)
        *value = GeomValue;
    return rc;
}

// Reduces the table to one number: a single common type is kept, while mixed types or type 4 give
// 0. Rows of types 2 and 3 make c = 2 and so 0; rows all of type 3 give 3.
SQLRETURN CODBCManager::GeometryTypeCheckBuild(const char* table, const char* column)
{
    return ExecuteGeometryStream(
        GeomTypeStatement, "\nGeometryTypeCheckBuild>\n",
        Format("Select case WHEN a.c>1 or a.gtype=4 THEN 0\nELSE  a.gtype\nEND from (select "
               "count(distinct t.%s.GET_GTYPE()) as c, min(t.%s.GET_GTYPE()) as gtype from "
               "%s t) a",
               {column, column, table}),
        &GeomType, &GeomTypeInd);
}

// Reads the single row of the aggregate and drops the statement on success and failure alike, so
// each call needs its own GeometryTypeCheckBuild. The type was bound as a double, hence the cast
// to int.
SQLRETURN CODBCManager::GeometryTypeCheckGet(int* type)
{
    if (GeomTypeStatement == nullptr)
        return -1;
    CDatabaseApi* api = Session->GetApi();
    GeomTypeInd = SQL_NULL_DATA;
    const SQLRETURN rc = api->SQLFetch(GeomTypeStatement);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
    {
        SetErrorMessage(3, GeomTypeStatement);
        api->SQLFreeStmt(GeomTypeStatement, SQL_DROP);
        GeomTypeStatement = nullptr;
        return -1;
    }
    // A table without rows has no type: 0, as for mixed types.
    if (type != nullptr)
        *type = GeomTypeInd == SQL_NULL_DATA ? 0 : static_cast<int>(GeomType);
    api->SQLFreeStmt(GeomTypeStatement, SQL_DROP);
    GeomTypeStatement = nullptr;
    return SQL_SUCCESS;
}

// Closes the two value streams; the type check and metadata statements are dropped by their own
// Get methods. The loop runs over the addresses of the members so that they can be set to null,
// and a repeated call then finds nothing to free.
SQLRETURN CODBCManager::GeometryFree()
{
    CDatabaseApi* api = Session ? Session->GetApi() : nullptr;
    if (api == nullptr)
        return SQL_ERROR;
    for (SQLHSTMT* handle : {&ElemInfoStatement, &OrdinatesStatement})
    {
        if (*handle != nullptr)
            api->SQLFreeHandle(SQL_HANDLE_STMT, *handle);
        *handle = nullptr;
    }
    return SQL_SUCCESS;
}

// Matches by table name alone, since USER_SDO_GEOM_METADATA lists just the connected user's own
// tables.
SQLRETURN CODBCManager::GeometryMetadataStructureBuild(const char* tableName)
{
    char owner[1024];
    char table[1024];
    SplitTableName(tableName, owner, table);
    const std::string t = Literal(UnquoteIdentifier(table));
    const std::string first =
        "select c.TABLE_NAME,c.COLUMN_NAME,c.SRID from USER_SDO_GEOM_METADATA c where c.table_name ='" + t +
        "'";
    const std::string second =
        "select e.* from USER_SDO_GEOM_METADATA c, TABLE(c.DIMINFO) e where c.table_name ='" + t + "'";
    Log("\nGeometryMetadataStructureBuild FirstQuery>\n" + first + "\n");
    if (Allocate(GeomMetadataStatement) != SQL_SUCCESS || Run(GeomMetadataStatement, first) != SQL_SUCCESS)
        return -1;
    CDatabaseApi* api = Session->GetApi();
    api->SQLBindCol(GeomMetadataStatement, 3, SQL_C_DOUBLE, &Srid, 0, &SridInd);
    Log("\nGeometryMetadataStructureBuild SecondQuery>\n" + second + "\n");
    // GeometryMetadataStructureGet needs both statements. If the second fails, Allocate or Run has
    // already cleared it, and the first is dropped here, so neither stays open.
    if (Allocate(GeomDimensionStatement) != SQL_SUCCESS || Run(GeomDimensionStatement, second) != SQL_SUCCESS)
    {
        api->SQLFreeStmt(GeomMetadataStatement, SQL_DROP);
        GeomMetadataStatement = nullptr;
        return -1;
    }
    // The columns of e.* are the fields of SDO_DIM_ELEMENT in their declared order: name, lower
    // bound, upper bound, tolerance.
    api->SQLBindCol(GeomDimensionStatement, 1, SQL_C_CHAR, DimName, 1023, &DimNameInd);
    api->SQLBindCol(GeomDimensionStatement, 2, SQL_C_DOUBLE, &DimLower, 0, &DimLowerInd);
    api->SQLBindCol(GeomDimensionStatement, 3, SQL_C_DOUBLE, &DimUpper, 0, &DimUpperInd);
    const SQLRETURN rc =
        api->SQLBindCol(GeomDimensionStatement, 4, SQL_C_DOUBLE, &DimTolerance, 0, &DimToleranceInd);
    Log("OK\n");
    return rc;
}

// Appends to out an INSERT that recreates the metadata under the names passed in; text already in
// out is kept. Both statements are dropped on the way out, so one build serves one call.
SQLRETURN CODBCManager::GeometryMetadataStructureGet(const char* tableName, const char* columnName,
                                                     std::string& out)
{
    if (GeomMetadataStatement == nullptr || GeomDimensionStatement == nullptr)
        return -1;
    CDatabaseApi* api = Session->GetApi();
    auto freeBoth = [this, api]()
    {
        api->SQLFreeStmt(GeomMetadataStatement, SQL_DROP);
        api->SQLFreeStmt(GeomDimensionStatement, SQL_DROP);
        GeomMetadataStatement = GeomDimensionStatement = nullptr;
    };
    // Set to NULL first, so that a table without a metadata row, where the fetch writes nothing,
    // ends up with a NULL SRID.
    SridInd = SQL_NULL_DATA;
    const SQLRETURN rc = api->SQLFetch(GeomMetadataStatement);
    if (rc < 0)
    {
        SetErrorMessage(3, GeomMetadataStatement);
        freeBoth();
        return -1;
    }
    out += "INSERT INTO USER_SDO_GEOM_METADATA\n";
    out += "VALUES('" + Literal(tableName != nullptr ? tableName : "") + "','" +
           Literal(columnName != nullptr ? columnName : "") + "',\n";
    out += "MDSYS.SDO_DIM_ARRAY(";
    bool first = true;
    for (SQLRETURN dim = api->SQLFetch(GeomDimensionStatement);
         dim == SQL_SUCCESS || dim == SQL_SUCCESS_WITH_INFO; dim = api->SQLFetch(GeomDimensionStatement))
    {
        const std::string name(DimName,
                               DimNameInd > 0 ? std::min<size_t>(static_cast<size_t>(DimNameInd), 1023) : 0);
        out += first ? "" : ",";
        out += "\nMDSYS.SDO_DIM_ELEMENT('" + Literal(name) + "', " + PrintDouble(DimLower) + ", " +
               PrintDouble(DimUpper) + ", " + PrintDouble(DimTolerance) + ")";
        first = false;
    }
    out += SridInd == SQL_NULL_DATA ? "),NULL)" : "),%s)";
    // The text now ends in "),%s)", so the placeholder is the two characters starting three from
    // the end. Replacing by position leaves a "%s" inside a dimension name alone.
    if (SridInd != SQL_NULL_DATA)
        out.replace(out.size() - 3, 2, PrintDouble(Srid));
    freeBoth();
    return SQL_SUCCESS;
}
