// The driver's side of the Oracle writers: settings, login facts and the control-file columns of
// the current table.
#include "ColumnDescs.h"
#include "DateTimeConcat.h"
#include "IMVDataExporter.h"
#include "ImportOracle.h"
#include "MVDBOptionAccess.h"
#include "Migrava.h"

namespace
{

// With a null session the lookup is skipped and the result is the empty string, so the calls below
// need no null check of their own and read "no session" the same way as an empty setting.
std::string Session(IMVDBDatabaseSession* session, const char* name)
{
    std::string value;
    if (session != nullptr)
        GetParam<IMVDBDatabaseSession, std::string>(session, name, &value);
    return value;
}

// std::stoi reads the leading number and ignores what follows it, so "200k" gives 200. Text
// without a leading number, or a number too large for int, throws, and the catch turns that into
// the fallback.
int IniNumber(const std::string& text, int fallback)
{
    if (text.empty())
        return fallback;
    try
    {
        return std::stoi(text);
    }
    catch (...)
    {
        return fallback;
    }
}

} // namespace

// Gathers what the Oracle writers need into one shared object: ini options, session parameters,
// login facts and the column list of the current table. The object is filled here and handed out
// as const.
std::shared_ptr<const OracleWriterSettings> Migrava::GetOracleWriterSettings(const WriterSettings& writer)
{
    auto o = std::make_shared<OracleWriterSettings>();
    o->sqlplus = IniText("oracle", "sqlplus").substr(0, 511);
    o->sqlloader = IniText("oracle", "sqlloader").substr(0, 511);
    std::string password;
    GetTargetDBLoginInfo("oracle", &o->service, nullptr, &password);
    // The password stays in a local variable; the settings carry just the fact that there is one.
    o->hasPassword = !password.empty();
    // In these five limits -1 means "not set": an option that is absent or not a number gives the
    // same value as one written as -1.
    o->maxErrors = IniNumber(IniText("oracle", "max_errors"), -1);
    o->streamSize = IniNumber(IniText("oracle", "streamsize"), -1);
    o->rowSize = IniNumber(IniText("oracle", "rowsize"), -1);
    o->bindSize = IniNumber(IniText("oracle", "bindsize"), -1);
    o->prefetchRows = m_prefetchRows;

    OraControlSettings& c = o->control;
    IMVDBDatabaseSession* session = m_session.Get();
    c.banner = m_versionTimestamps;
    c.versionText = GetProgramBanner();
    c.timeText = GetStartTimeText();
    c.direct = GetIniValueLogic("oracle", "direct");
    c.optionsClause = IniText("oracle", "options_clause").substr(0, 1023);
    // The sense is reversed here: the flag becomes true when the ini logic value is 0.
    c.unrecoverable = GetIniValueLogic("oracle", "load_unrecoverable") == 0;
    c.characterSet = IniText("oracle", "sqlldr_character_set").substr(0, 1023);
    c.utf8Data = GetCharCodepage() == -8;
    c.lengthSemantics = Session(session, "NLS_LENGTH_SEMANTICS");
    c.loadOption = IniText("oracle", "load_option").substr(0, 1023);
    c.outputFormat = m_outputFormat;
    c.sourceId = m_sourceVersion.primary.DbmsType;
    c.lobInside = m_lobInside;
    c.lobsInfile = Session(session, "LOBS_INFILE");
    c.lobsInfileLength = Session(session, "LOBS_INFILE_LENGTH");
    c.dateFormat = Session(session, "DATE_FORMAT");
    c.timeFormat = Session(session, "TIME_FORMAT");
    c.datetimeFormat = Session(session, "DATETIME_FORMAT");
    c.fixSpaceForSign = GetIniValueLogic("data", "fix_space_for_sign");
    c.fixColumnGaps = IniNumber(IniText("data", "fixfmt_column_gaps"), 0);
    c.tableName = writer.tableName;
    c.needCreateDDL = true;
    // The DDL flag starts as true and changes just when the table object supplies a value, so a
    // run without a current table still creates its DDL.
    if (m_currentTable != nullptr)
    {
        bool need = true;
        if (GetParam<IMVDBObjectInfo, bool>(m_currentTable, "NeedCreateDDL", &need))
            c.needCreateDDL = need;
    }
    if (CExportDelimiters* delimiters = m_delimiters.get())
    {
        c.standardLineDelimiter = delimiters->lineDelimiterIsDefault;
        c.escapedLineDelimiter = delimiters->lineDelimiterText;
        o->conflictColumnTerminator = OraPlaceholderTerminator(delimiters->columnPlaceholder);
        o->conflictRecordTerminator = OraPlaceholderTerminator(delimiters->linePlaceholder);
    }
    // The mapping and the table name are copied into the function below because it is kept in the
    // returned settings and runs after this method has ended. It also holds this, so it must not
    // be called once the Migrava object is gone.
    const std::string mapping = Session(session, "DATE_TIME_DATA_CONCAT_MAPPING");
    const std::string table = writer.tableName;
    c.translate = [this, mapping, table](const std::string& text)
    {
        const std::string translated = TranslateScript(text);
        // An empty translation means "nothing translated", and the original text goes on to the
        // mapping step instead.
        return ApplyDateTimeConcatMapping(translated.empty() ? text : translated, mapping, table);
    };

    // The exported columns as the exporter describes them.
    const IMVDBPtr<IMVDataExporter> exporter = [this]
    {
        IMVDBPtr<IMVDataExporter> e;
        if (m_exporter)
            m_exporter->QueryInterface(IMVDataExporter::GetIDI(), e.GetVoidAddressOf());
        return e;
    }();
    if (exporter && m_odbcManager)
    {
        c.decodeNullChar = exporter->get_DecodeNullChar();
        c.geometryType = exporter->get_GeometryType();
        const short* count = exporter->get_ColumnCount();
        const auto order = [&exporter](int at) { return exporter->GetColumnDescOrder(at); };
        for (int i = 0; count != nullptr && i < *count; ++i)
        {
            try
            {
                const RSColumnDesc& d = ::GetColumnDesc(*m_odbcManager, order, i);
                OraControlColumn column;
                column.name = d.Name;
                GetTranslatedName(column.targetName, d.Name, writer.tableName.c_str(), 17);
                // A column whose translated name comes back empty keeps its source name, so the
                // control file has a name for it.
                if (column.targetName.empty())
                    column.targetName = d.Name;
                GetTableColumnType(column.targetType, writer.tableName.c_str(), &d);
                column.sqlType = d.SqlType;
                column.columnSize = static_cast<long>(d.ColumnSize);
                column.decimalDigits = d.DecimalDigits;
                column.displaySize = d.BufferLength;
                column.nullable = d.Nullable == 1;
                column.excluded = d.Skipped;
                column.lob = d.IsLob;
                column.lobKind = d.LobKind;
                column.maxLobLength = d.MaxDataLength;
                column.longRawToBlob = d.Trait(RS_TRAIT_LONG_RAW_TO_BLOB);
                column.fraction = d.Trait(RS_TRAIT_WANT_FRACTION);
                column.informixType = d.SourceTypeText;
                // Excluded and LOB columns do not count toward the row width: display sizes 10 and
                // 20 beside a LOB give 30.
                if (!column.excluded && !column.lob)
                    o->rowWidth += column.displaySize;
                c.columns.push_back(column);
            }
            catch (...)
            {
                // The first column that cannot be described ends the list. Those already added
                // stay, in exporter order.
                break;
            }
        }
        if (count != nullptr)
            o->maxLongData = GetMaxLongData(*m_odbcManager, order, *count);
    }
    return o;
}
