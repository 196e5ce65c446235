// The per-table DDL file names, the group file, and file names made from object names.
#include "OutputNaming.h"

#include <locale.h>
#include <strings.h>
#include <wctype.h>

#include <cstdio>
#include <cstring>

#include "MVDBOptionAccess.h"
#include "MVECodePage.h"
#include "MVDBModule.h"

namespace
{

// Decides where generated SQL goes and turns object names into usable, unique file names.
// PathManager gives a table separate DDL, index and constraint files or, while grouping is on, one
// path for all of them; that group file has to be deleted before the first write, opened in the
// mode GetOpenMode gives, and ended by FinishPass. FileName cleans a name and numbers it against
// two tables shared by the whole process, so the order of requests decides which name gets a
// number.
const char kGroupFileBase[] = "db_sql_all";

// Every name FileName produced, and how often each cleaned base was asked for.
std::set<std::string>& ProducedNames()
{
    // Created on first use and kept until the process ends. There is no lock, so names have to be
    // made by one thread at a time.
    static std::set<std::string> names;
    return names;
}

std::map<std::string, int>& BaseCounts()
{
    static std::map<std::string, int> counts;
    return counts;
}

locale_t Utf8Locale()
{
    // Made once and then kept. newlocale returns null when it cannot provide the locale, so the
    // users of this function test for that and fall back to the process locale.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// True for code page 932 and UTF-8, where a character can take several bytes and CleanPart has to
// judge characters, not bytes.
bool IsWideBranch()
{
    const std::string page = GetAnsiCodePage();
    return IsAnsiCodePage932() || strcasecmp(page.c_str(), "UTF-8") == 0 ||
           strcasecmp(page.c_str(), "UTF8") == 0;
}

std::string LowerCase(const std::string& text)
{
    std::wstring wide = AnsiToWide(text);
    // An empty result from non-empty text means the conversion failed. Only A to Z are lowered
    // then, and the other bytes stay as they were.
    if (wide.empty() && !text.empty())
    {
        std::string out = text;
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    for (wchar_t& c : wide)
        c = static_cast<wchar_t>(Utf8Locale() != nullptr ? towlower_l(c, Utf8Locale()) : towlower(c));
    return WideToAnsi(wide);
}

// Removes the characters no file name may hold, then those that are neither letters, digits, "_"
// nor blanks (letters and digits of every script in the multi-byte code pages).
std::string CleanPart(const std::string& text, bool replaceNonEnglish)
{
    static const char kRemoved[] = "\\/:*?\"<>|[]'`;";
    std::string part;
    // strchr also matches the terminating zero of the list, so a zero byte is let through here
    // explicitly and left to the filter below.
    for (const char c : text)
        if (std::strchr(kRemoved, c) == nullptr || c == '\0')
            part += c;
    if (IsWideBranch())
    {
        const std::wstring wide = AnsiToWide(part);
        std::wstring kept;
        for (const wchar_t c : wide)
        {
            const bool alnum = Utf8Locale() != nullptr ? iswalnum_l(static_cast<wint_t>(c), Utf8Locale()) != 0
                                                       : iswalnum(static_cast<wint_t>(c)) != 0;
            if (alnum || c == L'_' || c == L' ')
                kept += c;
        }
        return WideToAnsi(kept);
    }
    std::string kept;
    for (const char ch : part)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Other bytes are dropped here, so different names can become equal; NormalizeFileName
        // then tells them apart by number.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
            c == ' ')
            kept += ch;
        else if (replaceNonEnglish && c == 0xE0)
            kept += 'a';
        else if (replaceNonEnglish && c == 0xE2)
            kept += 'b';
        else if (replaceNonEnglish && c == 0xF1)
            kept += 'c';
    }
    return kept;
}

} // namespace

void PathManager::SetDatabaseSession(IMVDBDatabaseSession* session, bool ddlOnly)
{
    if (session == nullptr)
        LogTrace("\nPathManager::SetDatabaseSession spDatabaseSession == NULL || spCurrentObject == NULL ");
    // A null session is traced but still stored, which leaves grouping off.
    m_session = session;
    m_ddlOnly = ddlOnly;
}

bool PathManager::IsGroupingOn()
{
    if (!m_ddlOnly || !m_session)
        return false;
    // Read from the session at each call and not cached, so the option has to stay the same from
    // the first file to FinishPass.
    std::string value;
    if (!GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "TARGET_FILES_GROUPING", &value))
        return false;
    return strcasecmp(value.c_str(), "all") == 0;
}

std::string PathManager::GetGroupFileName() const
{
    return std::string(kGroupFileBase) + ".sql";
}

void PathManager::GetGroupName(std::string& name) const
{
    name = kGroupFileBase;
}

std::string PathManager::JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    const char last = folder.back();
    return (last == '/' || last == '\\') ? folder + name : folder + "/" + name;
}

std::string PathManager::BuildGroupFilePath(const std::string& folder, const std::string&) const
{
    return JoinPath(folder, GetGroupFileName());
}

bool PathManager::GetGroupFilePath(const std::string& folder, std::string& path)
{
    if (!IsGroupingOn())
        return false;
    path = BuildGroupFilePath(folder, std::string());
    return true;
}

// Without grouping, folder "out" and name "t" give "out/t_ddl.sql" or "out/t_tab.sql".
std::string PathManager::GetTableFileName(bool ddl, const std::string& folder, const std::string& name)
{
    if (IsGroupingOn())
        return BuildGroupFilePath(folder, name);
    return JoinPath(folder, name) + (ddl ? "_ddl.sql" : "_tab.sql");
}

std::string PathManager::GetIndexesFileName(const std::string& folder, const std::string& name)
{
    if (IsGroupingOn())
        return BuildGroupFilePath(folder, name);
    return JoinPath(folder, name) + "_idx.sql";
}

std::string PathManager::GetConstraintsFileName(const std::string& folder, const std::string& name)
{
    if (IsGroupingOn())
        return BuildGroupFilePath(folder, name);
    return JoinPath(folder, name) + "_cns.sql";
}

void PathManager::GetOpenMode(std::string& mode)
{
    // The mode is left untouched without grouping, so the caller must set its own first.
    if (IsGroupingOn())
        mode = "a+";
}

void PathManager::DeleteGroupFileIfGrouping(const std::string& folder)
{
    // Writers append to the group file, so without this they would add to its previous content.
    // Folder and name are joined directly, so the folder has to end with a separator.
    if (IsGroupingOn())
        std::remove((folder + GetGroupFileName()).c_str());
}

void PathManager::FinishPass(const std::string& folder, const std::string& delimiter)
{
    if (!IsGroupingOn())
        return;
    // The mode "r+b" opens only an existing file, so a pass that wrote nothing gets no file with a
    // lone EXIT. It starts at position 0, hence the seek before writing.
    FILE* file = std::fopen((folder + GetGroupFileName()).c_str(), "r+b");
    if (file == nullptr)
        return;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        const std::string text = "EXIT" + delimiter;
        std::fwrite(text.data(), 1, text.size(), file);
    }
    std::fclose(file);
}

FileName::FileName(const std::string& name, bool keepCase, bool replaceNonEnglish)
    : m_replaceNonEnglish(replaceNonEnglish)
{
    // Set in the body, not in the initialiser list: m_name is declared before m_replaceNonEnglish,
    // which NormalizeFileName reads, and would be filled too early.
    m_name = NormalizeFileName(name, keepCase);
}

void FileName::ResetNames()
{
    // Both are cleared together; with either left over, a repeated name would still get a number.
    ProducedNames().clear();
    BaseCounts().clear();
}

std::string FileName::NormalizeFileName(const std::string& name, bool keepCase)
{
    MV_PROFILE_SCOPE("FileName::NormalizeFileName");
    const std::string copy = keepCase ? name : LowerCase(name);
    // The extension starts at the last "." that no blank or separator follows: it never names a folder.
    std::string base = copy;
    std::string extension;
    const size_t dot = copy.rfind('.');
    if (dot != std::string::npos && copy.find_first_of(" \\/", dot) == std::string::npos)
    {
        // CleanPart drops dots, so the last one is put back by hand: "a.b.sql" gives base "ab" and
        // extension ".sql".
        base = copy.substr(0, dot);
        const std::string cleaned = CleanPart(copy.substr(dot + 1), m_replaceNonEnglish);
        if (!cleaned.empty())
            extension = "." + cleaned;
    }
    base = CleanPart(base, m_replaceNonEnglish);
    // Windows reserves this name for the console even with an extension, so "con.sql" becomes
    // "con_.sql".
    if (strcasecmp(base.c_str(), "con") == 0)
        base = "con_";
    // Numbered by how often the base was asked for, and further until no produced name is met again.
    int& count = BaseCounts()[base];
    std::string result;
    for (;;)
    {
        // The count is a reference into the table, so skipped numbers stay used. After "t2" and
        // "t", a second "t" tries 2, finds "t2" taken and becomes "t3". Extensions do not separate
        // the counts: "t.tab" asked for after "t.sql" gives "t2.tab".
        ++count;
        result = (count > 1 ? base + std::to_string(count) : base) + extension;
        if (ProducedNames().insert(result).second)
            break;
    }
    return result;
}
