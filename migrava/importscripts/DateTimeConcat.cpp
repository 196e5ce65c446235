// Loader control rewrite of date and time column pairs.
#include "DateTimeConcat.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "MVDBModule.h"

namespace
{

// Rewrites time fields in a loader control text so that each is loaded together with its date
// column. The overload taking a path opens the mapping file and hands it to the other one, which
// reads the records into a map keyed by time column. It then finds the time declarations one by
// one in a working copy and puts the replacements into a separate result. A declaration without a
// usable mapping stays as it was.
constexpr size_t kWordLimit = 1023;

// The next word of the file (blanks, tabs and line ends separate words); false at the end.
bool ReadWord(FILE* file, std::string& word)
{
    word.clear();
    // An int, so that EOF stays distinct from every character value.
    int c = 0;
    while ((c = std::fgetc(file)) != EOF &&
           (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'))
    {
    }
    while (c != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f')
    {
        // Characters past the limit are still read but dropped; otherwise the rest of a long word
        // would come back as the next word and shift the record.
        if (word.size() < kWordLimit)
            word += static_cast<char>(c);
        c = std::fgetc(file);
    }
    return !word.empty();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text cannot loop forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The first `TM_name DATE "HH24:MI:SS"` declaration of a control file (blanks and tabs between
// the words): the whole declaration and the field's name.
bool FindTimeDeclaration(const std::string& text, std::string& declaration, std::string& field)
{
    static const std::string format = "\"HH24:MI:SS\"";
    const auto blanks = [&text](size_t at)
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        return at;
    };
    for (size_t at = text.find("TM_"); at != std::string::npos; at = text.find("TM_", at + 1))
    {
        size_t end = at + 3;
        while (end < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[end])) != 0 || text[end] == '_'))
            ++end;
        const size_t nameEnd = end;
        end = blanks(nameEnd);
        // At least one blank must follow the name. A candidate that fails is skipped and the
        // search resumes one character further on.
        if (end == nameEnd || text.compare(end, 4, "DATE") != 0)
            continue;
        const size_t dateEnd = end + 4;
        end = blanks(dateEnd);
        if (end == dateEnd || text.compare(end, format.size(), format) != 0)
            continue;
        // For `TM_A DATE "HH24:MI:SS"` the declaration is that whole text, with its blanks as
        // written, and the field is TM_A.
        declaration = text.substr(at, end + format.size() - at);
        field = text.substr(at, nameEnd - at);
        return true;
    }
    return false;
}

} // namespace

std::string ApplyDateTimeConcatMapping(const std::string& controlText, const std::string& mappingPath,
                                       const std::string& tableName)
{
    MV_PROFILE_SCOPE("Migrava::ApplyDateTimeConcatMapping");
    if (mappingPath.empty())
        return controlText;
    FILE* file = std::fopen(mappingPath.c_str(), "r");
    if (file == nullptr)
        return controlText;
    const std::string result = ApplyDateTimeConcatMapping(controlText, file, mappingPath, tableName);
    std::fclose(file);
    return result;
}

std::string ApplyDateTimeConcatMapping(const std::string& controlText, FILE* file,
                                       const std::string& mappingPath, const std::string& tableName)
{
    if (file == nullptr)
        return controlText;
    // time column -> (date column, table pattern)
    std::map<std::string, std::pair<std::string, std::string>> mapping;
    for (;;)
    {
        std::string pattern, date, time;
        if (!ReadWord(file, pattern))
            break;
        // Running out of words here means a record was begun but not finished; the records read
        // before it still apply.
        if (!ReadWord(file, date) || !ReadWord(file, time))
        {
            LogTraceF("\nWARNING: incomplete last record of the date and time mapping file %s ignored",
                      mappingPath.c_str());
            break;
        }
        // A matching pattern overwrites what is stored, while "*" only fills a gap, so the order
        // of the records does not decide between them. Of two matching patterns for one time
        // column, the later wins.
        if (tableName.find(pattern) != std::string::npos)
            mapping[time] = std::make_pair(date, pattern);
        else if (pattern == "*" && mapping.find(time) == mapping.end())
            mapping[time] = std::make_pair(date, pattern);
    }

    std::string work = controlText;
    std::string result = controlText;
    std::string declaration, time;
    while (FindTimeDeclaration(work, declaration, time))
    {
        // Removing the declaration from the working copy lets the next search move on, and the
        // loop ends because the copy shrinks each time.
        ReplaceAll(work, declaration, "");
        const auto found = mapping.find(time);
        if (found == mapping.end())
            continue;
        const std::string& date = found->second.first;
        const std::string& pattern = found->second.second;
        if (pattern != "*" && tableName.find(pattern) == std::string::npos)
            continue;
        // The new field refers to the date column by name, so the control text has to mention it.
        if (work.find(date) == std::string::npos)
            continue;
        // With TM_A mapped to DT_A the field becomes `TM_A DATE "YYYY-MM-DD HH24:MI:SS" ":DT_A||'
        // '||:TM_A"`.
        ReplaceAll(result, declaration,
                   time + " DATE \"YYYY-MM-DD HH24:MI:SS\" \":" + date + "||' '||:" + time + "\"");
    }
    return result;
}
