// The trace blocks of a /TRACE run: the global data-type mapping of the source and, per converted
// table, its columns with their mappings and the library's view of the table.
#include <cstdio>

#include "CODBCManager.h"
#include "MVDBModule.h"
#include "Migrava.h"
#include "MigravaTransforms.h"
#include "XMLDatabaseInfoBuilder.h"

namespace
{

// Writes what a trace run shows about data types, in two separate blocks. DataTypeMapping sends
// the source's types through two stylesheets, the output of the first being the input of the
// second, and lays the answer out in columns. TraceTabInfo lists the exported columns of the
// current table with their default and project mappings, then adds what a further stylesheet makes
// of the table's XML. Both blocks run their sheets through RunSheet, which logs a failure and
// leaves the caller's result as it was.
std::string TrimLeft(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first);
}

bool RunSheet(const std::shared_ptr<xml::XMLTransformer>& transformer, const std::string& input,
              IMVDBDatabaseSession* session, std::string& result)
{
    // The transformer may be a shared one from GetTransformHelper, so the input and result of an
    // earlier run are cleared first.
    transformer->Reset();
    if (!transformer->LoadInput(input, "") ||
        !transformer->Transform(MigravaXslt::SessionExtensions(session)))
    {
        LogTraceF("\nERROR: %s", transformer->GetLastErrorText().c_str());
        return false;
    }
    result = transformer->GetResult();
    return true;
}

} // namespace

// The trace lines of a resolved mapping text: "<source>\t<target>\n" per type.
std::string FormatTypeMappingLines(const std::string& text)
{
    std::string out;
    size_t at = 0;
    for (;;)
    {
        // Only text closed by a newline counts as a line; a rest after the last newline is left
        // out.
        const size_t lineEnd = text.find('\n', at);
        if (lineEnd == std::string::npos)
            break;
        const std::string line = text.substr(at, lineEnd - at);
        const size_t tab = line.find('\t');
        // A line without a tab is all target, and its source column stays blank.
        const std::string source = tab == std::string::npos ? std::string() : TrimLeft(line.substr(0, tab));
        const std::string target = TrimLeft(tab == std::string::npos ? line : line.substr(tab + 1));
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%-25s   ", source.c_str());
        // A source under 25 characters is padded to 25 and followed by three blanks, so "int" puts
        // its target at offset 28. A longer one skips the buffer, which could cut it at 63
        // characters: with 30 characters the target starts at offset 33.
        std::string row = source.size() >= 25 ? source + "   " : std::string(buffer);
        row += target.size() >= 25 ? target : target + std::string(25 - target.size(), ' ');
        out += row + "\n";
        at = lineEnd + 1;
    }
    return out;
}

int Migrava::DataTypeMapping()
{
    MV_PROFILE_SCOPE("Migrava::DataTypeMapping");
    IMVDBDatabaseSession* session = m_session.Get();
    if (session == nullptr)
        return -1;
    CXMLDatabaseInfoBuilder builder(session);
    std::string types;
    builder.GetDataTypes(types);
    const std::string input = "<DatabaseInfo><DataTypes>" + types + "</DataTypes></DatabaseInfo>";
    std::shared_ptr<xml::XMLTransformer> transformer = xml::CreateXMLTransformer();
    int loaded = InitTransformHelper(126, transformer);
    if (loaded < 0)
        return loaded;
    std::string resolved;
    if (!RunSheet(transformer, input, session, resolved))
        return -1;
    // The second sheet gets a transformer of its own, and its input is the first sheet's result,
    // so the order of 126 and 121 cannot be swapped.
    transformer = xml::CreateXMLTransformer();
    loaded = InitTransformHelper(121, transformer);
    if (loaded < 0)
        return loaded;
    std::string lines;
    if (!RunSheet(transformer, resolved, session, lines))
        return -1;
    LogTrace("\nGlobal data type mapping...\n");
    const std::string formatted = FormatTypeMappingLines(lines);
    if (!formatted.empty())
        LogTrace(formatted.c_str());
    return 0;
}

void Migrava::TraceTabInfo()
{
    MV_PROFILE_SCOPE("Migrava::TraceTabInfo");
    // Without an ODBC manager the count is 0: the loop is skipped, but the header and the library
    // part below are still written.
    const int count = m_odbcManager ? GetExportedColumnCount() : 0;
    LogTraceF("\n\nTrace info:\nNumber of columns: %d\n", count);
    const std::shared_ptr<xml::XMLTransformer> columnTypes = GetTransformHelper(107);
    const std::string tableName =
        m_currentTable != nullptr ? GetOutTableName(m_currentTable, 0, true) : std::string();
    for (int i = 0; i < count; ++i)
    {
        const RSColumnDesc* column = nullptr;
        try
        {
            column = &GetColumnDesc(i);
        }
        catch (...)
        {
            // A column that cannot be described ends the list, not the trace; the library part
            // still follows.
            break;
        }
        std::string project;
        // The project mapping stays empty for a SELECT run, without a current table, or when sheet
        // 107 did not load; the line is written all the same.
        if (columnTypes && !m_hasSelect && m_currentTable != nullptr)
            project = GetTableColumnTypeFromPrj(tableName, *column, *columnTypes);
        const std::string mapped = GetColumnType(*column);
        LogTraceF("column: \"%s\" type: \"%s\" data type: \"%d\" length: \"%d\" scale: \"%d\" default "
                  "mapping: \"%s\" project file mapping: \"%s\" display size: \"%d\"\n",
                  column->Name, column->TypeName, static_cast<int>(column->SqlType),
                  static_cast<int>(column->ColumnSize), static_cast<int>(column->DecimalDigits),
                  mapped.c_str(), project.c_str(), static_cast<int>(column->BufferLength));
    }
    const std::shared_ptr<xml::XMLTransformer> transformer = GetTransformHelper(110);
    if (!transformer || m_hasSelect || m_currentTable == nullptr || !m_session)
        return;
    CXMLDatabaseInfoBuilder builder(m_session.Get());
    std::string body;
    // The body starts empty, so the document built below is well-formed even if the parameter is
    // not set.
    GetParam<IMVDBObjectInfo, std::string>(m_currentTable, "BodyXML", &body);
    const std::string input = "<Migrava>" + body + "<Errors>" + builder.get_Errors() + "</Errors></Migrava>";
    LogTrace("\nLibrary info:\n");
    std::string result;
    // The return value is not needed: on failure RunSheet has logged the error and result is still
    // empty, so nothing but line ends follows.
    RunSheet(transformer, input, m_session.Get(), result);
    LogTrace(result.c_str());
    LogTrace("\n");
}
