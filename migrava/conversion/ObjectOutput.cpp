// The run's written objects, their import-script sections and reference lists, flat object lists
// and the open mode of object files.
#include "ObjectOutput.h"

#include <strings.h>

#include "IMVDBObjectInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "ObjectFunctions.h"
#include "ObjectKinds.h"
#include "ObjectLists.h"
#include "ObjectNames.h"
#include "ObjectTexts.h"
#include "TableStructure.h"

namespace
{

// The initial -1 stands for a null object or one without an id. The sort and the set's key both go
// through here, so objects without an id share the key -1 and only the first of them can enter a
// set.
int ObjectIdOf(IMVDBObjectInfo* object)
{
    int id = -1;
    if (object != nullptr)
        ::GetParam<IMVDBObjectInfo, int>(object, "ObjectID", &id);
    return id;
}

bool BoolParam(IMVDBObjectInfo* object, const char* name)
{
    bool value = false;
    ::GetParam<IMVDBObjectInfo, bool>(object, name, &value);
    return value;
}

std::string XmlNameOf(IMVDBObjectInfo* object)
{
    std::string xmlName;
    ::GetParam<IMVDBObjectInfo, std::string>(object, "XMLName", &xmlName);
    return xmlName;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not matched again: "(" becomes "\(" once and the scan goes on two characters later. An empty
// search text would match at every position and never finish, hence the early return.
void ReplaceEvery(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// One "#" anywhere decides for a shell script. JoinReferenceNames passes its indent as the marker,
// so a shell indent has to contain "#".
bool IsShellMarker(const std::string& marker)
{
    return marker.find('#') != std::string::npos;
}

std::string TrimBlanks(const std::string& text)
{
    static const char* blanks = " \t\r\n\v\f";
    const size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

// Both separators count, whichever platform wrote the path. A path without one comes back whole, a
// path that ends in one gives an empty name.
std::string LastPathComponent(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

bool SortObjectInfoById(IMVDBObjectInfo* a, IMVDBObjectInfo* b)
{
    return ObjectIdOf(a) < ObjectIdOf(b);
}

bool OutputObjectSet::Add(IMVDBObjectInfo* object)
{
    if (object == nullptr)
        return false;
    // emplace leaves an existing entry alone, so on a duplicate id the earlier object stays the
    // member and the new one is dropped.
    return m_objects.emplace(ObjectIdOf(object), IMVDBPtr<IMVDBObjectInfo>(object)).second;
}

MVDBObjectInfoList OutputObjectSet::All() const
{
    MVDBObjectInfoList list;
    for (const auto& entry : m_objects)
        list.push_back(entry.second);
    return list;
}

MVDBObjectInfoList OutputObjectSet::OfKind(int kind) const
{
    MV_PROFILE_SCOPE("Migrava::GetOutObjects");
    if (kind >= 17)
        return All();
    const std::string name = MVDBIdentifierTypeToString(kind);
    MVDBObjectInfoList list;
    for (const auto& entry : m_objects)
        if (XmlNameOf(entry.second.Get()) == name)
            list.push_back(entry.second);
    return list;
}

// Excluded members stay in OfKind's list and are left out only here, so the count can be lower
// than the length of that list.
unsigned OutputObjectSet::CountOfKind(int kind) const
{
    MV_PROFILE_SCOPE("Migrava::GetOutObjectCount");
    unsigned count = 0;
    for (const auto& object : OfKind(kind))
        if (!BoolParam(object.Get(), "Exclude"))
            ++count;
    return count;
}

namespace
{

// True when from holds a dependency on to.
bool Ties(IMVDBObjectInfo* from, IMVDBObjectInfo* to)
{
    // Being in the dependency set is not enough: GetDepend must also succeed with 0. The type it
    // reports is not used.
    const MVDBObjectInfoSet* depends = from->get_Depends();
    int32_t type = 0;
    return depends != nullptr && depends->count(to) != 0 && from->GetDepend(to, &type) == 0;
}

} // namespace

MVDBObjectInfoList GetReferringObjects(const OutputObjectSet& set, IMVDBObjectInfo* object)
{
    MVDBObjectInfoList referring;
    if (object == nullptr)
        return referring;
    // This depends on object alone, so it is worked out once before the loop.
    const bool selfTied = Ties(object, object);
    for (const auto& other : set.All())
    {
        if (other.Get() == object)
            continue;
        // Without a cycle between the two the order follows their one tie, if any; a cycle is
        // broken by the dependency sort of the pair.
        const bool otherOnObject = Ties(other.Get(), object);
        // Only if object has no tie to other and neither has a tie to itself is the single
        // remaining tie decisive, and no sort is needed. If A and B depend on each other, the pair
        // goes to the sort below instead, and B is listed only when the sort puts it last.
        if (!selfTied && !Ties(object, other.Get()) && !Ties(other.Get(), other.Get()))
        {
            if (otherOnObject)
                referring.push_back(other);
            continue;
        }
        const MVDBObjectInfoList pair{other, IMVDBPtr<IMVDBObjectInfo>(object)};
        const MVDBObjectInfoList sorted = DependencySort::SortByDepend(pair);
        if (!sorted.empty() && sorted.back().Get() != object)
            referring.push_back(other);
    }
    return referring;
}

// A line break would end the comment and let the rest run as a command, so each becomes a blank
// ("\r\n" gives two). For a command file "50% a&b" turns into "50%% a^&b"; for a shell script it
// stays as it is.
std::string SafeScriptComment(const std::string& text, const std::string& marker)
{
    std::string safe;
    const bool shell = IsShellMarker(marker);
    for (char c : text)
    {
        if (c == '\r' || c == '\n')
            safe += ' ';
        else if (!shell && c == '%')
            safe += "%%";
        else if (!shell && (c == '^' || c == '&' || c == '|' || c == '<' || c == '>'))
            safe += std::string("^") + c;
        else
            safe += c;
    }
    return safe;
}

std::string JoinReferenceNames(const std::vector<std::string>& names, const std::string& indent)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
    {
        // With 11 names the break comes at i = 10, after the ", " that follows the tenth name. The
        // new line has to start with the indent, which carries the comment marker; without it the
        // script would run the names as a command.
        if (i > 0 && i % 10 == 0)
            text += "\n" + indent + "\t";
        text += SafeScriptComment(names[i], indent);
        if (i + 1 < names.size())
            text += ", ";
    }
    return text;
}

// The text a$b"c becomes "a\$b\"c" for a shell script and "a$b_c" for a command file, outer quotes
// included. Since line breaks and command-file quotes turn into "_", the word can differ from the
// real text there.
std::string QuoteScriptWord(const std::string& text, const std::string& marker)
{
    const bool shell = IsShellMarker(marker);
    std::string word = "\"";
    for (char c : text)
    {
        if (c == '\r' || c == '\n')
            word += '_';
        else if (shell && (c == '\\' || c == '$' || c == '`' || c == '"'))
            word += std::string("\\") + c;
        else if (!shell && c == '"')
            word += '_';
        else if (!shell && c == '%')
            word += "%%";
        else
            word += c;
    }
    return word + "\"";
}

bool IsCodeObjectStep(int kind)
{
    return kind == 2 || kind == 6 || kind == 7 || kind == 8 || kind == 9 || kind == 16;
}

// The count is corrected first, since a count of zero suppresses the whole section; then come the
// header, one entry per object that is not skipped, and the trailer. The text is only returned, so
// writing it is up to the caller.
std::string BuildShellSection(int kind, MVDBObjectInfoList::const_iterator first,
                              MVDBObjectInfoList::const_iterator last, const ShellSectionStyle& style,
                              const ShellSectionRun& run)
{
    MV_PROFILE_SCOPE("Migrava::WriteObjectsShellSection");
    unsigned count = run.count;
    if (run.targetId == 24 || run.targetId == 25)
    {
        if (first == last)
            return std::string();
        for (auto it = first; it != last; ++it)
        {
            std::string path;
            ::GetParam<IMVDBObjectInfo, std::string>(it->Get(), "DDLFile", &path);
            // The length check keeps the pointer inside a path shorter than ".java", and the test
            // on count keeps the unsigned value from wrapping below zero.
            if (path.size() >= 5 && strcasecmp(path.c_str() + path.size() - 5, ".java") == 0 && count > 0)
                --count;
        }
    }
    // A PostgreSQL trigger function becomes part of its triggers, except on a target of the
    // PostgreSQL family, whose triggers call it: the section neither lists nor counts it.
    const bool postgresTarget =
        run.targetId == 7 || run.targetId == 8 || run.targetId == 9 || run.targetId == 32;
    const auto inlined = [&](IMVDBObjectInfo* object)
    { return run.sourceId == 7 && !postgresTarget && BoolParam(object, "TRIGGER_FUNCTION"); };
    const auto skipped = [&](IMVDBObjectInfo* object, const std::string& path)
    { return path.empty() || BoolParam(object, "Exclude") || inlined(object); };
    // Excluded objects are passed over because CountOfKind has already left them out; subtracting
    // them again would make the header too low. With a count of 5 and two inlined functions the
    // header says 3.
    for (auto it = first; it != last && count > 0; ++it)
    {
        std::string path;
        ::GetParam<IMVDBObjectInfo, std::string>(it->Get(), "DDLFile", &path);
        if (!path.empty() && !BoolParam(it->Get(), "Exclude") && inlined(it->Get()))
            --count;
    }
    // The range can still hold objects here: if all the counted ones were inlined, the count is
    // down to zero and not even a header is written.
    if (first == last || count == 0)
        return std::string();

    const bool shell = IsShellMarker(style.marker);
    const bool jarFiles = run.targetId == 0 && run.targetSubType == 1 && run.sourceId == 2 && kind == 13;
    const std::string display = GetObjectTypeDisplayName(kind);
    std::string text;
    if (jarFiles)
        text = "echo Importing jar files\n\n";
    else
    {
        text = "echo Importing " + display + "s ordered by dependency (" + std::to_string(count) + " " +
               display + (count != 1 ? "s" : "") + ")\n\n";
        // Unescaped parentheses or a bare pipe would be shell syntax in the echo line: "(3 Views)"
        // has to be written as "\(3 Views\)". Only the header is in the text so far, so the calls
        // added later are not touched.
        if (shell)
        {
            ReplaceEvery(text, "(", "\\(");
            ReplaceEvery(text, ")", "\\)");
            ReplaceEvery(text, "|", "\"|\"");
        }
    }

    // A failed object stays in the section as a comment, so the script never runs it.
    const std::string failedMark = TrimBlanks(style.marker) + " (Converter error) ";
    const bool keepGoing = IsCodeObjectStep(kind) && !jarFiles;
    const std::string step = display + "s";
    // Clears what an earlier step may have left set; otherwise its failure would be reported for
    // this step too.
    if (keepGoing && !shell)
        text += "set mv_failed=\n";
    for (auto it = first; it != last; ++it)
    {
        IMVDBObjectInfo* object = it->Get();
        std::string path;
        ::GetParam<IMVDBObjectInfo, std::string>(object, "DDLFile", &path);
        if (skipped(object, path))
            continue;
        const bool failed = !ConvertStatusOkP(object);
        // Works on the local copy of the path, so the object's own "DDLFile" keeps its name.
        ReplaceEvery(path, ".sql", style.extension);
        if (jarFiles)
        {
            ReplaceEvery(path, ".java", style.extension);
            ReplaceEvery(path, ".jpl", style.extension);
        }
        // The folder is dropped and the style's prefix takes its place: "out/v1.sql" is called as
        // ./"v1.sh" in a shell script.
        const std::string script = LastPathComponent(path);
        const std::string word = QuoteScriptWord(script, style.marker);
        if (keepGoing && !failed)
        {
            // The object's own script prints "Failed:" with its file and log; the run-wide
            // script names it again at its end.
            if (shell)
            {
                const std::string schema = GetObjectSchemaText(object);
                // The type name comes from the object's own "XMLName", not from the section's
                // kind, and without a schema the dot is left out too. An object app.v1 displayed
                // as View gives "View app.v1 (v1.sh)".
                const std::string what =
                    GetObjectTypeDisplayName(MVDBIdentifierStringToType(XmlNameOf(object).c_str())) + " " +
                    (schema.empty() ? "" : schema + ".") + GetObjectNameText(object) + " (" + script + ")";
                text += style.prefix + word + " || mv_code_failed " + QuoteScriptWord(step, style.marker) +
                        " " + QuoteScriptWord(what, style.marker) + "\n";
            }
            else
            {
                // "if errorlevel 1" holds for 1 and above, and nothing resets mv_failed within the
                // step, so a later success does not hide a failure. The check must directly follow
                // the call, before afterImport, whose command could change the error level.
                text += style.prefix + word + "\nif errorlevel 1 set mv_failed=1\n";
                if (!style.afterImport.empty())
                    text += style.afterImport + "\n";
            }
        }
        else
        {
            // A shell step that fails stops the script, as the table steps do (mv_end names
            // the code objects that failed before).
            text += (failed ? failedMark : std::string()) + style.prefix + word +
                    (shell && !failed ? " || mv_end 1" : "") + "\n";
            // A failed object of a code-object step also ends up in this branch; the second test
            // keeps the call's follow-up line away from it.
            if (!style.afterLine.empty() && !keepGoing)
                text += style.afterLine + "\n";
        }
        // Calling an empty std::function would throw, so a run without a callback simply has no
        // reference lines. Trimming makes a blank list count as none.
        const std::string references = run.references ? TrimBlanks(run.references(object)) : std::string();
        if (!references.empty())
            text += style.marker + " referenced by " + references + "\n";
    }
    if (keepGoing && !shell)
    {
        // The step is named once every object was tried; the later steps still run.
        text += "if defined mv_failed set \"mv_failures=%mv_failures% " + step + ";\"\n";
    }
    text += "\n" + style.marker + style.trailer + "\n";
    return text;
}

// Only the list's own entries are expanded: children are appended as they come, and the table
// query is put to the entry, not to its children.
MVDBObjectInfoList FlattenObjectList(IMVDBListT<IMVDBObjectInfo>* list)
{
    MVDBObjectInfoList objects;
    if (list == nullptr)
        return objects;
    // Moves the list's own position, so a caller in the middle of walking the same list loses its
    // place.
    list->Reset();
    IMVDBObjectInfo* raw = nullptr;
    // A failing call ends the walk just as the end of the list does, and the objects gathered
    // until then are returned.
    while (list->get_Next(&raw) == 0 && raw != nullptr)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        object.Attach(raw);
        // Cleared so that the null test of the next round cannot see the previous object's
        // pointer.
        raw = nullptr;
        objects.push_back(object);
        for (auto& child : MVDBGetChildObjectsList(object.Get()))
            objects.push_back(child);
        IMVDBPtr<IMVDBTableInfo> table;
        if (object->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf()) == 0 && table)
            for (auto& owned : CreateTableObjectList(table.Get()))
                objects.push_back(owned);
    }
    return objects;
}

std::string ObjectFileOpenMode(int targetId, int importSystem, bool grouping)
{
    // Grouping outranks the target: several objects share a file, and a "w" mode would truncate
    // what the earlier ones wrote.
    if (grouping)
        return "a+";
    // Binary mode keeps "\n" as one byte; on Windows, text mode would write it as "\r\n".
    const bool binary =
        targetId == 7 || targetId == 32 || targetId == 9 || targetId == 8 || importSystem == 2;
    return binary ? "w+b" : "w+t";
}
