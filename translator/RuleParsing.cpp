// The parser library for the rules, loaded from the translator library's own folder.
#include "RuleParsing.h"

#include "CMVDBDatabaseInfo.h"
#include "DbmsCatalog.h"
#include "IMVDBSQLParser.h"
#include "MVDBMain.h"
#include "MVDBResources.h"
#include "RuleFiles.h"

std::string ParserLibraryNameOf(const DB_VERSION_INFO& version)
{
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
                                        "",
                                        "",
                                        "",
                                        "FoxPro",
                                        "Common",
                                        "",
                                        "Java",
                                        "CPP",
                                        "",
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
                                        "TelonCOBOL",
                                        "",
                                        "MVDBParserSybaseAPI.dll",
                                        "MVDBParserOracleOCI.dll",
                                        "MVDBParserCommonAPI.dll",
                                        "MVDBParserMySQLAPI.dll"};
    const int32_t type = version.primary.DbmsType;
    const int32_t sub = version.primary.SubType;
    std::string name;
    if (type == 3)
        name = sub == 1 ? "SybaseASE" : sub == 3 ? "SybaseIQ" : "SybaseASA";
    else if (type == 8)
        name = sub == 0 ? "EnterpriseDBPPSS" : sub == 1 ? "EnterpriseDBPPAS" : "";
    else if (type == 45)
        name = sub == 1 ? "Informix4GLForm" : "Informix4GL";
    else if (type >= 0 && type < static_cast<int32_t>(sizeof names / sizeof names[0]) &&
             names[type][0] != '\0')
        name = names[type];
    else
        name = "Common";
    return "MVParser" + name + ".dll";
}

int ParseForColoring(const std::string& query, const std::string& dbmsName, const std::string& mode,
                     std::string& out)
{
    MV_PROFILE_SCOPE("ParseForColoring");
    out.clear();
    const DB_VERSION_INFO version = FindDbmsByName(dbmsName.c_str()).version;
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(version));
    IMVDBPtr<IMVDBSQLParser> parser;
    IMVDBErrorInfo* error = nullptr;
    const std::string id = IMVDBSQLParser::GetIDI() + ParserLibraryNameOf(version);
    const std::string library = GetRuleHostFolder() + "/MVParser.dll";
    if (CreateLibraryInstance(library.c_str(), id.c_str(), parser.GetVoidAddressOf(), &error) < 0 || !parser)
    {
        if (error != nullptr)
            error->Release();
        LogTraceF("\nTranslator> ParseForColoring: no parser %s\n", id.c_str());
        return 0;
    }
    if (error != nullptr)
        error->Release();
    if (parser->set_DatabaseInfo(info.Get()) < 0)
        return 0;
    parser->set_Mode(mode.c_str());
    parser->set_Query(query.c_str());
    if (parser->Parse(false) >= 0)
        parser->get_SerialText(out);
    return 0;
}
