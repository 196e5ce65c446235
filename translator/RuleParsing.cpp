// The parser library for the rules, loaded from the translator library's own folder.
#include "RuleParsing.h"

#include "CMVDBDatabaseInfo.h"
#include "DbmsCatalog.h"
#include "IMVDBSQLParser.h"
#include "MVDBMain.h"
#include "MVDBResources.h"
#include "ParserLoader.h"
#include "RuleFiles.h"

// Answers 0 on every path, so a caller learns of success only from out: it is cleared first and
// filled only after a parse that did not fail.
int ParseForColoring(const std::string& query, const std::string& dbmsName, const std::string& mode,
                     std::string& out)
{
    MV_PROFILE_SCOPE("ParseForColoring");
    out.clear();
    const DB_VERSION_INFO version = FindDbmsByName(dbmsName.c_str()).version;
    // Declared before the parser, so it is destroyed after the parser that was given its pointer.
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(version));
    IMVDBPtr<IMVDBSQLParser> parser;
    IMVDBErrorInfo* error = nullptr;
    const std::string id = IMVDBSQLParser::GetIDI() + GetParserLibraryName(version);
    const std::string library = GetRuleHostFolder() + "/MVParser.dll";
    // A negative result and a missing instance both count as failure. The error object may be set
    // either way, so both paths release it.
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
