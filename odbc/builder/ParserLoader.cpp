// The parser loader: the parser library is loaded by file name beside this library and asked
// for a parser of the product's grammar.
#include "ParserLoader.h"

#include "CMVDBDatabaseInfo.h"
#include "DatabaseInfoXslt.h"
#include "DbmsCatalog.h"
#include "MVDBResources.h"

#include <cstdio>

namespace
{

// Creates an SQL parser for a database product and runs statements through it to get an XML tree.
// The product's type and subtype select a library name, which CreateParser appends to the parser
// interface id when it asks MVParser.dll for an instance. ParseSqlToXml joins the steps: it looks
// up the product by name, creates the parser and passes it to RawParseQuery.
// InstallDatabaseInfoObjectParser offers the same path as a callback, using a folder kept for the
// whole process.
const char* ParserLibrarySuffix(int32_t type, int32_t subType)
{
    // The position is the product type number, so entries can't be moved or removed; null marks a
    // number without a parser of its own. The table runs from 0 to 84.
    static const char* const names[] = {"DB2",
                                        "Oracle",
                                        "MSSQL",
                                        "",
                                        "MySQL",
                                        "Pervasive",
                                        "Informix",
                                        "PostgreSQL",
                                        "",
                                        "Greenplum",
                                        "HiRDB",
                                        "Ansi",
                                        "Access",
                                        "ANTS",
                                        "Solid",
                                        "VB",
                                        "VBNET",
                                        "CS",
                                        "RDL",
                                        "Neoview",
                                        "Perl",
                                        "Python",
                                        "KSH",
                                        "Netezza",
                                        "HPNonStop",
                                        "VerticaAnalyticDatabase",
                                        "PHP",
                                        "TeraData",
                                        "Interbase",
                                        "Firebird",
                                        "SAPHANA",
                                        "CACHE",
                                        "vPostgres",
                                        "Adabas",
                                        "SQL4D",
                                        "Ingres",
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        "FoxPro",
                                        "Common",
                                        nullptr,
                                        "Java",
                                        "CPP",
                                        nullptr,
                                        "",
                                        "Progress",
                                        "Progress4GL",
                                        "Paradox",
                                        "ObjectPal",
                                        "ParadoxRSL",
                                        "ParadoxFSL",
                                        "ASPNET",
                                        "ASP",
                                        "SAS",
                                        "Pascal",
                                        "PascalFRM",
                                        "PBScripts",
                                        "OracleCTL",
                                        "OracleUtilCL",
                                        "ProgressDF",
                                        "SQLBase",
                                        "HTML",
                                        "COBOL",
                                        "Natural",
                                        "PLI",
                                        "ABAP4",
                                        "JCL",
                                        "WSDL",
                                        "XML",
                                        "ProgressWSM",
                                        "JPL",
                                        "SQR",
                                        "VBForCrystal",
                                        "Crystal",
                                        "BL4D",
                                        "Web4D",
                                        "OracleForms",
                                        "OracleSQLForms",
                                        "ObjectiveC",
                                        "iPhone",
                                        "Android",
                                        "WindowsPhoneXNA",
                                        "WindowsPhoneSilverlight",
                                        "TelonCOBOL"};
    // These three types depend on the subtype or have a special name, so they are settled before
    // the table and their slots in it are never read.
    switch (type)
    {
    case 3:
        // Subtype 1 is ASE and 3 is IQ; any other number, including an unknown one, is treated as
        // ASA.
        return subType == 1 ? "SybaseASE" : (subType == 3 ? "SybaseIQ" : "SybaseASA");
    case 8:
        return subType == 0 ? "EnterpriseDBPPSS" : (subType == 1 ? "EnterpriseDBPPAS" : "");
    case 45:
        return subType == 1 ? "Informix4GLForm" : "Informix4GL";
    default:
        break;
    }
    // Negative numbers, numbers past the table and null slots all fall back to the common grammar,
    // so 36 and 85 both give "Common".
    if (type < 0 || type >= static_cast<int32_t>(sizeof names / sizeof names[0]) || names[type] == nullptr)
        return "Common";
    return names[type];
}

} // namespace

std::string GetParserLibraryName(DB_VERSION_INFO version)
{
    // The outside API products name their libraries whole.
    switch (version.primary.DbmsType)
    {
    case 86:
        return "MVDBParserSybaseAPI.dll";
    case 87:
        return "MVDBParserOracleOCI.dll";
    case 88:
        return "MVDBParserCommonAPI.dll";
    case 89:
        return "MVDBParserMySQLAPI.dll";
    default:
        break;
    }
    return std::string("MVParser") + ParserLibrarySuffix(version.primary.DbmsType, version.primary.SubType) +
           ".dll";
}

// Returns 0 or a negative code. On entry *parser must be null or a reference the caller owns; a
// parser already there is reused if it accepts the new database info. The folder is put directly
// before the file name, so it has to end with a separator unless it is empty.
int CreateParser(IMVDBDatabaseInfo* info, IMVDBSQLParser** parser, std::string folder)
{
    MV_PROFILE_SCOPE("CreateParser");
    if (info == nullptr)
    {
        LogTraceF("ERROR: pDatabaseInfo equals NULL\n");
        return -4;
    }
    if (parser == nullptr)
        return -4;
    IMVDBPtr<IMVDBDatabaseInfo2> info2;
    DB_VERSION_INFO version;
    int result = info->QueryInterface(IMVDBDatabaseInfo2::GetIDI(), info2.GetVoidAddressOf());
    if (result >= 0 && info2)
        result = info2->get_DbmsVersion(&version);
    else if (result >= 0)
        result = -1;
    if (result < 0)
    {
        LogTraceF("ERROR: get_DbmsVersion Failed (ERRNO=%d)\n", result);
        return result;
    }
    LogTraceF("INFORMATION: CreateParser dbinfo = %d\n", version.primary.DbmsType);
    if (*parser != nullptr)
    {
        // If the old parser refuses the info, it is released and the pointer set to null, which
        // leads into the creation branch below.
        result = (*parser)->set_DatabaseInfo(info2.Get());
        if (result < 0)
        {
            LogTraceF("ERROR: set_DatabaseInfo Failed (ERRNO=%d)\n", result);
            (*parser)->Release();
            *parser = nullptr;
        }
    }
    // This can't be an else branch, because the block above may just have emptied the pointer.
    if (*parser == nullptr)
    {
        const std::string library = folder + "MVParser.dll";
        // The file loaded is the same for all products; the grammar is chosen by this id, the
        // interface id followed directly by the library name.
        const std::string id = std::string(IMVDBSQLParser::GetIDI()) + GetParserLibraryName(version);
        IMVDBErrorInfo* error = nullptr;
        void* created = nullptr;
        result = CreateLibraryInstance(library.c_str(), id.c_str(), &created, &error);
        // The error object isn't read, only released, because the result code already decides what
        // happens next.
        if (error != nullptr)
            error->Release();
        // A success code without an object is also a failure and is reported as -1, so callers can
        // rely on the sign alone.
        if (result < 0 || created == nullptr)
        {
            if (result >= 0)
                result = -1;
            LogTraceF("ERROR: CreateInstance of MVParser.dll Failed (ERRNO=%d)\n", result);
            return result;
        }
        *parser = static_cast<IMVDBSQLParser*>(created);
    }
    result = (*parser)->set_DatabaseInfo(info2.Get());
    // From here on a failure leaves the new parser in *parser, and the caller still has to release
    // it.
    if (result < 0)
    {
        LogTraceF("ERROR: set_DatabaseInfo after CreateInstance Failed (ERRNO=%d)\n", result);
        return result;
    }
    result = (*parser)->set_Mode("");
    if (result < 0)
    {
        LogTraceF("ERROR: Parser Init Failed (ERRNO=%d)\n", result);
        return result;
    }
    return 0;
}

// The parser stays the caller's property. Both result and message may be null; result is written
// only when parsing succeeds.
int RawParseQuery(const char* text, IMVDBSQLParser** parser, std::string* result, std::string* message)
{
    MV_PROFILE_SCOPE("RawParseQuery");
    std::string ignored;
    // Refers to the caller's string or to a local one, so the code below can write the message
    // without testing for null each time.
    std::string& said = message != nullptr ? *message : ignored;
    said = "OK!";
    if (parser == nullptr || *parser == nullptr)
    {
        said = "RawParseQuery: Invalid argument!";
        return -4;
    }
    (*parser)->set_Mode("");
    (*parser)->set_Query(text != nullptr ? text : "");
    const int parsed = (*parser)->Parse(false);
    if (parsed < 0)
    {
        // The buffer starts zeroed, so if no error description can be had, the message is just the
        // prefix.
        char description[1024] = {0};
        IMVDBPtr<IMVDBErrorInfo> error;
        if ((*parser)->get_LastError(error.GetAddressOf()) >= 0 && error)
        {
            unsigned length = 0;
            error->get_Description(description, sizeof description, &length);
        }
        said = std::string("Parser ERROR: line ") + description;
        return parsed;
    }
    if (result != nullptr)
        (*parser)->get_ParseResult(*result);
    return parsed;
}

// With an empty folder the library is asked for by its bare file name, and the platform's search
// order decides where it is found.
int ParseSqlToXml(const char* text, const char* productName, std::string& out)
{
    return ParseSqlToXml(text, productName, out, std::string());
}

// Returns 0 on every path. Failures are reported as an Error element in out, so a caller must look
// at the text, not at the return code.
int ParseSqlToXml(const char* text, const char* productName, std::string& out, const std::string& folder)
{
    MV_PROFILE_SCOPE("ParseSqlToXml");
    // A null product name is looked up as an empty one.
    const DB_VERSION_INFO version = FindDbmsByName(productName != nullptr ? productName : "").version;
    if (version.primary.DbmsType == MVDB_DB_UNKNOWN)
    {
        out = "<Error>Unknown Database</Error>";
        return 0;
    }
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(version));
    IMVDBPtr<IMVDBSQLParser> parser;
    if (CreateParser(info.Get(), parser.GetAddressOf(), folder) < 0)
    {
        out = "<Error>Can not create parser</Error>";
        return 0;
    }
    std::string message;
    // RawParseQuery wants the address of a pointer. A plain copy serves for that, while the smart
    // pointer keeps ownership and its own slot untouched.
    IMVDBSQLParser* held = parser.Get();
    if (RawParseQuery(text, &held, &out, &message) < 0)
        out = "<Error>Can not pars sql</Error>";
    return 0;
}

namespace
{
// A static inside a function is built on first use, so the folder can be set even from another
// file's static initialization.
std::string& ObjectParserFolder()
{
    static std::string folder;
    return folder;
}

// Gives the parse call the signature the callback needs. The folder is read at each call, so a
// later install also applies to a callback already registered.
int ParseObjectText(const std::string& text, const std::string& product, std::string& tree)
{
    return ParseSqlToXml(text.c_str(), product.c_str(), tree, ObjectParserFolder());
}
} // namespace

void InstallDatabaseInfoObjectParser(const std::string& folder)
{
    // The folder is stored before the callback is registered, so the callback can't run without
    // it.
    ObjectParserFolder() = folder;
    SetDatabaseInfoObjectParser(&ParseObjectText);
}
