// The table step of a run: one table's data export, DDL files, import script and log block, and
// the data-file and target names the exporter asks the driver for.
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "ColumnDescs.h"
#include "DDLGenerator.h"
#include "DatabaseApi.h"
#include "IMVDBObjectInfo.h"
#include "IMVDBSQLConverter.h"
#include "IMVDBSQLTranslator.h"
#include "IMVDataExporter.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "Migrava.h"
#include "ReportManager.h"
#include "TableNames.h"

namespace
{

constexpr int kColumnKind = 17;

// Read from the steady clock, so a change of the system time cannot distort a duration. The value
// means something only as a difference between two calls.
long long NowMs()
{
    using namespace std::chrono;
    return static_cast<long long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

IMVDBPtr<IMVDataExporter> AsExporter(IMVDBUnknown* unknown)
{
    IMVDBPtr<IMVDataExporter> exporter;
    if (unknown != nullptr)
        unknown->QueryInterface(IMVDataExporter::GetIDI(), exporter.GetVoidAddressOf());
    return exporter;
}

// Calls the getter twice: first without a buffer to learn the length, then with room for the text
// and its terminator. Returning through c_str() cuts the padding off. A null object or a negative
// first result gives an empty text.
std::string ObjectText(IMVDBObjectInfo* object, int (IMVDBObjectInfo::*get)(char*, unsigned, unsigned*))
{
    unsigned length = 0;
    if (object == nullptr || (object->*get)(nullptr, 0, &length) < 0)
        return std::string();
    std::string text(length + 1, '\0');
    (object->*get)(&text[0], static_cast<unsigned>(text.size()), &length);
    return text.c_str();
}

// Numbers without a case of their own, such as 0 and 3, are reported as CSV.
const char* OutputFormatName(int format)
{
    switch (format)
    {
    case 2:
        return "TAB (tab delimited)";
    case 1:
        return "FIX (fixed length)";
    case 4:
        return "INSERT statements";
    case 5:
        return "XML";
    case 6:
        return "BTR (Btrieve data file)";
    case 7:
        return "PC/IXF File Format";
    default:
        return "column delimited (CSV)";
    }
}

} // namespace

// Builds the generator on the first call and hands out the same one afterwards. The callback keeps
// a plain pointer to the generator that m_ddlGenerator owns and asks it for the current table when
// it runs, so the generator's table must be set before a script is written.
DDLGenerator& Migrava::GetDDLGenerator()
{
    if (!m_ddlGenerator)
    {
        m_ddlGenerator = std::make_unique<DDLGenerator>(this);
        // The table's import script and load files follow its DDL files (the form follows the
        // run's import system).
        DDLGenerator* generator = m_ddlGenerator.get();
        generator->SetTableScriptWriter(
            [this, generator](bool)
            {
                WriteTableImportScript(generator->GetTable(), generator->TableHasIndexes(),
                                       generator->TableHasConstraints());
            });
    }
    return *m_ddlGenerator;
}

// Drops the previous interface first, so that a converter without this interface leaves none
// behind. With a null name the interface is still fetched, but query name and trace mode stay
// unset.
void Migrava::SetTranslatorQueryName(const char* name)
{
    m_translatorInfo.Clear();
    if (m_converter &&
        m_converter->QueryInterface(IMVDBSQLTranslatorInfo::GetIDI(), m_translatorInfo.GetVoidAddressOf()) >=
            0 &&
        m_translatorInfo && name != nullptr)
    {
        m_translatorInfo->set_QueryName(name);
        m_translatorInfo->set_TraceMode(m_trace ? 1 : 0);
    }
}

// Has an effect only after SetTranslatorQueryName has obtained the translator interface; before
// that the call does nothing.
void Migrava::SetTranslatorDevelopmentMode(bool on)
{
    if (m_translatorInfo)
        m_translatorInfo->set_TranslatorDevelopmentMode(on ? 1 : 0);
}

// Marks the name first, then lets TranslateScript turn the marked text into the final name.
// Columns (kind 17) take the parent's name and the source version into account; a null parent
// counts as empty. A null name or an empty translation returns -1 with text left empty.
int Migrava::GetTranslatedName(std::string& text, const char* name, const char* parentName, int kind)
{
    MV_PROFILE_SCOPE("Migrava::GetTranslatedName");
    text.clear();
    if (name == nullptr)
        return -1;
    const std::string marked =
        kind == kColumnKind ? GetTranslatedColName(m_session.Get(), name,
                                                   parentName != nullptr ? parentName : "", m_sourceVersion)
                            : GetTranslatedObjectName(name, kind);
    text = TranslateScript(marked);
    return text.empty() ? -1 : 0;
}

// Runs one table through export, DDL, load script and log block. A failed export is noted in
// result and the DDL is still written, unless a stop was requested; then an int is thrown to leave
// the remaining steps. The outer handlers catch everything thrown inside the block, so the cleanup
// below it also runs after a failure there. Returns 0 on success, and -1 for a null table or a
// failed step.
int Migrava::Convert(IMVDBTableInfo* table, MVDBObjectInfoList::const_iterator first,
                     MVDBObjectInfoList::const_iterator last)
{
    MV_PROFILE_SCOPE("Migrava::Convert");
    if (table == nullptr)
        return -1;
    IMVDBObjectInfo* object = table;
    m_currentTable = object;
    ReportManager* report = ReportManager::Factory(this);
    report->AddTable(table);
    report->AddObject(object);
    int result = 0;
    int ddlResult = 0;

    SetOutPutTableInfo(object);
    m_dataFilePartCount = 0;
    m_hasLastDataFilePart = false;

    const time_t now = std::time(nullptr);
    // ctime_r needs at least 26 bytes and ends its text with a newline, so the log line needs none
    // of its own.
    char stamp[64] = {};
    ctime_r(&now, stamp);
    LogWriteText((std::string("\n\nTimestamp: ") + stamp).c_str());
    const long long started = NowMs();

    bool exportRows = true;
    // A table whose rows did not all arrive in its data files leaves none that a script loads.
    bool exportFailed = false;
    // The file name depends on m_dataFilePartCount, so raising the count makes the loop test the
    // next part. With parts 0, 1 and 2 on disk it stops at 3 and the decrement leaves 2, the index
    // of the last part. If part 0 is missing, the rows are exported as usual.
    if (m_skipExportIfDataFilesExist)
    {
        while (::access(GetOutputDataFileFullName(0).c_str(), F_OK) == 0)
        {
            exportRows = false;
            ++m_dataFilePartCount;
        }
        if (m_dataFilePartCount > 0)
            --m_dataFilePartCount;
    }
    const int skippedParts = m_dataFilePartCount;

    DDLGenerator& generator = GetDDLGenerator();
    generator.SetExporter(m_exporter.Get());
    const IMVDBPtr<IMVDataExporter> exporter = AsExporter(m_exporter.Get());
    try
    {
        if (!exportRows)
            LogPrint(" (Skipped)");
        // Stands outside the inner try on purpose of control flow: an exception here reaches the
        // outer handlers and skips DDL, script and log, while one from the export itself still
        // lets the DDL be written.
        std::string select = SelectClause(table);
        m_startTime = std::time(nullptr);
        try
        {
            const std::string schema = ObjectText(object, &IMVDBObjectInfo::get_Schema);
            const std::string name = ObjectText(object, &IMVDBObjectInfo::get_Name);
            bool migrator = false;
            if (m_session)
                ::GetParam<IMVDBDatabaseSession, bool>(m_session.Get(), "USE_DATA_MIGRATION_TOOL", &migrator);
            CDatabaseApi* api = m_session ? m_session->GetApi() : nullptr;
            // The first matching branch decides. With the migration tool neither the local copy
            // nor the export runs and result stays 0, so the table counts as converted. Without a
            // session there is no api, and the copy step is passed over.
            if (migrator)
                LogPrint("\nThe data migrator loads the data at the import stage; nothing is exported.");
            else if (api != nullptr && api->LoadDataToLocalBackEnd(schema, name) != 0)
            {
                // A source table that could not be copied has no rows to give: the table failed.
                LogPrint("\nUnable to load data");
                result = -1;
                exportFailed = exportRows;
            }
            else if (!exporter)
            {
                LogTrace("ExportData finished with errors\n");
                result = -1;
            }
            else
            {
                // No older script of this table may load the data written now.
                if (exportRows)
                    RemoveTableLoadFiles();
                // Called for a skipped export too, with the flag false. A failure then sets result
                // but not exportFailed, so the data files found on disk are not set aside on its
                // account.
                if (exporter->ExportData(object, exportRows, &select) != 0)
                {
                    LogTrace("ExportData finished with errors\n");
                    result = -1;
                    exportFailed = exportRows;
                }
                // The exporter starts every table at part 0; a skipped export keeps the parts found.
                if (!exportRows)
                    m_dataFilePartCount = skippedParts;
                bool needConvert = true;
                if (object->HasOption("NeedConvert"))
                    ::GetParam<IMVDBObjectInfo, bool>(object, "NeedConvert", &needConvert);
                if (m_trace && !m_ddlOnly && exportRows && needConvert)
                    TraceTabInfo();
            }
        }
        catch (...)
        {
            LogTrace("ExportData unknown exception\n");
            result = -1;
            exportFailed = exportRows;
        }
        m_generationTime = std::time(nullptr);
        // A table a stop signal cut gets no DDL and no script.
        if (result != 0 && get_StopRequested())
            throw -1;

        bool needDdl = true;
        if (object->HasOption("NeedCreateDDL"))
            ::GetParam<IMVDBObjectInfo, bool>(object, "NeedCreateDDL", &needDdl);
        if (m_ddlScripts && needDdl)
        {
            try
            {
                LogTrace("\n");
                const long long tick = NowMs();
                ProfilerSaveSnapshot("GenerateDDL");
                // A query's table is described by its result set.
                if (m_hasSelect)
                    SetTableColumns(object);
                ddlResult = generator.Generate(object, first, last);
                // Adding 500 before the division rounds to the nearest second: 1499 ms prints 1,
                // 1500 ms prints 2.
                LogPrintF(" (%ld secs) ", static_cast<long>((NowMs() - tick + 500) / 1000));
                LogTrace(ProfilerReportSinceSnapshot("GenerateDDL").c_str());
                const CExportDelimiters* delimiters = m_delimiters.get();
                // The delimiter is a text and the decimal point a single character, so the
                // character is made a one-letter text to compare them. A zero character means none
                // is set and is left out of the check.
                if (delimiters != nullptr && m_decimalPoint != 0 &&
                    std::string(1, m_decimalPoint) == delimiters->columnDelimiter)
                    LogPrint("\nWARNING: Column delimiter and decimal point character are the same. This may "
                             "cause import errors. Please choose another column delimiter.\n");
            }
            catch (...)
            {
                LogTrace("\nLeave GenerateDDL - Failed");
                // Thrown as an int so that the outer int handler makes it the result; script and
                // log block are skipped.
                throw -1;
            }
        }
        // Generate may not have run for this table, so the generator is pointed at it here before
        // the script callback asks for it.
        generator.SetTable(object);
        // A skipped export reaches neither branch, which leaves the scripts already on disk as
        // they are.
        if (exportFailed)
            SetAsideFailedTable(object);
        else if (m_commandFiles && exportRows)
            generator.WriteTableScript(m_importSystem == 1);
        WriteLogForTable();
    }
    catch (int value)
    {
        LogTraceF("Convert exception %d\n", value);
        result = value;
    }
    catch (...)
    {
        result = -1;
    }

    // From here on the code runs for successful and failed tables alike. The exporter's column
    // count is zeroed through the pointer it hands out, so this table's count is not carried on.
    if (m_odbcManager)
        m_odbcManager->FreeStatementResources(false);
    if (exporter)
        if (short* count = exporter->get_ColumnCount())
            *count = 0;
    // An error code from Generate, unlike an exception, lets script and log be written first and
    // fails the table only here.
    if (ddlResult != 0)
    {
        LogTrace("Generate DDL returned error\n");
        result = -1;
    }
    // The empty check keeps the name of the first table a stop cut; later ones do not replace it.
    if (result != 0 && get_StopRequested() && m_stoppedTable.empty())
    {
        m_stoppedTable = GetOutTableName(object, 0, true);
        SetAsideFailedTable(object);
    }
    // Stored in milliseconds, while the log shows the DDL time in seconds.
    int elapsed = static_cast<int>(NowMs() - started);
    ::SetParam<IMVDBObjectInfo, int>(object, "ConvertTime", &elapsed);
    PrintMemoryStatus(m_trace, "Converter");
    return result;
}

// Relies on what Convert left in the members: the current table, the part count and the last-part
// flag. The text for a query names its file if there is one, otherwise the query itself.
void Migrava::WriteLogForTable()
{
    MV_PROFILE_SCOPE("Migrava::WriteLogForTable");
    IMVDBObjectInfo* table = m_currentTable;
    std::string text;
    if (!m_hasSelect)
        text = "\nSource table:     " + GetOutTableName(table, 0, true);
    else
        text = "\nSELECT statement: " +
               (!m_selectFileName.empty() ? "see the file " + m_selectFileName : m_selectClause);
    LogWriteText(text.c_str());
    LogWriteText(("\nOutput table:     " + (m_currentTargetTableName.empty() ? GetOutTableName(table, 0, true)
                                                                             : m_currentTargetTableName))
                     .c_str());

    if (m_odbcManager)
    {
        const int count = GetExportedColumnCount();
        std::string excluded;
        for (int i = 0; i < count; ++i)
        {
            // A column description that cannot be read ends the list; the excluded names found up
            // to there are still logged.
            try
            {
                const RSColumnDesc& column = GetColumnDesc(i);
                if (column.Skipped)
                    excluded += (excluded.empty() ? "" : ", ") + std::string(column.Name);
            }
            catch (...)
            {
                break;
            }
        }
        if (!excluded.empty())
            LogWriteText(("\nExcluded columns: " + excluded).c_str());
    }

    // The count is the index of the last part, so 2 means three files: parts 0, 1 and 2.
    if (m_dataFilePartCount > 0)
        LogWriteText(("\nData file was divided into " + std::to_string(m_dataFilePartCount + 1) +
                      " files of " + m_dataFilePartSizeText + ":")
                         .c_str());
    // The file name is built from m_dataFilePartCount, so the loop borrows that member to name the
    // parts in turn. The saved value must be put back, or later steps would name the wrong part.
    const int current = m_dataFilePartCount;
    for (int part = 0; part <= current; ++part)
    {
        m_dataFilePartCount = part;
        LogWriteText(("\nOutput data file: " + GetOutputDataFileFullName(0)).c_str());
    }
    m_dataFilePartCount = current;
    if (m_hasLastDataFilePart)
        LogWriteText(("\nOutput data file: " + GetOutputDataFileFullName(-1)).c_str());
    LogWriteText((std::string("\nOutput format: ") + OutputFormatName(m_outputFormat) + "\n").c_str());
}
