// Rule functions for the files beside the SQL text: the converted file's names, other source files,
// output files that grow document by document, values of binary form files and path pieces.
// Paths take "\" and "/"; files are read as they are and written with LF.
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CMigravaDatabaseInfo.h"
#include "IdentifierRules.h"
#include "MVDBOptionAccess.h"
#include "MVProfile.h"
#include "RuleServiceBodies.h"

using disp::Variant;
using RuleArguments = std::vector<Variant>;

namespace
{

// Swaps one character for one, so a position found in the result is also valid in the original
// text; RemoveExtension depends on that.
std::string Slashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// Absolute means a leading separator or a colon as second character, so "\srv\a", "/a" and "C:\a"
// all count. Join and WriteText2File both decide by this test.
bool IsAbsolute(const std::string& name)
{
    const std::string path = Slashes(name);
    return (!path.empty() && path[0] == '/') || (path.size() >= 2 && path[1] == ':');
}

// AppendRelativePath: the name when it is absolute, else folder/name with "." and ".." folded.
std::string Join(const std::string& folder, const std::string& name)
{
    // An absolute name ignores the folder and only has its separators changed; its "." and ".."
    // parts are not folded.
    if (IsAbsolute(name))
        return Slashes(name);
    // With an empty folder no "/" is put in front, which would turn a relative name into an
    // absolute one. Folder "in/sub" and name "..\x.sql" give "in/sub/../x.sql", folded to
    // "in/x.sql".
    const std::string joined = folder.empty() ? Slashes(name) : Slashes(folder) + "/" + Slashes(name);
    return std::filesystem::path(joined).lexically_normal().string();
}

// The file-name part (after the last separator).
std::string FileNamePart(const std::string& path)
{
    // A path that ends in a separator gives an empty name, and one without separators comes back
    // whole.
    const std::string p = Slashes(path);
    const size_t at = p.rfind('/');
    return at == std::string::npos ? p : p.substr(at + 1);
}

// The name without its extension: from the last "." of the last component, unless a blank follows it.
std::string RemoveExtension(const std::string& path)
{
    const size_t slash = Slashes(path).rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder: "dir.v1/file" has its dot at 3 and its
    // slash at 6, so it is returned unchanged.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    // A blank anywhere after the last dot means the dot is part of the name, so "Report v1. final"
    // stays whole while "a.b.sql" becomes "a.b".
    if (path.find(' ', dot) != std::string::npos)
        return path;
    return path.substr(0, dot);
}

// An empty path, a folder or a path that stat cannot reach is false. Links are followed, so a link
// to a regular file is true.
bool IsRegularFile(const std::string& path)
{
    struct stat st
    {
    };
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The whole file, NUL bytes and all; false when it cannot be read.
bool ReadAll(const std::string& path, std::string& out)
{
    // When the file cannot be opened, out keeps its old content; callers that ignore the result
    // must pass in an empty string.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Gives -1 for the type, and for subType when asked for, if there is no info or no version. No
// branch below tests for -1, so such a database takes the default paths.
int DbmsId(IMVDBDatabaseInfo2* info, int32_t* subType = nullptr)
{
    const DB_VERSION_INFO* v = info != nullptr ? info->GetDbmsVersionPtr() : nullptr;
    if (subType != nullptr)
        *subType = v != nullptr ? v->primary.SubType : -1;
    return v != nullptr ? v->primary.DbmsType : -1;
}

// A null info gives an empty text, which the callers treat as an option that is not set.
std::string Option(IMVDBDatabaseInfo2* info, const char* name)
{
    std::string value;
    if (info != nullptr)
        GetParam<IMVDBDatabaseInfo2, std::string>(info, name, &value);
    return value;
}

// True when path lies inside base (both folded; base itself does not count).
bool Below(const std::string& path, const std::string& base)
{
    // Trailing slashes are removed so that the character at root.size() is the separator. With
    // base "/out/" the root is "/out"; "/output/x" fails because position 4 holds "p", and
    // "/out/../etc/x" fails because it folds to "/etc/x".
    std::string root = std::filesystem::path(Slashes(base)).lexically_normal().string();
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    const std::string folded = std::filesystem::path(Slashes(path)).lexically_normal().string();
    // The size must exceed the root by more than the separator, so "/out/" itself is refused. The
    // comparison works on text only and does not read the disk.
    return folded.size() > root.size() + 1 && folded.compare(0, root.size(), root) == 0 &&
           folded[root.size()] == '/';
}

} // namespace

// The bodies hold info by reference, so info must outlive the map. Bodies that just return a text
// go through TextBody, while those that choose their own return code fill the Variant themselves.
void AddFileFunctionBodies(CMigravaDatabaseInfo& info, RuleBodyMap& bodies)
{
    const auto text = &TextBody;

    // The argument is either empty, one of the fixed words, or a path whose bare name is wanted.
    // Two words take an extension from the query name: the 4GL one turns "main_w" or "main.w" into
    // "w" and falls back to "p", and the BTEQ one takes the last three characters, so "load.btq"
    // gives "btq".
    bodies["GetConvertingFileName"] = text(
        [&info](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetConvertingFileName");
            const std::string& kind = a[0].Text;
            LogTraceF("\nGetConvertingFileName> source: %s", kind.c_str());
            const std::string& query = info.m_queryName;
            const std::string input = Slashes(info.m_inputFolder);
            std::string result;
            if (kind.empty())
            {
                result = DbmsId(info.m_dbHelper.GetDbInfoTarget()) == 10
                             ? FileNamePart(info.m_convertingFilePath)
                             : query;
                // The extension goes first so that the "_p" test sees the end of the bare name:
                // for source 47, "emp_p.sql" becomes "emp_p" and then "emp".
                result = RemoveExtension(result);
                if (DbmsId(info.m_dbHelper.GetDbInfoSource()) == 47 && result.size() >= 2 &&
                    result.compare(result.size() - 2, 2, "_p") == 0)
                    result.resize(result.size() - 2);
            }
            else if (kind == "PROGRESS_4GL")
                result = query;
            else if (kind == "DIRECTORY_PROGRESS_4GL")
            {
                const std::string root = Slashes(info.m_absoluteInputFolder);
                // The root is looked for without regard to case. The substr argument reduces to
                // root.size() + 1, so root "/src" and input "/src/app/a" give substr(5), which is
                // "app/a".
                if (!root.empty() && Lower(input).find(Lower(root) + "/") != std::string::npos &&
                    input.size() > root.size())
                    result = input.substr(input.size() - (input.size() - root.size() - 1));
                else
                {
                    // Outside the root only the last folder is used. An input without any
                    // separator gives an empty text here, not the whole input as FileNamePart
                    // would.
                    const size_t at = input.rfind('/');
                    result = at == std::string::npos ? std::string() : input.substr(at + 1);
                }
            }
            else if (kind == "EXTENTION_PROGRESS_4GL")
                result =
                    query.size() >= 2 && (query[query.size() - 2] == '.' || query[query.size() - 2] == '_')
                        ? query.substr(query.size() - 1)
                        : "p";
            else if (kind == "EXTENTION_TERADATA_BTEQ")
                result = query.size() > 3 ? query.substr(query.size() - 3) : query;
            else if (kind == "PATH_VB_NET")
                result = input + "/";
            else if (kind == "PATH_PROGRESS_4GL")
                result = "/Norvane/" + input;
            else
                result = RemoveExtension(FileNamePart(kind));
            LogTraceF("\nGetConvertingFileName> target: %s", result.c_str());
            return result;
        });

    // Finds the path in stages: the TablesDDL option, then INPUT_FOLDER for a COBOL parent, then
    // the input folder by source type. A later stage runs only while found is false. If none
    // applies, the name is opened as given.
    bodies["GetFileContent"] = text(
        [&info](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetFileContent");
            const std::string& name = a[0].Text;
            IMVDBDatabaseInfo2* source = info.m_dbHelper.GetDbInfoSource();
            const std::string inputOption = Option(source, "INPUT_FOLDER");
            const std::string parent = Option(source, "PARENT_SOURCE");
            const std::string tablesDdl = Option(source, "TablesDDL");
            std::string path = name;
            bool found = false;
            if (strcasecmp(name.c_str(), "Tables_ddl.sql") == 0 && !tablesDdl.empty())
            {
                // The option counts only if its file exists; otherwise path keeps the requested
                // name and the next stages still get their chance.
                found = IsRegularFile(Slashes(tablesDdl));
                if (found)
                    path = Slashes(tablesDdl);
            }
            int32_t subType = -1;
            const int s = DbmsId(source, &subType);
            const int t = DbmsId(info.m_dbHelper.GetDbInfoTarget());
            if (!found && !inputOption.empty() && s != 63 && strcasecmp(parent.c_str(), "COBOL") == 0 &&
                strcasecmp(path.c_str(), "Tables_ddl.sql") == 0 && IsRegularFile(Join(inputOption, path)))
            {
                path = Join(inputOption, path);
                found = true;
            }
            const std::string& input = info.m_inputFolder;
            // Source 45 matches a pattern, and five types join directly to the input folder. For
            // the others a set absolute input folder wins, so the long type list matters only when
            // that is empty. Types in no list look one folder up: input "in/forms" and name
            // "a.sql" give "in/a.sql".
            if (!found && !input.empty())
            {
                auto oneOf = [s](std::initializer_list<int> ids)
                {
                    for (int id : ids)
                        if (id == s)
                            return true;
                    return false;
                };
                if (s == 45)
                {
                    // The name as a pattern, matched without regard to case in the input folder.
                    const std::string pattern = FileNamePart(name);
                    // This path stays in force when nothing matches, so the log line has a name
                    // and the read then looks for the pattern as a literal name.
                    path = Join(input, pattern);
                    // With an error code, a folder that cannot be opened gives an empty range
                    // instead of an exception.
                    std::error_code error;
                    bool matched = false;
                    for (const auto& entry : std::filesystem::directory_iterator(Slashes(input), error))
                        if (fnmatch(pattern.c_str(), entry.path().filename().c_str(), FNM_CASEFOLD) == 0)
                        {
                            // The first match wins, and directory order is unspecified, so a
                            // pattern that fits several files may pick any of them.
                            path = Join(input, entry.path().filename().string());
                            matched = true;
                            break;
                        }
                    if (matched)
                        LogTraceF("\nTranslator> Find first file %s succeded", Join(input, pattern).c_str());
                    else
                        LogTraceF("\nTranslator> Find first file %s failed (%d)", path.c_str(), 2);
                }
                else if (oneOf({55, 74, 56, 15, 73}))
                    path = Join(input, name);
                else if (!info.m_absoluteInputFolder.empty())
                    path = Slashes(info.m_absoluteInputFolder) + "/" + Slashes(name);
                else if (oneOf({1, 2, 0, 43, 79, 80, 63, 84, 66, 67, 20, 6, 22, 7, 32, 9, 19, 23, 8, 59}) ||
                         (s == 3 && subType == 1) || (s == 47 && (t == 26 || t == 2)) ||
                         (s == 57 && (t == 42 || t == 17)))
                    path = Join(input, name);
                else
                    path = Join(input, "../" + name);
            }
            std::string content;
            // The result can be ignored because content starts empty and stays so when the file
            // cannot be opened; the rule then receives an empty text.
            ReadAll(Slashes(path), content);
            return content;
        });

    // Arguments are the body, the file name, the closing tail and a flag. Flag "1" starts the file
    // afresh and logs the outcome; otherwise the body is added to what is there. The answer text
    // is empty in all cases, so only the return code tells success.
    bodies["WriteText2File"] = [&info](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::WriteText2File");
        out = Variant::FromText(std::string());
        const std::string& body = a[0].Text;
        const std::string name = Slashes(a[1].Text);
        const std::string& tail = a[2].Text;
        const bool trace = a[3].Text == "1";
        // base and path must change together, since the check before writing compares one with the
        // other.
        std::string base = info.m_outputFolder;
        std::string path = Slashes(base) + "/" + name;
        const std::string boDs =
            info.m_iniFilePath.empty()
                ? std::string()
                : ReadProfileString("COMMON", "OUTPUT_FOLDER_BO_DS", "", info.m_iniFilePath).substr(0, 1024);
        if (!boDs.empty())
        {
            // Looks for a folder named BO-DS in any case and drops everything before it:
            // "x/bo-ds/y/a.sql" is written as "y/a.sql" under the configured BO-DS folder.
            size_t start = 0;
            while (start < name.size())
            {
                while (start < name.size() && name[start] == '/')
                    ++start;
                // For the last component find returns npos, and min turns that into the end of the
                // name.
                const size_t end = std::min(name.find('/', start), name.size());
                if (end > start && UpperCaseText(name.substr(start, end - start)) == "BO-DS")
                {
                    base = Slashes(boDs) + "/BO-DS";
                    // When BO-DS is the last component the path is just base plus "/", which Below
                    // refuses, so no file is written.
                    path = base + "/" + (end < name.size() ? name.substr(end + 1) : std::string());
                    break;
                }
                start = end;
            }
        }
        // Only files below the output folder (or the BO-DS folder) are written.
        if (IsAbsolute(name) || base.empty() || !Below(path, base))
        {
            LogTraceF("\nTranslator> WriteText2File: %s is outside the output folder", name.c_str());
            return disp::kFalse;
        }
        // Folding comes before the folders are made; otherwise "a/../b.sql" would create a
        // needless folder "a".
        path = std::filesystem::path(path).lexically_normal().string();
        std::error_code error;
        // The error is not looked at here, because a missing folder makes the stream below fail
        // and the body return kFalse.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        if (trace)
            LogTraceF("\nCreating file (%s)...", path.c_str());
        std::string old;
        if (IsRegularFile(path))
        {
            if (trace)
                std::filesystem::remove(path, error);
            // After a removal there is nothing to read, so old stays empty and the body is written
            // alone.
            ReadAll(path, old);
        }
        std::string content = body;
        if (!old.empty())
        {
            // An empty tail always matches, which amounts to plain appending.
            const bool endsWithTail =
                old.size() >= tail.size() && old.compare(old.size() - tail.size(), tail.size(), tail) == 0;
            // New text goes in front of the tail so the file stays closed after each call: old
            // "<r>A</r>", tail "</r>" and body "B" give "<r>AB</r>". The first write adds no tail,
            // so that body must bring its own.
            content = endsWithTail ? old.substr(0, old.size() - tail.size()) + body + tail : old + body;
        }
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << content;
        // Closing flushes the buffer, so a full disk may show only now; the test for failure has
        // to come after it.
        file.close();
        if (file.fail())
        {
            if (trace)
                LogTrace("FAILED\n");
            return disp::kFalse;
        }
        if (trace)
            LogTrace("OK\n");
        return disp::kOk;
    };

    // Answers 100 when the file cannot be read and 0 when the tab is not found, both with kFalse,
    // so a rule can tell the two apart by the number.
    bodies["GetNumberTabPage"] = [&info](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetNumberTabPage");
        const std::string& tab = a[0].Text;
        std::string bytes;
        if (!ReadAll(Join(info.m_inputFolder, FileNamePart(a[1].Text)), bytes))
        {
            out = Variant::FromDouble(100);
            return disp::kFalse;
        }
        out = Variant::FromDouble(0);
        // An empty text would be found at every position and return an unrelated byte.
        if (tab.empty())
            return disp::kFalse;
        // The number is the low seven bits of the byte two places before the tab name: 0x83 gives
        // 3. A hit at position 0 or 1 has no such byte and is passed over for the next one.
        for (size_t at = bytes.find(tab); at != std::string::npos; at = bytes.find(tab, at + 1))
            if (at >= 2)
            {
                out = Variant::FromDouble(static_cast<unsigned char>(bytes[at - 2]) & 0x7F);
                return disp::kOk;
            }
        return disp::kFalse;
    };

    // Walks count NUL-terminated strings from a hexadecimal offset and answers with the last one.
    // Folders in the file argument are dropped, as the file is sought in the input folder.
    bodies["GetNameTabPage"] = [&info](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetNameTabPage");
        out = Variant::FromText(std::string());
        std::string bytes;
        if (!ReadAll(Join(info.m_inputFolder, FileNamePart(a[0].Text)), bytes))
            return disp::kFalse;
        // The range is checked first because converting NaN, infinity or a value too large for
        // long is undefined.
        long count =
            std::isfinite(a[2].Double) && std::fabs(a[2].Double) < 1e9 ? static_cast<long>(a[2].Double) : 0;
        if (count <= 0)
            return disp::kFalse;
        // The offset is read as base 16 and moved on by 6: "1A" gives 26 + 6 = 32. Text that is
        // not hexadecimal counts as 0.
        size_t start = static_cast<size_t>(std::strtol(a[1].Text.c_str(), nullptr, 16)) + 6;
        std::string result;
        while (count != 0)
        {
            if (start >= bytes.size())
                return disp::kFalse; // the file ends before the count is reached
            const size_t zero = bytes.find('\0', start);
            if (zero == std::string::npos)
                return disp::kFalse;
            --count;
            // length includes the NUL, and taking 2 off also drops the character before it.
            // "&Page1", one more byte and the NUL make 8, so 6 characters remain and the result is
            // "Page1" once the "&" is gone.
            const size_t length = zero + 1 - start;
            result = length >= 2 ? bytes.substr(start, length - 2) : std::string();
            const size_t amp = result.find('&');
            if (amp != std::string::npos)
                result.erase(amp, 1);
            start = zero + 1;
        }
        out = Variant::FromText(result);
        return disp::kOk;
    };

    // Keeps the final separator and the original spelling, so "C:\a\b.sql" gives "C:\a\". A text
    // without a separator gives an empty path.
    bodies["GetPathFromStr"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetPathFromStr");
            const size_t at = a[0].Text.find_last_of("\\/");
            return at == std::string::npos ? std::string() : a[0].Text.substr(0, at + 1);
        });
    // Cuts at the last dot of the file name, even if a blank follows it, which RemoveExtension
    // would not do.
    bodies["GetFileFromStr"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetFileFromStr");
            std::string name = FileNamePart(a[0].Text);
            const size_t dot = name.rfind('.');
            if (dot != std::string::npos)
                name.erase(dot);
            return name;
        });
    // With an empty folder Join only folds the path: "a/../b" becomes "b" and stays relative.
    bodies["GetAbsPathStr"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetAbsPathStr");
            return Join("", a[0].Text);
        });
    // A text without a dot is returned whole, not as an empty extension.
    bodies["GetFileExtension"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetFileExtension");
            const size_t dot = a[0].Text.rfind('.');
            return dot == std::string::npos ? a[0].Text : a[0].Text.substr(dot + 1);
        });
    bodies["GetBuildVersion"] = text(
        [&info](RuleArguments&)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetBuildVersion");
            return info.m_buildVersion;
        });
    bodies["GetStatMode"] = [&info](RuleArguments&, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetStatMode");
        out = Variant::FromDouble(info.m_statMode ? 1 : 0);
        return disp::kOk;
    };
}
