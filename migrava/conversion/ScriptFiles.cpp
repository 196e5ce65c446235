// Output file names of converted script and application files.
#include "ScriptFiles.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>

namespace
{

bool NoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The suffix of length n after a "." or "_", lower-cased; empty when there is none.
std::string Suffix(const std::string& name, size_t n, bool lower = true)
{
    // The name needs n characters and a separator before them: with n = 3, main.cls and main_cls
    // give cls, while maincls gives an empty suffix.
    if (name.size() < n + 1)
        return std::string();
    const char before = name[name.size() - n - 1];
    if (before != '.' && before != '_')
        return std::string();
    std::string suffix = name.substr(name.size() - n);
    if (lower)
        for (char& c : suffix)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix;
}

bool EndsNoCase(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           strcasecmp(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string FileExtension(const std::string& file)
{
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

// Compares exactly, so the callers pass a suffix already in lower case; an empty suffix matches
// none of their lists.
bool OneOf(const std::string& value, std::initializer_list<const char*> set)
{
    for (const char* item : set)
        if (value == item)
            return true;
    return false;
}

// Looks at the source product and the two databases only; each caller tests the target product
// itself.
bool OracleToHirdbCobol(const ScriptFileRun& run)
{
    return run.sourceId == 63 && NoCase(run.sourceDb, "ORACLE") && NoCase(run.targetDb, "HIRDB");
}

// fromCatalogue tells ScriptFileName whether the extension is the catalogue's default, which the
// keep rule may replace, or one fixed by the object.
std::string BaseExtension(const ScriptFileRun& run, const ScriptFileObject& object, bool* fromCatalogue)
{
    *fromCatalogue = false;
    if (object.convertedToJava)
        return "java";
    // A script that stays within its product keeps the extension of its source file, in its own
    // case; a file without a dot gives an empty one.
    if (run.sourceId == run.targetId && object.xmlName == "Script" && !object.sourceFile.empty())
        return FileExtension(object.sourceFile);
    *fromCatalogue = true;
    return run.catalogueExtension;
}

} // namespace

// The first pair of products that matches decides, and most of its rules fall back to base, so a
// pair handled early does not reach a later rule.
std::string ScriptTargetExtension(const ScriptFileRun& run, const ScriptFileObject& object)
{
    bool catalogue = false;
    const std::string base = BaseExtension(run, object, &catalogue);
    const int s = run.sourceId, t = run.targetId;
    const std::string s3 = Suffix(object.name, 3);
    if (s == 56 && t == 17)
        return "xaml";
    if ((s == 15 || s == 73) && t == s)
        return OneOf(s3, {"cls", "bas", "frm"}) ? s3 : base;
    if ((s == 15 || s == 73) && t == 16)
        return s3 == "vbp" ? "vbproj" : base;
    if ((s == 15 || s == 73) && t == 17)
        return s3 == "vbp" ? "csproj" : base;
    if (s == 52 && t == 52)
    {
        if (s3.empty())
            return base;
        // With asp2AspNet set to yes, index_asp becomes aspx or the object's own targetExt.
        // index.asp has a dot instead of the underscore, so it goes on to the next line and stays
        // asp.
        if (NoCase(run.asp2AspNet, "yes") && (EndsWith(object.name, "_asp") || EndsWith(object.name, "_inc")))
            return object.targetExt.empty() ? "aspx" : object.targetExt;
        return s3 == "asp" ? "asp" : base;
    }
    if (s == 57 && t == 52)
        return s3 == "sru" ? "cs" : s3 == "pbw" ? "csproj" : base;
    if (s == 57 && t == 17)
        return s3 == "pbw" ? "csproj" : (s3 == "srs" || s3 == "srf") ? "cs" : base;
    if (s == 78 && t == 17)
        return s3 == "inp" ? "xaml" : base;
    // Must stand before the dcl, cpy and cbl rule, which also covers 63 to 63. For Oracle to HiRDB
    // a .cbl name gets base here, and ScriptFileName may then put the source file's extension in
    // its place.
    if ((OracleToHirdbCobol(run) || s == 66 || s == 67) && t == s)
        return s3 == "pco" ? "ecb" : base;

    if (s == 57 && t == 57)
        return OneOf(s3, {"sra", "srd", "srf", "srq", "srm", "srp", "srj", "srs", "sru", "srx", "srw"})
                   ? s3
                   : base;
    if (s == 43 && t == 43)
    {
        // Tries the shortest suffix first and keeps its case: main.c ends at n = 1, while main.pc
        // finds no separator before the single c and matches at n = 2.
        for (size_t n = 1; n <= 3; ++n)
        {
            const std::string written = Suffix(object.name, n, false);
            if (written.empty())
                continue;
            if (n == 2 && Suffix(object.name, 2) == "pc")
            {
                if (run.apiTargetDb == "ECPG")
                    return "pgc";
                if (run.apiTargetDb == "HIRDB")
                    return "ec";
            }
            // Unlike pc, sqc becomes pgc only when the source interface is CPRE as well; otherwise
            // the suffix is returned as written.
            if (n == 3 && Suffix(object.name, 3) == "sqc" && run.apiTargetDb == "ECPG" &&
                run.apiSourceDb == "CPRE")
                return "pgc";
            return written;
        }
        return base;
    }
    if ((s == 63 || s == 84) && (t == 63 || t == 84))
        return OneOf(s3, {"dcl", "cpy", "cbl"}) ? s3 : base;
    if (s == 47 && t == 47)
    {
        // The single letter keeps its case here, whereas ScriptUiSuffix compares it in lower case.
        const std::string s1 = Suffix(object.name, 1, false);
        return s1.empty() ? base : s1;
    }
    return base;
}

std::string ScriptUiSuffix(const ScriptFileRun& run, const ScriptFileObject& object,
                           const std::string& baseName)
{
    const int s = run.sourceId, t = run.targetId;
    const std::string s3 = Suffix(object.name, 3), s1 = Suffix(object.name, 1);
    const bool wpf = NoCase(run.uiType, "WPF"), winForms = NoCase(run.uiType, "WINFORMS");
    const bool aspNet = NoCase(run.uiType, "ASPNET");
    if (s == 57 && t == 17)
    {
        // other is null for the remaining suffixes; the test below admits just the four that set
        // it, so a null pointer is not appended to the name.
        const char* other = s3 == "srd"                    ? ".aspx.designer"
                            : (s3 == "sra" || s3 == "srw") ? ".aspx"
                            : s3 == "srm"                  ? ".ascx"
                                                           : nullptr;
        // For main.srw and the base name main, WPF gives main.xaml, WINFORMS gives main and any
        // other interface gives main.aspx.
        if (s3 == "srd" || s3 == "sra" || s3 == "srw" || s3 == "srm")
            return wpf ? baseName + ".xaml" : winForms ? baseName : baseName + other;
        if (s3 == "sru")
            return wpf ? baseName + ".xaml" : baseName;
        return baseName;
    }
    if (s == 47 && t == 17 && aspNet && (s1 == "w" || s1 == "p"))
        return baseName + "." + (object.targetExt.empty() ? std::string("aspx") : object.targetExt);
    // The test on baseName keeps a name that already holds _wsm from getting it twice.
    if (s == 70 && t == 26 && s3 == "wsm" && baseName.find("_wsm") == std::string::npos)
        return baseName + "_wsm";
    if (s == 47 && t == 17 && !aspNet && s1 == "i" && baseName.find('i') == std::string::npos)
        return baseName + "_i";
    return baseName;
}

void ApplyScriptFileKind(const std::string& name, std::string& extension, std::string& baseName)
{
    struct Kind
    {
        // The ending with its dot, in lower case; a name is compared without regard to case, but
        // the extension is written as it stands here.
        const char* ending;
        // Whether the underscore form, such as _sql for .sql, is cut from the base name too.
        bool underscore;
        // Whether a base name with neither form is replaced by the object's name without its
        // ending.
        bool nameWithout;
    };
    static const Kind kinds[] = {
        {".fmt", true, false},  {".ctl", true, true},   {".java", true, false},  {".csproj", true, false},
        {".sln", true, false},  {".xaml", true, false}, {".bmp", false, false},  {".log", true, true},
        {".txt", true, true},   {".bat", true, true},   {".sql", true, true},    {".xml", true, true},
        {".cs", true, true},    {".resx", true, true},  {".aspx", true, true},   {".ascx", true, true},
        {".xhtml", true, true}, {".jrxml", true, true}, {".jasper", true, true}, {".css", true, true},
    };
    // Each ending starts with its only dot, so a name can match one row at most and the order of
    // the table does not matter. A name that matches none leaves both arguments as they were.
    for (const Kind& kind : kinds)
    {
        const std::string ending = kind.ending;
        if (!EndsNoCase(name, ending))
            continue;
        extension = ending.substr(1);
        const std::string underscored = "_" + ending.substr(1);
        // For load.ctl the base names load.ctl and load_ctl both become load, and an unrelated
        // base name is replaced by load. For a .fmt name an unrelated base name stays.
        if (EndsNoCase(baseName, ending))
            baseName.erase(baseName.size() - ending.size());
        else if (kind.underscore && EndsNoCase(baseName, underscored))
            baseName.erase(baseName.size() - underscored.size());
        else if (kind.nameWithout)
            baseName = name.substr(0, name.size() - ending.size());
        return;
    }
}

// baseName is read as well as written, so the caller sets it first. The order counts: the file
// kind overrides what the product rules chose, and the keep rule looks at the extension that
// results.
void ScriptFileName(const ScriptFileRun& run, const ScriptFileObject& object, bool sourceScriptEmpty,
                    std::string& extension, std::string& baseName)
{
    extension = ScriptTargetExtension(run, object);
    baseName = ScriptUiSuffix(run, object, baseName);
    if (sourceScriptEmpty)
        ApplyScriptFileKind(object.name, extension, baseName);
    bool catalogue = false;
    // Called again only for the flag; the extension it returns is already part of the first step.
    BaseExtension(run, object, &catalogue);
    const bool keep = (run.sourceId == 1 && run.targetId == 10) ||
                      (run.sourceId == 63 && run.targetId == 63 && OracleToHirdbCobol(run));
    // An extension equal to the catalogue's means that no rule chose a different one. With the
    // catalogue extension sql and the source file pkg.pks, a run from 1 to 10 then writes pks.
    if (catalogue && keep && extension == run.catalogueExtension &&
        object.sourceFile.find('.') != std::string::npos)
        extension = FileExtension(object.sourceFile);
}

// For kind 6 order_line becomes OrderLineProcedure. Only the first letter of each part is raised
// and the others keep their case, so ORDER_LINE gives ORDERLINE before the word is added; kinds
// other than 6, 7 and 8 add no word.
std::string JavaClassName(int sourceId, int targetId, int kind, const std::string& baseName)
{
    if (sourceId != 1 || targetId != 24)
        return baseName;
    std::string out;
    bool upper = true;
    for (char c : baseName)
    {
        if (c == '_')
        {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out + (kind == 6 ? "Procedure" : kind == 7 ? "Function" : kind == 8 ? "Trigger" : "");
}

std::string DecodeBitmapText(const std::string& text)
{
    std::string hex;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            hex += c;
    // Pairs are counted from the signature, so an odd number of digits before it does not shift
    // the bytes. Without a signature the whole text is decoded.
    const size_t signature = hex.find("424D");
    if (signature != std::string::npos)
        hex.erase(0, signature);
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
    {
        // The closing zero ends the two digits for strtoul, which reads up to the first character
        // that is no digit.
        const char pair[3] = {hex[i], hex[i + 1], '\0'};
        bytes += static_cast<char>(std::strtoul(pair, nullptr, 16));
    }
    return bytes;
}
