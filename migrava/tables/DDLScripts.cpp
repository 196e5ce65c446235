// The DDL files of a table: its converted sub-objects sorted into a table, a constraints and an
// index part, with header lines, written beside the data files.
#include "DDLGenerator.h"
#include "ObjectTexts.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <functional>
#include <set>
#include <vector>
#include <cstring>

#include "CODBCManager.h"
#include "IMVDBObjectInfo.h"
#include "IMVDBSQLTranslator.h"
#include "IdentifierRules.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "Migrava.h"
#include "ObjectNames.h"
#include "ObjectWriter.h"
#include "OraIdentity.h"
#include "ReportManager.h"
#include "SpatialTypeNames.h"

// WriteDDLScript finds the parts of a script by these lines and then removes them, so each must
// reach it unchanged, with its line break.
const char* const kTableScriptDelimiter = "----CREATE TABLE SCRIPT DELIMITER-----\n";
const char* const kConstraintScriptDelimiter = "----CREATE CHECK CONSTRAINT SCRIPT DELIMITER-----\n";
const char* const kIndexScriptDelimiter = "----CREATE INDEX SCRIPT DELIMITER-----\n";

namespace
{

// Two sets of numbers stand here: kColumnKind and kIndexKind are kinds of objects, the others are
// product ids. That is why 32 can be both kIndexKind and kVPostgres. kLastTarget is the highest id
// that counts as a defined target.
constexpr int kDb2 = 0;
constexpr int kOracle = 1;
constexpr int kMySql = 4;
constexpr int kHiRdb = 10;
constexpr int kTeradata = 27;
constexpr int kColumnKind = 17;
constexpr int kLastTarget = 35;
constexpr int kIndexKind = 32;
constexpr int kPostgreSql = 7;
constexpr int kEnterpriseDb = 8;
constexpr int kVPostgres = 32;

// A PostgreSQL server builds a table's keys in one pass over loaded rows far faster than it
// keeps them up row by row through COPY: on the sequences whose constraints file runs after the
// data, the keys wait there, ahead of the foreign keys that may name them.
bool KeysAfterData(int targetId, int sequence, bool query)
{
    // A query's table keeps its keys in the table part whatever the sequence is.
    return !query && (sequence == kClean || sequence == kFast) &&
           (targetId == kPostgreSql || targetId == kEnterpriseDb || targetId == kVPostgres);
}

// A null object gives an empty text, so callers need no check of their own.
std::string Text(IMVDBObjectInfo* object, const char* name)
{
    std::string value;
    if (object != nullptr)
        ::GetParam<IMVDBObjectInfo, std::string>(object, name, &value);
    return value;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. An empty search text would be found at every position and never end, hence
// the early return.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string Trim(const std::string& text)
{
    static const char* blanks = " \t\r\n\v\f";
    const size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

// The time as ctime writes it, without its line break.
std::string TimeText(time_t time)
{
    // ctime_r ends its text with a line break. Left in, it would split the header line, and for
    // targets with line comments what follows would no longer be part of the comment.
    char stamp[64] = {};
    ctime_r(&time, stamp);
    std::string text = stamp;
    ReplaceAll(text, "\n", "");
    return text;
}

// True when test holds for one of the object's child objects.
bool AnyChild(IMVDBObjectInfo* object, const std::function<bool(IMVDBObjectInfo*)>& test)
{
    // Without a database or a child list there is no child to test, and the answer is false. An id
    // the database cannot resolve is passed over.
    IMVDBDatabaseInfo2* database = object->get_DatabaseInfo();
    MVDBChildObjectList* children = object->get_ChildObjects();
    if (database == nullptr || children == nullptr)
        return false;
    for (const int32_t id : *children)
    {
        IMVDBObjectInfo* raw = nullptr;
        if (database->get_ObjectId(id, &raw) != 0 || raw == nullptr)
            continue;
        IMVDBPtr<IMVDBObjectInfo> child;
        // get_ObjectId hands over a reference; Attach takes it without adding another, so it is
        // given back at the end of each pass.
        child.Attach(raw);
        if (test(child.Get()))
            return true;
    }
    return false;
}

std::string UpperText(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// False when a column the part names (its REFERENCE children) is none of the given ones.
bool NamesOnlyColumnsOf(IMVDBObjectInfo* part, const std::set<std::string>& upperColumns)
{
    // A part without REFERENCE children, or whose references carry no column, passes the test.
    // With the columns ID and NAME, an index over id is kept, while one over id and salary is not,
    // because SALARY is not in the set. The set must be upper-cased, as the child's column is
    // upper-cased before the lookup.
    return !AnyChild(part,
                     [&](IMVDBObjectInfo* child)
                     {
                         std::string column;
                         if (const MVDBAttributeMap* attributes = child->get_Attributes())
                         {
                             const auto found = attributes->find("column");
                             if (found != attributes->end())
                                 column = found->second;
                         }
                         return Text(child, "XMLName") == "REFERENCE" && !column.empty() &&
                                upperColumns.count(UpperText(column)) == 0;
                     });
}

// The check's column and clause attributes name one of the columns.
bool CheckObjectNamesAnyOf(IMVDBObjectInfo* check, const std::set<std::string>& upperColumns)
{
    // A check without attributes names no column, so the caller keeps it.
    const MVDBAttributeMap* attributes = check->get_Attributes();
    if (attributes == nullptr)
        return false;
    const auto attribute = [attributes](const char* key)
    {
        const auto found = attributes->find(key);
        return found != attributes->end() ? found->second : std::string();
    };
    return CheckNamesAnyOf(attribute("column_name"), attribute("clause"), upperColumns);
}

// The objects of the range but the "SqlScripts" containers whose every part is in the range too.
MVDBObjectInfoList WithoutScriptContainers(MVDBObjectInfoList::const_iterator first,
                                           MVDBObjectInfoList::const_iterator end)
{
    // The whole range is collected first, as a container's parts may stand ahead of it or behind
    // it.
    std::set<IMVDBObjectInfo*> inRange;
    for (auto it = first; it != end; ++it)
        inRange.insert(it->Get());
    MVDBObjectInfoList kept;
    for (auto it = first; it != end; ++it)
    {
        IMVDBObjectInfo* object = it->Get();
        IMVDBDatabaseInfo2* database = object != nullptr ? object->get_DatabaseInfo() : nullptr;
        MVDBChildObjectList* children = object != nullptr ? object->get_ChildObjects() : nullptr;
        // Only a container whose every part is converted on its own may be left out. One without
        // children, or without a database to look them up in, therefore stays.
        bool partsInRange = database != nullptr && children != nullptr && !children->empty() &&
                            Text(object, "XMLName") == "SqlScripts";
        if (partsInRange)
            for (const int32_t id : *children)
            {
                IMVDBObjectInfo* raw = nullptr;
                if (database->get_ObjectId(id, &raw) != 0 || raw == nullptr)
                {
                    // A part that cannot be found might exist only through its container, so the
                    // container is kept.
                    partsInRange = false;
                    break;
                }
                IMVDBPtr<IMVDBObjectInfo> child;
                child.Attach(raw);
                // Objects are compared by address, which works because the database and the range
                // refer to the same objects.
                if (inRange.count(child.Get()) == 0)
                {
                    partsInRange = false;
                    break;
                }
            }
        if (!partsInRange)
            kept.push_back(*it);
    }
    return kept;
}

} // namespace

void DDLGenerator::CommentMarkers(int targetId, std::string& open, std::string& close)
{
    // An empty close stands for line comments. Callers pass !close.empty() on to CommentSafeText
    // to say that the text goes into a block comment.
    open = targetId == kHiRdb ? "/*" : "--";
    close = targetId == kHiRdb ? "*/" : "";
}

std::string DDLGenerator::VersionLines(const std::string& open, const std::string& close, time_t time) const
{
    return open + " File generated by " + GetProgramBanner() + close + "\n" + open +
           " Timestamp: " + TimeText(time) + close + "\n";
}

DB_VERSION_INFO DDLGenerator::GetTargetDbms()
{
    return m_owner->get_TargetDbms();
}

std::string DDLGenerator::GetTargetDbmsKeyword(const DB_VERSION_INFO& target)
{
    // Only these exact ids have a keyword: kEnterpriseDb and kVPostgres, which KeysAfterData
    // treats like PostgreSQL, give an empty text.
    switch (target.primary.DbmsType)
    {
    case 0:
        return "DB2";
    case 1:
        return "ORACLE";
    case 2:
        return "MSSQL";
    case 4:
        return "MYSQL";
    case 7:
        return "POSTGRESQL";
    default:
        return std::string();
    }
}

std::string DDLGenerator::GetDestPassword(const std::string& section)
{
    std::string password;
    // Only the password is asked for; the null arguments leave out the other login values.
    m_owner->GetTargetDBLoginInfo(section.c_str(), nullptr, nullptr, &password);
    return password;
}

void DDLGenerator::WriteTableScript(bool windows)
{
    if (m_tableScriptWriter)
        m_tableScriptWriter(windows);
    else
        LogTraceF("\nNo import script writer for target %d: no import script",
                  GetTargetDbms().primary.DbmsType);
}

// Converts the sub-objects, sorts them into parts, turns each part into text, and joins the texts
// with delimiter lines. The joined text is translated as a whole and cut into files again by
// WriteDDLScript. A failed conversion or table part sets the status to -1 but does not stop the
// method, so the files are still written and the failure shows in the printed status and the
// return value.
int DDLGenerator::Generate(IMVDBObjectInfo* table, Position first, Position end)
{
    MV_PROFILE_SCOPE("DDLGenerator::Generate");
    Migrava& driver = *m_owner;
    // WriteIdxFileHeader and WriteDDLScript take the table from this field, so it is set before
    // anything else is done.
    m_generating = table;
    LogTrace("\nEntered GenerateDDL");
    const int targetId = GetTargetDbms().primary.DbmsType;
    // An undefined target is an error only when DDL is all that was asked for. Otherwise the run
    // goes on without DDL files, and 0 is returned.
    if (targetId > kLastTarget)
    {
        if (!driver.get_DDLOnly())
            return 0;
        LogCompilerMessage(1, "", 0, 0, "%s", "\nGenerating DDL...");
        LogPrint("Failed");
        LogCompilerMessage(3, "", 0, 0, "%s", "Database type is undefined. Use the option /TARGET");
        return -1;
    }
    LogCompilerMessage(1, "", 0, 0, "%s", "\nGenerating DDL...");

    const std::string outputName = driver.GetOutTableName(table, 1, false);
    std::string open, close;
    CommentMarkers(targetId, open, close);
    const int sequence = driver.GetMigrationSequence();
    // These two sequences only change the name that the path manager gives the table file; the
    // names of the constraints and index files do not depend on it.
    const bool oneFile = sequence == 1 || sequence == 3;
    driver.SetTranslatorQueryName((driver.GetCurrentOutputFileName() + "_ddl.sql").c_str());

    int status = 0;
    // A table's scripts container is not written: its parts are converted on their own.
    const MVDBObjectInfoList converted = WithoutScriptContainers(first, end);
    // Only the conversion uses the list without containers. The loop below walks the original
    // range and passes over containers by their name.
    if (driver.ConvertObjects(converted.cbegin(), converted.cend()) != 0)
        status = -1;

    // Sort the sub-objects into the table, constraints and index parts, in list order.
    MVDBObjectInfoList tables, keys, constraints, indexes, selfReferences;
    const char* select = driver.get_SelectClause();
    const bool query = select != nullptr && *select != '\0';
    const bool keysAfterData = KeysAfterData(targetId, sequence, query);
    // Becomes true at the table's data entry, unless a query is exported. Sub-objects behind that
    // entry then go to the constraints part, so the order of the range decides which statements
    // run before the data is loaded and which after.
    bool afterData = false;
    // A query's table keeps only the keys and indexes over columns its result set has.
    std::set<std::string> resultColumns;
    // Without a query the set stays empty, which switches off the column test in the loop.
    if (query)
        for (int i = 0, n = driver.GetExportedColumnCount(); i < n; ++i)
            resultColumns.insert(UpperText(driver.GetColumnDesc(i).Name));
    for (Position it = first; it != end; ++it)
    {
        IMVDBObjectInfo* object = it->Get();
        const std::string xmlName = Text(object, "XMLName");
        bool excluded = false;
        ::GetStrParam<IMVDBObjectInfo, bool>(object, "Exclude", &excluded);
        // The table itself is exempt from the test: without its statement the other parts would
        // have nothing to refer to.
        if (!resultColumns.empty() && object != table && !NamesOnlyColumnsOf(object, resultColumns))
            continue;
        // A check over a source column the query leaves out cannot be created on its table.
        if (query && xmlName == "CheckConstraint" &&
            CheckObjectNamesAnyOf(object, driver.GetLeftOutQueryColumns()))
            continue;
        // The scripts container of a table comes with each of its parts on its own.
        if (xmlName.empty() || excluded || xmlName == "SqlScripts")
            continue;
        // Both kinds share one list and keep their order, so a drop that stands ahead of its index
        // stays ahead of it in the file.
        if (xmlName == "DropIndex" || xmlName == "Index")
            indexes.push_back(*it);
        else if (keysAfterData && (xmlName == "PrimaryKey" || xmlName == "UniqueConstraint"))
            keys.push_back(*it);
        else if (xmlName == "TableData")
        {
            tables.push_back(*it);
            if (!query)
                afterData = true;
        }
        else if (xmlName == "ForeignKey")
        {
            // Another table's key that closes a cycle through this one: added once this table's
            // rows are loaded too, as a key in the table's DDL would refuse the other table's rows.
            const bool own = driver.GetOutTableName(object, 1, false) == outputName;
            // With kFast the table's own foreign keys are set aside and added behind all other
            // constraints; with the other sequences they keep their place.
            if (own)
                (sequence == kFast ? selfReferences : constraints).push_back(*it);
            else
                constraints.push_back(*it);
        }
        else
        {
            if (xmlName == "DropTable")
            {
                // The drop statement is written from its own object, which does not know what was
                // set on the table. Both values are therefore copied over before the export.
                const std::string renamed = Text(table, "RENAMED");
                if (!renamed.empty())
                    ::SetParam<IMVDBObjectInfo, std::string>(object, "RENAMED", &renamed);
                int commented = 0;
                ::GetParam<IMVDBObjectInfo, int>(table, "COMMENTED", &commented);
                if (commented == 1)
                    ::SetParam<IMVDBObjectInfo, int>(object, "COMMENTED", &commented);
            }
            (afterData ? constraints : tables).push_back(*it);
        }
    }
    // A foreign key can only refer to a primary key or unique constraint that exists, so the keys
    // go first and the foreign keys set aside go last. For a PostgreSQL target with kFast, the
    // range PrimaryKey, TableData, own ForeignKey, Comment gives the constraints part PrimaryKey,
    // Comment, ForeignKey; the data entry stays in the table part.
    constraints.insert(constraints.begin(), keys.begin(), keys.end());
    constraints.insert(constraints.end(), selfReferences.begin(), selfReferences.end());

    const std::string targetTable = driver.GetTranslatedObjectName(outputName, 0);
    const time_t runStart = driver.GetRunStartTime();
    // CreateTabScript and WriteSpatialMetadata read these names, so they must be set before the
    // table part is built.
    m_outputName = outputName;
    m_targetTable = targetTable;
    std::string tablePart;
    // After a failure the part holds only its heading comment, because the statements are appended
    // at the very end of CreateTabScript. The part is therefore not empty and still gets its
    // header below.
    if (CreateTabScript(tablePart, tables.cbegin(), tables.cend()) == -1)
        status = -1;
    if (!tablePart.empty())
    {
        std::string header = open + " DDL script for table " + driver.GetTableHeaderCommentName(table) +
                             " for " + CommentSafeText(driver.GetTargetDisplayName(), !close.empty()) +
                             close + "\n";
        if (driver.GetVersionTimestamps())
        {
            if (!driver.GetPathManager().IsGroupingOn())
                header += VersionLines(open, close, runStart);
            else
            {
                // The group file starts with this command once.
                driver.SetVersionTimestamps(false);
                // With the flag cleared, the constraints and index headers of this table carry no
                // version lines either, and the next tables do not come into this branch.
                header += "\nSET DEFINE OFF\n\n";
            }
        }
        tablePart = header + tablePart;
    }

    // Cleared for each table, so that the result of an earlier one does not reach the import
    // script writers.
    m_tableHasConstraints = false;
    std::string constraintPart;
    CreateConstraintsScript(constraintPart, constraints.cbegin(), constraints.cend());
    if (!constraintPart.empty())
    {
        std::string header;
        driver.WriteConstraintsFileHeader(header, driver.GetTargetDisplayName(), runStart);
        // The delimiter stands ahead of the header, so the header goes into the constraints file
        // when the text is cut there. The index part below is built the same way.
        constraintPart = kConstraintScriptDelimiter + header + constraintPart;
        m_tableHasConstraints = true;
    }

    std::string indexPart;
    CreateIdxScript(indexPart, indexes.cbegin(), indexes.cend());
    if (!indexPart.empty())
    {
        std::string header;
        WriteIdxFileHeader(header, driver.GetTargetDisplayName(), runStart);
        indexPart = kIndexScriptDelimiter + header + indexPart;
        m_tableHasIndexes = true;
    }

    // All parts are translated as one text. The delimiter lines have to come through this
    // unchanged, or the parts would all end up in the table file.
    const std::string whole = driver.TranslateScript(tablePart + constraintPart + indexPart);
    // A failed write has printed its reason: the status starts a line of its own.
    const bool written = WriteDDLScript(whole, oneFile) == 0;
    if (!written)
        status = -1;
    LogPrint(((written ? "" : "\n") + ReportManager::ParseConvertStatus(status)).c_str());
    // A partitioning or an inheritance the target table does not carry is named on the console too.
    for (const auto& [mark, what] :
         {std::pair<std::string, const char*>{"/* Migrava: not converted (partitioning): ", "Partitioning"},
          {"/* Migrava: not converted (inheritance): ", "Inheritance"}})
        for (size_t at = whole.find(mark); at != std::string::npos; at = whole.find(mark, at))
        {
            // Moving past the mark lets the next search go on from here, so each note is printed
            // once.
            at += mark.size();
            // Without an end mark the computed length reaches beyond the text, and substr then
            // gives all that is left.
            const size_t end = whole.find(" */", at);
            LogCompilerMessage(1, "", 0, 0, "\n%s not carried: %s", what, whole.substr(at, end - at).c_str());
        }
    return status == 0 ? 0 : -1;
}

// Collects the statements in a text of its own and passes it through several steps, whose order
// matters. The checks for statements the target could not use come last, and only a text that
// passes them is appended to out; before that, out has received just the heading comment.
int DDLGenerator::CreateTabScript(std::string& out, Position first, Position end)
{
    MV_PROFILE_SCOPE("DDLGenerator::CreateTabScript");
    Migrava& driver = *m_owner;
    if (driver.GetDeveloperMode())
        driver.SetTranslatorQueryName(nullptr);
    LogTrace("\nEntered CreateTabScript");
    const int targetId = GetTargetDbms().primary.DbmsType;
    std::string open, close;
    CommentMarkers(targetId, open, close);
    out += open + " Create table statement" + close + "\n\n";

    std::string exportData;
    // The session comes with a reference that has to be given back. Without a session the value
    // stays empty, which rules out the Teradata branch below.
    if (IMVDBDatabaseSession* session = driver.get_DatabaseSession())
    {
        ::GetParam<IMVDBDatabaseSession, std::string>(session, "EXPORT_DATA", &exportData);
        session->Release();
    }
    exportData = LowerCaseText(exportData);

    std::string work;
    if (targetId == kOracle)
    {
        // The range is divided right behind the table statement. The spatial metadata and the
        // scripts for an identity column need the table to exist, and they have to stand ahead of
        // the remaining parts.
        Position table = first;
        while (table != end && Text(table->Get(), "XMLName") != "Table")
            ++table;
        if (table != end)
        {
            // One step further, so that the half-open range [first, table) includes the table
            // statement itself.
            ++table;
            driver.ExportObject(work, first, table);
            if (WriteSpatialMetadata(work) != 0)
            {
                LogTrace("\nLeft CreateTabScript - Error");
                return -1;
            }
            // An identity column gets a sequence and trigger script of its own.
            std::string none;
            CreateOraIdentityColumn(driver, work, none);
            driver.ExportObject(work, table, end);
        }
        else
        {
            // Writing nothing would lose the parts the list does hold.
            LogCompilerMessage(2, "", 0, 0,
                               "Warning: the table part list holds no table statement; its parts are "
                               "written as they are");
            driver.ExportObject(work, first, end);
        }
    }
    else if (targetId == kTeradata && exportData == "1" && first != end)
    {
        // The first object is exported by a call of its own. The branch requires a range that is
        // not empty, because next would otherwise step beyond its end.
        Position next = first;
        ++next;
        driver.ExportObject(work, first, next);
        driver.ExportObject(work, next, end);
    }
    else
        driver.ExportObject(work, first, end);

    // A longer mark has to come before the shorter one it contains. From "a int, --MigravaComment"
    // the first entry leaves "a int"; had the bare mark been removed first, the comma and the
    // blank would have stayed behind in the column list.
    const char* const hirdbMarks[] = {", /*MigravaComment*/", "/*MigravaComment*/", "/*MigravaSD*/"};
    const char* const otherMarks[] = {", --MigravaComment", "--MigravaComment", ";--MigravaSD",
                                      "--MigravaSD"};
    if (targetId == kHiRdb)
        for (const char* mark : hirdbMarks)
            ReplaceAll(work, mark, "");
    else
        for (const char* mark : otherMarks)
            ReplaceAll(work, mark, "");
    // After the marks: text after a removed comment mark is DDL again.
    work = QualifySpatialTypeNames(work);
    // A file of several parts sets the search path once.
    const std::string path = driver.MovedSearchPath();
    const std::string ddl = ValidateOutput(driver.MoveSchemaNames(work));
    // The MySQL client drops a carriage return before a line feed, which only a quoted name keeps.
    if (targetId == kMySql && ddl.find("\r\n") != std::string::npos)
    {
        LogCompilerMessage(3, "", 0, 0,
                           "\nA name of table %s holds a carriage return before a line feed, which the MySQL "
                           "client does not pass on\n",
                           CommentSafeText(m_outputName, false).c_str());
        LogTrace("\nLeft CreateTabScript - Error");
        return -1;
    }
    // A name holding a control character that XML cannot carry does not reach the converter: its
    // table statement, not converted, would create no table for the rows.
    const bool control =
        std::any_of(m_outputName.begin(), m_outputName.end(),
                    [](char c) { return c >= 0 && c < ' ' && c != '\t' && c != '\n' && c != '\r'; });
    // Both conditions are needed. A statement that was not converted but belongs to a table with
    // an ordinary name stays in the file as a comment and does not fail here. Tab, line feed and
    // carriage return are not counted as control characters above, since XML can carry them, and c
    // >= 0 leaves out the bytes of UTF-8 letters where char is signed.
    if (control && ddl.find("/* Migrava: not converted (table statement)") != std::string::npos)
    {
        LogCompilerMessage(3, "", 0, 0, "\nThe table statement of %s could not be converted\n",
                           CommentSafeText(m_outputName, false).c_str());
        LogTrace("\nLeft CreateTabScript - Error");
        return -1;
    }
    // The search path is added only if out does not hold it yet. An empty path is found at the
    // start of any text and so adds nothing.
    out += driver.GetHeaderCommandsForSQLfiles() + (out.find(path) == std::string::npos ? path : "") + ddl;
    driver.SetTranslatorDevelopmentMode(false);
    LogTrace("\nLeft CreateTabScript - Ok");
    return 0;
}

int DDLGenerator::WriteSpatialMetadata(std::string& work)
{
    Migrava& driver = *m_owner;
    CODBCManager* reader = driver.get_ODBCManager();
    // Without a reader for the source there is no metadata to fetch. That is no error, and the
    // script goes on without the row.
    if (reader == nullptr)
        return 0;
    // The last geometry column that is exported names the metadata row.
    std::string column;
    const int count = driver.GetExportedColumnCount();
    for (int i = 0; i < count; ++i)
    {
        const RSColumnDesc* desc = nullptr;
        // A column whose description cannot be had is passed over instead of ending the table's
        // script.
        try
        {
            desc = &driver.GetColumnDesc(i);
        }
        catch (...)
        {
            continue;
        }
        // A later match replaces an earlier one: with the geometry columns A and B both exported,
        // B is used. A skipped column does not exist in the target and must not be named.
        if (!desc->Skipped && desc->SourceKind == 5)
            column = desc->Name;
    }
    if (column.empty())
        return 0;
    std::string targetColumn;
    // If the name cannot be translated, the source's name is used, so the statement still names a
    // column.
    if (driver.GetTranslatedName(targetColumn, column.c_str(), m_outputName.c_str(), kColumnKind) != 0)
        targetColumn = column;
    std::string statement;
    // The metadata is first built for the table's output name and then fetched as a statement with
    // the target's names. When the build fails, the second call is not made, and the error message
    // belongs to the call that failed.
    if (reader->GeometryMetadataStructureBuild(m_outputName.c_str()) != 0 ||
        reader->GeometryMetadataStructureGet(m_targetTable.c_str(), targetColumn.c_str(), statement) != 0)
    {
        LogCompilerMessage(
            3, "", 0, 0,
            ("The spatial metadata of " + m_outputName + " cannot be read: " + reader->GetErrorMessage())
                .c_str());
        return -1;
    }
    work += statement + driver.get_StatementDelimiter() + "\n\n";
    return 0;
}

int DDLGenerator::CreateConstraintsScript(std::string& out, Position first, Position end)
{
    MV_PROFILE_SCOPE("DDLGenerator::CreateConstraintsScript");
    Migrava& driver = *m_owner;
    const char* select = driver.get_SelectClause();
    const bool query = select != nullptr && *select != '\0';
    // A query's table has constraints only when the run asks for them. Nothing is appended here,
    // and Generate takes an empty part to mean that no constraints file is wanted.
    if ((query && !driver.GetExportConstraintsForQueries()) || GetTargetDbms().primary.DbmsType > kLastTarget)
        return 0;
    LogTrace("\nEntered CreateConstraintsScript");
    std::string text;
    driver.ExportObject(text, first, end);
    // Trimming comes before the test, since text made of blanks alone would otherwise lead to a
    // file that holds only a header.
    text = Trim(text);
    if (!text.empty())
        out += text + "\n\n";
    LogTrace("\nLeft CreateConstraintsScript - Ok");
    return 0;
}

int DDLGenerator::CreateIdxScript(std::string& out, Position first, Position end)
{
    MV_PROFILE_SCOPE("DDLGenerator::CreateIdxScript");
    Migrava& driver = *m_owner;
    const char* select = driver.get_SelectClause();
    const bool query = select != nullptr && *select != '\0';
    // The index kind is in this set when the source cannot list indexes. Neither then nor for a
    // query is an index part written, and the caller still gets 0.
    if (driver.GetNotSupportedKinds().count(kIndexKind) != 0 || query ||
        GetTargetDbms().primary.DbmsType > kLastTarget)
        return 0;
    LogTrace("\nEntered CreateIndexScript");
    std::string text;
    driver.ExportObject(text, first, end);
    text = Trim(text);
    if (!text.empty())
    {
        out += text + "\n\n";
        // The statistics statement covers the indexes as well, so it has to follow them. Without
        // any index text it is left out.
        driver.WriteAnalyzeStats(out);
        m_tableHasIndexes = true;
    }
    else
        m_tableHasIndexes = false;
    LogTrace("\nLeft CreateIdxScript - Ok\n");
    return 0;
}

void DDLGenerator::WriteIdxFileHeader(std::string& out, const std::string& target, time_t time)
{
    Migrava& driver = *m_owner;
    std::string open, close;
    CommentMarkers(GetTargetDbms().primary.DbmsType, open, close);
    const std::string table = driver.GetTableHeaderCommentName(m_generating);
    out += open + " DDL script for indexes for table " + table + " for " +
           CommentSafeText(target, !close.empty()) + close + "\n";
    // Generate clears this flag for a group file, which then gets no version lines here.
    if (driver.GetVersionTimestamps())
        out += VersionLines(open, close, time);
    out += driver.GetHeaderCommandsForSQLfiles();
}

// The code is handed in by the caller because the printing done first could change errno before
// the message is made.
void DDLGenerator::ReportFileError(const char* context, int code)
{
    LogPrint("Failed");
    CSystemError error;
    LogCompilerMessage(3, "", 0, 0, "%s", error.GetErrorMessage(context, code));
    LogTrace("\nLeft CreateOutFile - Error");
}

int DDLGenerator::WriteDDLScript(std::string text, bool oneFile)
{
    MV_PROFILE_SCOPE("DDLGenerator::WriteDDLScript");
    Migrava& driver = *m_owner;
    PathManager& paths = driver.GetPathManager();
    const std::string folder = driver.get_ExportDir();
    const std::string name = driver.GetCurrentOutputFileName();
    // The constraints part has to stand ahead of the index part, as Generate builds it: the length
    // of the middle part below is the distance from one delimiter to the other.
    const size_t constraints = text.find(kConstraintScriptDelimiter);
    const size_t indexes = text.find(kIndexScriptDelimiter);

    const std::string tablePath = paths.GetTableFileName(oneFile, folder, name);
    if (!oneFile)
        SetDDLFileParam(m_generating, tablePath);
    struct Part
    {
        std::string path, text;
        const char* context;
        std::string temporary;
    };
    std::vector<Part> parts;
    // The table file is the first entry even when it has no text. The index part is therefore the
    // second entry without constraints and the third with them, which the branches below rely on.
    parts.push_back({tablePath, std::string(), "Creating DDL script file", std::string()});
    if (constraints != std::string::npos)
        parts.push_back({paths.GetConstraintsFileName(folder, name), std::string(),
                         "Creating script file for table constraints", std::string()});
    if (indexes != std::string::npos)
        parts.push_back({paths.GetIndexesFileName(folder, name), std::string(), "Creating index script file",
                         std::string()});

    if (constraints == std::string::npos && indexes == std::string::npos)
        parts[0].text = text;
    else if (constraints == std::string::npos)
    {
        parts[0].text = text.substr(0, indexes);
        parts[1].text = text.substr(indexes);
    }
    else
    {
        // With the constraints delimiter at 500 and the index delimiter at 800, the table part
        // gets the first 500 characters, the constraints part the 300 from there on, and the index
        // part everything from 800.
        parts[0].text = text.substr(0, constraints);
        parts[1].text = text.substr(constraints,
                                    indexes == std::string::npos ? std::string::npos : indexes - constraints);
        if (indexes != std::string::npos)
            parts[2].text = text.substr(indexes);
    }
    const bool grouping = paths.IsGroupingOn();
    // In a group file an EXIT behind one table would end SQL*Plus before it reaches the statements
    // of the next. The setting is therefore switched off before it is read below.
    if (grouping)
        driver.SetSqlplusExitCmd(false);
    const bool exit = GetTargetDbms().primary.DbmsType == kOracle && driver.get_SqlplusExitCmd();
    for (Part& part : parts)
    {
        // The delimiters have done their work once the text is cut, and are taken out before
        // anything is written.
        for (const char* delimiter :
             {kTableScriptDelimiter, kConstraintScriptDelimiter, kIndexScriptDelimiter})
            ReplaceAll(part.text, delimiter, "");
        // Without grouping each file is a script of its own, so each of them ends with the
        // command.
        if (exit)
            part.text += "EXIT" + std::string(driver.get_StatementDelimiter()) + "\n\n";
    }

    if (grouping)
    {
        // Every part goes to the one group file, appended in order.
        std::string whole;
        for (const Part& part : parts)
            whole += part.text;
        if (!WriteObjectFile(parts[0].path, whole, true))
        {
            ReportFileError(parts[0].context, errno);
            return -1;
        }
    }
    else
    {
        // Each part goes to a file of its own beside its final name; only when all are written do
        // they replace their files, so a failure leaves no part of the table.
        const auto removeTemporaries = [&parts]()
        {
            // An empty name means that the part has no temporary file yet. After a failed rename,
            // the parts already moved have no file under their temporary name, and unlink has
            // nothing to remove for them.
            for (const Part& part : parts)
                if (!part.temporary.empty())
                    ::unlink(part.temporary.c_str());
        };
        for (Part& part : parts)
        {
            // A file cannot be renamed over a folder. Testing for one here reports the failure
            // before any of the table's files has been replaced.
            struct stat info = {};
            if (::stat(part.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            {
                removeTemporaries();
                ReportFileError(part.context, EISDIR);
                return -1;
            }
            // The temporary file is in the same folder because rename works only within one file
            // system. mkostemp writes the letters it chose over the six X, so it needs a text it
            // may change.
            std::string temporary = part.path + ".XXXXXX";
            const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
            if (fd < 0)
            {
                // errno is kept first, as the removal of the other files can overwrite it.
                const int code = errno;
                removeTemporaries();
                ReportFileError(part.context, code);
                return -1;
            }
            // The name is stored only now, when the file exists, so that the removal on failure
            // covers this part too.
            part.temporary = temporary;
            // mkostemp creates the file for its owner alone. The mode is widened here, as the
            // finished file keeps it after the rename.
            bool written = ::fchmod(fd, 0644) == 0;
            // One call may write less than it was given, so the loop goes on behind the bytes
            // already written. A call interrupted by a signal is repeated, while a result of 0
            // counts as a failure, which keeps the loop from running forever. A part without text
            // leaves an empty file.
            for (size_t done = 0; written && done < part.text.size();)
            {
                const ssize_t n = ::write(fd, part.text.data() + done, part.text.size() - done);
                if (n < 0 && errno == EINTR)
                    continue;
                written = n > 0;
                if (written)
                    done += static_cast<size_t>(n);
            }
            // errno is taken before close can change it. The close stands first in the condition
            // below, so the descriptor is given back after a failed write too, and an error that
            // only close reports also counts. Where no error number was set, EIO is reported.
            const int code = errno;
            written = (::close(fd) == 0) && written;
            if (!written)
            {
                removeTemporaries();
                ReportFileError(part.context, code != 0 ? code : EIO);
                return -1;
            }
        }
        // Comes after each part is written and closed; an existing file is replaced in one step,
        // so a reader never sees half of it.
        for (Part& part : parts)
            if (::rename(part.temporary.c_str(), part.path.c_str()) != 0)
            {
                const int code = errno;
                removeTemporaries();
                ReportFileError(part.context, code);
                return -1;
            }
    }
    // A text that holds a constraints delimiter sets the flag even when Generate did not build it;
    // a flag that is already set stays.
    m_tableHasConstraints = m_tableHasConstraints || constraints != std::string::npos;
    return 0;
}

bool HasNonIdentifierChars(const std::string& text)
{
    // The fixed ranges do not depend on the locale, as isalnum would, and each byte of a non-ASCII
    // letter counts as a character outside them. An empty text gives false.
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return true;
    return false;
}

size_t CountConvertStatusOk(MVDBObjectInfoList::const_iterator first, MVDBObjectInfoList::const_iterator last)
{
    size_t count = 0;
    for (auto it = first; it != last; ++it)
    {
        // Set anew for each object, so one without a status cannot pass with the value of the
        // object before it.
        int status = -1;
        ::GetParam<IMVDBObjectInfo, int>(it->Get(), "ConvertStatus", &status);
        if (status == 0)
            ++count;
    }
    return count;
}

// Headers and statements of the driver that the DDL parts share.

void Migrava::WriteConstraintsFileHeader(std::string& out, const std::string& target, time_t time)
{
    MV_PROFILE_SCOPE("Migrava::WriteConstraintsFileHeader");
    std::string open, close;
    DDLGenerator::CommentMarkers(get_TargetDbms().primary.DbmsType, open, close);
    // The driver's own current table is named here, whereas WriteIdxFileHeader takes the one the
    // generator works on.
    const std::string table = GetTableHeaderCommentName(m_currentTable);
    out += open + " DDL script for constraints for table " + table + " for " +
           CommentSafeText(target, !close.empty()) + close + "\n";
    if (m_versionTimestamps)
        out += open + " File generated by " + GetProgramBanner() + close + "\n" + open +
               " Timestamp: " + TimeText(time) + close + "\n";
    out += GetHeaderCommandsForSQLfiles();
}

// SET DEFINE OFF keeps SQL*Plus from reading an ampersand in the statements as the start of a
// variable and asking for its value. With grouping the result is empty, since Generate writes the
// command into the group file itself.
std::string Migrava::GetHeaderCommandsForSQLfiles()
{
    MV_PROFILE_SCOPE("Migrava::GetHeaderCommandsForSQLfiles");
    // An Informix file carries no CONNECT: its password would stand in the file. The import
    // script connects and hands the password over from the environment.
    if (get_TargetDbms().primary.DbmsType == kOracle && !m_pathManager.IsGroupingOn())
        return "SET DEFINE OFF\n\n";
    return std::string();
}

void Migrava::WriteAnalyzeStats(std::string& out)
{
    MV_PROFILE_SCOPE("Migrava::WriteAnalyzeStats");
    const DbmsDescriptor target = get_TargetDbms().primary;
    // The statement is written only for DB2 with a sub type other than 1, and not when the setting
    // is 1. In all other cases out stays as it was.
    if (GetIniValueLogic("ddl", "statistics_statements") == 1 || target.DbmsType != kDb2 ||
        target.SubType == 1)
        return;
    IMVDBObjectInfo* object = m_currentTable;
    // The target's name is preferred, and the target's schema is read only together with it, so
    // that the two do not come from different sides.
    std::string name = Text(object, "TargetObjectName");
    std::string schema;
    if (!name.empty())
        schema = Text(object, "TargetObjectSchema");
    else if (object != nullptr)
    {
        schema = GetSchemaName(object);
        unsigned length = 0;
        // The first call passes no buffer and only asks for the length. The second fills a buffer
        // with one more character for the end mark, and assigning through c_str() drops whatever
        // lies behind that mark.
        if (object->get_Name(nullptr, 0, &length) >= 0)
        {
            std::string buffer(length + 1, '\0');
            object->get_Name(&buffer[0], static_cast<unsigned>(buffer.size()), &length);
            name = buffer.c_str();
        }
    }
    // DB2 takes the user's name in upper case as the schema when none is given, so the login of
    // the db2 section is used the same way. For user scott and table T1 the statement names
    // SCOTT.T1. If the login has no user either, the name stays unqualified.
    if (schema.empty())
    {
        std::string user;
        GetTargetDBLoginInfo("db2", nullptr, &user, nullptr);
        for (char& c : user)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        schema = user;
    }
    if (!schema.empty())
        name = schema + "." + name;
    out += "-- Collect statistics for the table\n\n";
    out += "RUNSTATS ON TABLE " + name + " WITH DISTRIBUTION AND DETAILED INDEXES ALL" +
           m_statementDelimiter + "\n\n";
}
