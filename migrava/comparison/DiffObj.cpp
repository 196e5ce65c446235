// Differences between the two scripts of a compared object, found by GNU diff started with an
// argument vector (first script in a private temporary file, second on its standard input), and
// the ALTER TABLE statements of a table pair with names delimited for the second database.
#include "DiffObj.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "IMVDBDatabaseInfo.h"
#include "IdentifierRules.h"
#include "MVDBModule.h"
#include "MVEProcess.h"
#include "ObjectKinds.h"
#include "ObjectTexts.h"

namespace
{

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // An empty search text matches at every position, so the loop below would never end.
    if (from.empty())
        return text;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool IsIdentifierChar(char c)
{
    // Bytes from 0x80 up count as part of a name so that a UTF-8 letter does not end an
    // identifier. The casts are needed because isalnum is undefined for negative char values.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' || c == '#' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Every occurrence of from that stands as a whole identifier becomes to.
std::string ReplaceIdentifier(const std::string& text, const std::string& from, const std::string& to)
{
    // FindDiff passes empty names for the first script, which then comes back unchanged.
    if (from.empty())
        return text;
    std::string result;
    size_t last = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
    {
        // The search moves on by a single character, so a hit can lie inside text that was already
        // replaced; such hits are skipped.
        if (at < last)
            continue;
        // Both neighbours are checked in the original text, not in the result. With HR to become
        // APP, "HR.EMP, HR_OLD" turns into "APP.EMP, HR_OLD", because the underscore continues the
        // second name.
        const bool startsWord = at == 0 || !IsIdentifierChar(text[at - 1]);
        const size_t end = at + from.size();
        const bool endsWord = end >= text.size() || !IsIdentifierChar(text[end]);
        if (!startsWord || !endsWord)
            continue;
        result.append(text, last, at - last);
        result += to;
        last = end;
    }
    return result + text.substr(last);
}

std::string TextOption(IMVDBObjectInfo* object, const char* name)
{
    // Starts empty, so callers see an empty text when the option gives no value.
    std::string value;
    GetParam<IMVDBObjectInfo, std::string>(object, name, &value);
    return value;
}

// The columns of a table in order; false when the table gives no column list.
bool TableColumns(IMVDBObjectInfo* object, std::vector<IMVDBPtr<IMVDBColumnInfo>>& columns)
{
    IMVDBPtr<IMVDBTableInfo> table;
    if (object->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf()) != 0 || !table)
        return false;
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list;
    // Kind 17 asks for the columns. Both 0 and 100 are accepted as results, but a null list still
    // counts as no column list.
    const int result = table->get_Objects(17, list.GetAddressOf());
    if ((result != 0 && result != 100) || !list)
        return false;
    list->Reset();
    IMVDBUnknown* item = nullptr;
    while (list->get_Next(&item) == 0 && item != nullptr)
    {
        // The holder has to take the item before Release gives back the reference from get_Next.
        // Clearing the raw pointer afterwards lets the loop end if a call reports success without
        // delivering an item.
        IMVDBPtr<IMVDBUnknown> held(item);
        item->Release();
        item = nullptr;
        IMVDBPtr<IMVDBColumnInfo> column;
        if (held->QueryInterface(IMVDBColumnInfo::GetIDI(), column.GetVoidAddressOf()) == 0 && column)
            columns.push_back(column);
    }
    // An empty list is still a success; items without the column interface are left out.
    return true;
}

std::string ColumnName(IMVDBColumnInfo* column)
{
    unsigned length = 0;
    // The first call, without a buffer, only asks for the length; the second fills a buffer with
    // one more byte for the terminating zero.
    column->get_ColumnName(nullptr, 0, &length);
    std::string name(length + 1, '\0');
    column->get_ColumnName(&name[0], static_cast<unsigned>(name.size()), &length);
    // Cuts the terminator off, which would otherwise make names unequal to the same text in the
    // script.
    name.resize(std::strlen(name.c_str()));
    return name;
}

// The rest of the script's line that defines the column, after the column's name: the first
// line that starts, after blanks and an optional quote, with the name as a whole identifier.
// False when there is none.
bool FindColumnDefinition(const std::string& script, const std::string& name, std::string& rest)
{
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line))
    {
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos)
            continue;
        char quote = 0;
        if (line[at] == '"' || line[at] == '`' || line[at] == '[')
            quote = line[at] == '[' ? ']' : line[at++];
        if (line.compare(at, name.size(), name) != 0)
            continue;
        size_t end = at + name.size();
        if (quote != 0)
        {
            // The closing quote must follow the name directly, so looking for NAME does not stop
            // at a line that starts with "NAME2" in quotes.
            if (end >= line.size() || line[end] != quote)
                continue;
            ++end;
        }
        else if (end < line.size() && IsIdentifierChar(line[end]))
            continue;
        // The blank after the name stays, as CheckTable appends this text straight to the
        // delimited name. The line "NAME" VARCHAR2(30), with its name in double quotes gives "
        // VARCHAR2(30)" once the separating comma is gone.
        rest = line.substr(end);
        while (!rest.empty() &&
               (rest.back() == ',' || rest.back() == ' ' || rest.back() == '\r' || rest.back() == '\t'))
            rest.pop_back();
        return true;
    }
    return false;
}

} // namespace

// The result serves only the comparison; the patch takes its column types from the untouched
// script. The order counts: VARCHAR2 goes first, since replacing VARCHAR first would turn
// "VARCHAR2(30)" into "CHAR2(30)" instead of "CHAR(30)".
std::string PatchDiffString(const std::string& text, const std::string& from, const std::string& to)
{
    MV_PROFILE_SCOPE("PatchDiffString");
    std::string result = ReplaceAll(text, "VARCHAR2", "CHAR");
    result = ReplaceAll(result, "VARCHAR", "CHAR");
    result = ReplaceAll(result, "DEFAULT ' '", "DEFAULT ''");
    result = ReplaceAll(result, "  ON UPDATE NO ACTION", "");
    result = ReplaceIdentifier(result, from, to);
    // Without line-end commas, a column that was last in one script and is followed by another
    // column in the other still compares as equal.
    return ReplaceAll(result, ",\n", "\n");
}

DiffObj::DiffObj(IMVDBObjectInfo* first, IMVDBObjectInfo* second, Migrava* owner)
    : m_owner(owner), m_first(first), m_second(second)
{
    // The second object supplies the kind when there is no first one or when the first gives no
    // name.
    std::string kind = first != nullptr ? TextOption(first, "XMLName") : std::string();
    if (kind.empty() && second != nullptr)
        kind = TextOption(second, "XMLName");
    m_kind = MVDBIdentifierStringToType(kind.c_str());
}

void DiffObj::FindDiff()
{
    MV_PROFILE_SCOPE("DiffObj::FindDiff");
    // An entry with one side only keeps its initial state: no lines, no patch, and m_compared
    // still true.
    if (!m_first || !m_second)
        return;
    const std::string firstSchema = GetObjectSchemaText(m_first.Get());
    const std::string secondSchema = GetObjectSchemaText(m_second.Get());
    // Only the second script has its schema renamed, to the first one's, so that HR2.EMP and
    // HR.EMP do not count as a difference when the schemas are HR2 and HR.
    const std::string first = PatchDiffString(TextOption(m_first.Get(), "SourceScript"), "", "");
    const std::string second =
        PatchDiffString(TextOption(m_second.Get(), "SourceScript"), secondSchema, firstSchema);
    m_compared = FindDiffInternal(first, second);
    // Built even when diff failed, because the patch compares column lists and does not use diff's
    // result.
    m_patch = CreatePatch();
}

bool DiffObj::FindDiffInternal(const std::string& firstText, const std::string& secondText)
{
    MV_PROFILE_SCOPE("DiffObj::FindDiffInternal");
    // Cleared first, so a failed or repeated run does not show the lines of an earlier one.
    m_diffText.clear();
    m_firstLines.clear();
    m_secondLines.clear();
    std::error_code error;
    // The overload with an error code does not throw; it returns an empty path on failure, which
    // leads to the fallback below.
    std::string folder = std::filesystem::temp_directory_path(error).string();
    if (folder.empty())
        folder = "/tmp";
    std::string path = folder + "/mv_diff_XXXXXX";
    // mkstemp replaces the X characters in the string itself, so path names the created file from
    // here on.
    const int fd = mkstemp(&path[0]);
    if (fd < 0)
    {
        LogTraceF("\nDiffObj: no temporary file in %s", folder.c_str());
        return false;
    }
    bool written = true;
    for (size_t done = 0; done < firstText.size();)
    {
        // write may take only part of the data, so the loop continues from the bytes already done.
        // An empty script skips the loop and is compared as an empty file.
        const ssize_t n = write(fd, firstText.data() + done, firstText.size() - done);
        if (n <= 0)
        {
            written = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    close(fd);
    Mve::MVProcessStatus status;
    std::string output, errors;
    if (written)
    {
        Mve::MVProcessOptions options;
        options.input = Mve::MVStream::Pipe;
        options.inputText = secondText;
        options.output = Mve::MVStream::Pipe;
        options.error = Mve::MVStream::Pipe;
        // The options ignore changes in the amount of blanks (-b) and blank lines (-B) and look
        // for a smaller set of changes (-d). The final "-" makes diff read the second script from
        // its standard input.
        status =
            Mve::RunProcessCapture({m_diffProgram, "-b", "-B", "-d", path, "-"}, options, &output, &errors);
    }
    // Has to follow the run, as diff opens the file by name; it is also reached when writing
    // failed, so no temporary file stays behind.
    unlink(path.c_str());
    // 0: no difference, 1: differences; anything else, a signal or no start is a failure.
    if (!written || !status.started || status.signal != 0 || (status.exitCode != 0 && status.exitCode != 1))
    {
        LogTraceF("\nDiffObj: %s failed (exit code %d, signal %d): %s", m_diffProgram.c_str(),
                  status.exitCode, status.signal, errors.c_str());
        return false;
    }
    m_diffText = output;
    ParseDiffOutput(output);
    return true;
}

// Reads each change command character by character. For "3,4c5" the comma stores 3 as range start,
// "c" records 3 and 4 for the first script, and 5 is recorded for the second at the end. For
// "0a1,2" the 0 is dropped and 1 and 2 go to the second script.
void DiffObj::ParseDiffOutput(const std::string& output)
{
    // A range covers lines that the output lists after it, so none is longer than the output.
    const long outputLines = static_cast<long>(std::count(output.begin(), output.end(), '\n')) + 1;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        // Only change commands start with a digit; the listed script lines start with "<" or ">"
        // and the separator with "-".
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])))
            continue;
        std::string number;
        long rangeStart = 0;
        bool secondSide = false;
        auto value = [&number]()
        {
            const long read = std::strtol(number.c_str(), nullptr, 10);
            // The sets hold int, so a larger number becomes -1, which record ignores.
            return read > INT_MAX ? -1L : read;
        };
        auto record = [&](bool second)
        {
            const long end = value();
            // strtol reads an empty text as 0, so a missing number has to be recognised by its
            // text.
            if (number.empty() || end < 0)
                return;
            std::set<int>& side = second ? m_secondLines : m_firstLines;
            // Without a usable range start, or with a range longer than the output could list,
            // only the end line is recorded; this keeps a wrong number from filling the set.
            if (rangeStart > 0 && rangeStart <= end && end - rangeStart <= outputLines)
                for (long i = rangeStart; i < end; ++i)
                    side.insert(static_cast<int>(i));
            side.insert(static_cast<int>(end));
        };
        for (const char c : line)
        {
            if (std::isdigit(static_cast<unsigned char>(c)))
                number += c;
            else if (c == ',')
            {
                rangeStart = value();
                number.clear();
            }
            else if (c == 'a' || c == 'c')
            {
                if (c == 'c')
                    record(false);
                number.clear();
                rangeStart = 0;
                secondSide = true;
            }
            else
                break;
        }
        // Records the number still pending. In "7,9d6" the "d" ends the loop while the first side
        // is still current, so 7, 8 and 9 go to the first script and the 6 is not read.
        record(secondSide);
    }
}

std::string DiffObj::CreatePatch()
{
    MV_PROFILE_SCOPE("DiffObj::CreatePatch");
    // Kind 0 is the table; the other kinds get no statements.
    return m_kind == 0 ? CheckTable() : std::string();
}

bool DiffObj::SameColumnP(IMVDBColumnInfo* a, IMVDBColumnInfo* b)
{
    MV_PROFILE_SCOPE("DiffObj::SameColumnP::operator ()");
    // Case counts: "Id" in the first table and "ID" in the second are two columns, which leads to
    // an ADD as well as a DROP.
    return ColumnName(a) == ColumnName(b);
}

// Compares the columns by name only, so a column present on both sides with another type gives no
// statement. With ID and NAME in the first table and ID and OLD in the second, the patch adds NAME
// and drops OLD.
std::string DiffObj::CheckTable()
{
    MV_PROFILE_SCOPE("DiffObj::CheckTable");
    std::vector<IMVDBPtr<IMVDBColumnInfo>> firstColumns, secondColumns;
    if (!m_first || !m_second || !TableColumns(m_first.Get(), firstColumns) ||
        !TableColumns(m_second.Get(), secondColumns))
        return std::string();
    // Names as the second database delimits them.
    IMVDBDatabaseInfo2* database = m_second->get_DatabaseInfo();
    // Stays at its defaults when the object has no database information, and the quotes are then
    // chosen from those.
    DB_VERSION_INFO product;
    if (database != nullptr)
        database->get_DbmsVersion(&product);
    const std::string open = GetIdentifierOpenQuote(product), close = GetIdentifierCloseQuote(product);
    auto quoted = [&](const std::string& name) { return DelimitIdentifier(name, open, close); };
    // Schema and table name come from the second object, as the statements are meant for that
    // database; without a schema the table name stands alone.
    const std::string schema = GetObjectSchemaText(m_second.Get());
    const std::string table =
        (schema.empty() ? std::string() : quoted(schema) + ".") + quoted(GetObjectNameText(m_second.Get()));

    auto contains = [](const std::vector<IMVDBPtr<IMVDBColumnInfo>>& columns, IMVDBColumnInfo* column)
    {
        for (const auto& other : columns)
            if (SameColumnP(other.Get(), column))
                return true;
        return false;
    };
    const std::string firstScript = TextOption(m_first.Get(), "SourceScript");
    std::string adds, drops;
    for (const auto& column : firstColumns)
    {
        if (contains(secondColumns, column.Get()))
            continue;
        MV_PROFILE_SCOPE("DiffObj::WriteAddColumnStatements::operator ()");
        const std::string name = ColumnName(column.Get());
        // A column whose line is not found in the script is left out of the patch, since there is
        // no type to write.
        std::string definition;
        // From the first script as written: the compared text has its types normalised.
        if (FindColumnDefinition(firstScript, name, definition))
            adds += "ALTER TABLE " + table + " ADD " + quoted(name) + definition + ";\n\n";
    }
    for (const auto& column : secondColumns)
    {
        if (contains(firstColumns, column.Get()))
            continue;
        MV_PROFILE_SCOPE("DiffObj::WriteDropColumnStatements::operator ()");
        drops += "ALTER TABLE " + table + " DROP COLUMN " + quoted(ColumnName(column.Get())) + ";\n\n";
    }
    // Additions come first, so a table whose columns are all replaced has the new ones before the
    // old ones go; databases commonly refuse to drop a table's last column.
    return adds + drops;
}
