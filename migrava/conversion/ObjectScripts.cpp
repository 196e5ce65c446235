// DDL section text from the target scripts of objects.
#include "ObjectScripts.h"

#include <cctype>
#include <set>

#include "IMVDBObjectInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "Migrava.h"
#include "IdentifierRules.h"
#include "ObjectNames.h"

namespace
{

// Bytes from 0x80 up count as part of a name, so a match never ends in the middle of a UTF-8 name.
// The cast is needed because isalnum is undefined for negative values.
bool IsIdentifierByte(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || c == '#' || c == '@' || u >= 0x80;
}

std::string TrimBlanks(const std::string& text)
{
    static const char* blanks = " \t\r\n\v\f";
    const size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

} // namespace

std::string ReplaceWholeIdentifier(const std::string& text, const std::string& name,
                                   const std::string& replacement)
{
    if (name.empty())
        return text;
    // A border is checked only where the name itself begins or ends with an identifier byte. A
    // name such as [T] brings its own delimiters and matches whatever stands beside it.
    const bool startsWord = IsIdentifierByte(name.front());
    const bool endsWord = IsIdentifierByte(name.back());
    std::string out;
    size_t from = 0;
    // Searching goes on in the source text, never in the output, so a replacement that contains
    // the name is not replaced again. For the name T in "T1 T" the match at 0 is rejected because
    // of the "1", and the one at 3 is replaced.
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
    {
        // The search advances by one character, so it can find a match that overlaps the one just
        // replaced; those bytes are already consumed.
        if (at < from)
            continue;
        const size_t end = at + name.size();
        const bool before = startsWord && at > 0 && IsIdentifierByte(text[at - 1]);
        const bool after = endsWord && end < text.size() && IsIdentifierByte(text[end]);
        if (before || after)
            continue;
        out.append(text, from, at - from);
        out += replacement;
        from = end;
    }
    out.append(text, from, std::string::npos);
    return out;
}

void AppendObjectScripts(std::string& text, MVDBObjectInfoList::const_iterator first,
                         MVDBObjectInfoList::const_iterator last, const std::string& exportData, int targetId)
{
    std::set<std::string> droppedTables;
    for (auto it = first; it != last; ++it)
    {
        IMVDBObjectInfo* object = it->Get();
        bool excluded = false;
        ::GetStrParam<IMVDBObjectInfo, bool>(object, "Exclude", &excluded);
        if (excluded)
            continue;
        std::string xmlName, script;
        ::GetParam<IMVDBObjectInfo, std::string>(object, "XMLName", &xmlName);
        ::GetParam<IMVDBObjectInfo, std::string>(object, "TargetScript", &script);
        script = TrimBlanks(script);
        // Blank scripts leave before the drop-table check, so an empty entry does not use up its
        // table's one turn.
        if (script.empty())
            continue;
        LogTraceF("\nExportObject [%s][%s]\n", xmlName.c_str(), script.c_str());
        if (xmlName == "DropTable")
        {
            const std::string table = GetXMLAttribute(object, "table");
            // The table is recorded before "COMMENTED" is looked at. A commented entry therefore
            // also suppresses later drop entries of the same table in this call.
            if (!droppedTables.insert(table).second)
                continue;
            std::string renamed;
            ::GetParam<IMVDBObjectInfo, std::string>(object, "RENAMED", &renamed);
            // Runs on this entry's copy of the script; the set above keeps the original table
            // name, so duplicates are recognised whatever they are renamed to.
            if (!renamed.empty())
                script = ReplaceWholeIdentifier(script, table, renamed);
            int commented = 0;
            ::GetParam<IMVDBObjectInfo, int>(object, "COMMENTED", &commented);
            if (commented == 1)
                continue;
        }
        else if ((xmlName == "CheckConstraint" || xmlName == "UniqueConstraint") && targetId == 27 &&
                 exportData == "1")
            text += "----CREATE CHECK CONSTRAINT SCRIPT DELIMITER-----\n";
        text += "\n" + script + "\n\n";
    }
}

int Migrava::ExportObject(std::string& text, MVDBObjectInfoList::const_iterator first,
                          MVDBObjectInfoList::const_iterator last)
{
    LogTrace("\nEntered ExportObject\n");
    std::string exportData;
    // Without a session the option stays empty, and so no constraint delimiter is written. The
    // section is appended to what the caller's text already holds.
    if (m_session)
        ::GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "EXPORT_DATA", &exportData);
    AppendObjectScripts(text, first, last, LowerCaseText(exportData), get_TargetDbms().primary.DbmsType);
    LogTraceF("\nEntered ExportObject [%s]\n", text.c_str());
    return 0;
}
