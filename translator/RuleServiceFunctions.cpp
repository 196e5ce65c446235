// Rule functions of "urn:DatabaseInfo" for labels, qualified names, name preparation, literal
// layout, statement delimiters, comments and the comment keeper, parsing texts, and XML files.
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <sys/stat.h>

#include "CMVDBDatabaseInfo.h"
#include "CMigravaDatabaseInfo.h"
#include "DatabaseInfoVariables.h"
#include "DbmsCatalog.h"
#include "RuleKindWords.h"
#include "IMVDBSQLParser.h"
#include "IMVDBIdentifierInfo.h"
#include "IdentifierRules.h"
#include "MVDBOptionAccess.h"
#include "NormalizeName.h"
#include "ScriptParts.h"
#include "ObjectKinds.h"
#include "ParserLoader.h"
#include "RuleCommentText.h"
#include "RuleFiles.h"
#include "RuleObjectXml.h"
#include "RuleServiceBodies.h"
#include "RuleTextSupport.h"
#include "RuleTypeRange.h"

using disp::Variant;
using RuleArguments = std::vector<Variant>;

namespace
{

// Process-wide texts of the comment functions.
struct CommentSlots
{
    // Guards the texts below, which rule calls from different objects and threads share. The slots
    // are reached through Comments(), so a caller takes this lock before it reads or writes one.
    std::mutex lock;
    // Name given with the latest source document handed to a comment keeper. SetXml compares
    // against it so that repeated calls with one name set the source just once.
    std::string lastSourceName;
    // White space waiting for the reader that asks with "PAT". GetPrecSpace empties it on reading,
    // so one stored text is delivered once.
    std::string patPrecedingSpace;
    // The same one-shot slot for callers that pass anything other than "PAT".
    std::string precedingSpace;
};

// The slots live in a function-local static, so they are built on first use, by one thread, and
// don't depend on the start-up order of other globals.
CommentSlots& Comments()
{
    static CommentSlots slots;
    return slots;
}

// Documents handed out by name, and the files written for names in file mode.
struct XmlFileCaches
{
    // Guards both maps. It is taken for the lookups and the stores but not while a document is
    // being located or parsed.
    std::mutex lock;
    // Parsed documents under the name the rule asked for, not under the path it was resolved to.
    // Error replies are kept here as well.
    std::map<std::string, std::shared_ptr<xmlDoc>> documents;
    // For each requested name, the path of the file GetXMLFileEx wrote for it. The size of this
    // map also numbers the next file.
    std::map<std::string, std::string> savedFiles;
};

// One cache for the whole process, built on first use. All objects that register rule functions
// share its contents.
XmlFileCaches& XmlFiles()
{
    static XmlFileCaches caches;
    return caches;
}

// Null when there is no database info, so callers can test a single pointer instead of two.
const DB_VERSION_INFO* VersionOf(IMVDBDatabaseInfo2* info)
{
    return info != nullptr ? info->GetDbmsVersionPtr() : nullptr;
}

// Returns -1 when the database is not known. None of the id comparisons and lists in this code
// contain -1, so an absent database falls through to the general case.
int DbmsIdOf(IMVDBDatabaseInfo2* info)
{
    const DB_VERSION_INFO* version = VersionOf(info);
    return version != nullptr ? version->primary.DbmsType : -1;
}

bool IsDynamicIdentifier(const std::string& part)
{
    for (const char* marker : {"* SDynExp", "* SDynId", "* EDynExp", "* EDynId"})
        if (part.find(marker) != std::string::npos)
            return true;
    // A placeholder: "?" digits "?".
    return part.size() > 2 && part.front() == '?' && part.back() == '?' &&
           part.find_first_not_of("0123456789", 1) == part.size() - 1;
}

// Gives the prefix, an underscore and a number from 1 to 999999999. Nothing here prevents a
// repeat, so a caller that needs distinct names has to compare them itself. The generator is per
// thread, which lets threads draw numbers without a lock.
std::string MakeRandomName(const std::string& prefix)
{
    static thread_local std::mt19937 generator(std::random_device{}());
    return prefix + "_" + std::to_string(std::uniform_int_distribution<int>(1, 999999999)(generator));
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // An empty search text is found at every position, so without this test the loop below would
    // keep inserting text and never end.
    if (from.empty())
        return text;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos)
    {
        text.replace(at, from.size(), to);
        // The search goes on after the inserted text. Replacing "a" with "aa" therefore ends, and
        // inserted text is not itself replaced.
        at += to.size();
    }
    return text;
}

// True for an existing path that is not a directory and that this process may read. Unlike
// IsRegularFile it accepts other kinds, such as pipes and devices, and it also tests the
// permission.
bool Openable(const std::string& path)
{
    struct stat st
    {
    };
    if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return access(path.c_str(), R_OK) == 0;
}

// Tests existence and kind only. A regular file that can't be read still passes, so this doesn't
// promise that a later open succeeds.
bool IsRegularFile(const std::string& path)
{
    struct stat st
    {
    };
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Turns backslashes into slashes, so that the path functions below need to look for one separator
// only.
std::string Slashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// A drive letter such as "C:" counts as absolute on this platform too, because names may come from
// projects made on Windows. The empty name counts as relative.
bool IsRelative(const std::string& name)
{
    const std::string path = Slashes(name);
    return !(path.size() >= 2 && path[1] == ':') && !(!path.empty() && path[0] == '/');
}

// The name when it is not relative, else folder/name with "." and ".." folded.
std::string JoinPath(const std::string& folder, const std::string& name)
{
    // An absolute name ignores the folder, and an empty folder leaves the name as it is. In both
    // cases only the separators change and ".." is not folded.
    if (!IsRelative(name) || folder.empty())
        return Slashes(name);
    // Folding works on the text alone and doesn't touch the disk: "/out/a" with "../x.xml" gives
    // "/out/x.xml", whether or not the folders exist. Symbolic links are not followed.
    return std::filesystem::path(Slashes(folder) + "/" + Slashes(name)).lexically_normal().string();
}

// The folder before its last separator; empty when it has none.
std::string ParentOf(std::string folder)
{
    folder = Slashes(folder);
    // Trailing separators go first, since otherwise "/a/b/" would give "/a/b" instead of "/a". A
    // folder directly below the root, such as "/a", gives the empty string.
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const size_t at = folder.rfind('/');
    return at == std::string::npos ? std::string() : folder.substr(0, at);
}

// The text stays empty when there is no database info or when the lookup stores nothing, so
// callers can't tell an unset option from an empty one.
std::string OptionText(IMVDBDatabaseInfo2* info, const char* name)
{
    std::string value;
    if (info != nullptr)
        GetParam<IMVDBDatabaseInfo2, std::string>(info, name, &value);
    return value;
}

bool Equals(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

bool OneOf(int id, std::initializer_list<int> ids)
{
    for (int candidate : ids)
        if (candidate == id)
            return true;
    return false;
}

// Builds a root element with ten identical varchar(255) type trees. The markup has the token
// layout of a parsed data type, and "xml:space" keeps the blank inside T__SPACE from being dropped
// as mere layout.
std::string ParameterTypeDocument()
{
    static const char* const kVarchar =
        "<data_type><dt_varchar><T__VARCHAR type=\"TOKEN\">varchar</T__VARCHAR><T__SPACE type=\"TOKEN\" "
        "xml:space=\"preserve\" pos=\"first\"> </T__SPACE><dt_params_with_length><T__LEFT_BRACKET "
        "type=\"TOKEN\">(</T__LEFT_BRACKET><length><T__CONST_INTEGER type=\"TOKEN\">255</T__CONST_INTEGER>"
        "<data_size_specifier /></length><T__RIGHT_BRACKET type=\"TOKEN\">)</T__RIGHT_BRACKET>"
        "</dt_params_with_length></dt_varchar></data_type>";
    std::string text = "<root>";
    for (int i = 0; i < 10; ++i)
        text += kVarchar;
    return text + "</root>";
}

int32_t ToInt32(double value)
{
    // Converting a double outside the range of int32_t is undefined in C++, so NaN, infinities and
    // values too large or too small are caught first and give INT32_MIN. The lower bound is one
    // below the minimum because the cast truncates: -2147483648.9 still becomes -2147483648.
    if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Lost text back to characters: the character references libxml2 writes, then "&amp;".
std::string UnescapeSpace(std::string text)
{
    text = ReplaceAll(text, "&gt;", ">");
    text = ReplaceAll(text, "&lt;", "<");
    text = ReplaceAll(text, "&quot;", "\"");
    text = ReplaceAll(text, "&apos;", "'");
    text = ReplaceAll(text, "&#13;", "\r");
    text = ReplaceAll(text, "&#xD;", "\r");
    text = ReplaceAll(text, "&#9;", "\t");
    text = ReplaceAll(text, "&#10;", "\n");
    // The ampersand has to come last. "&amp;lt;" stands for the text "&lt;", and decoding "&amp;"
    // first would let the earlier replacements turn it into "<".
    return ReplaceAll(text, "&amp;", "&");
}

} // namespace

// Wraps a function returning text into the form the rule map stores. The wrapper takes its own
// copy of the callable, puts the result into the out variant and reports kOk, so such a body can
// signal trouble through its text only.
RuleBodyMap::mapped_type TextBody(std::function<std::string(RuleArguments&)> call)
{
    return [call](RuleArguments& a, Variant& out)
    {
        out = Variant::FromText(call(a));
        return disp::kOk;
    };
}

// The same wrapping for bodies whose result the rules see as a floating-point number.
RuleBodyMap::mapped_type NumberBody(std::function<double(RuleArguments&)> call)
{
    return [call](RuleArguments& a, Variant& out)
    {
        out = Variant::FromDouble(call(a));
        return disp::kOk;
    };
}

// The same wrapping for results that are passed on as 32-bit integers.
RuleBodyMap::mapped_type IntegerBody(std::function<int(RuleArguments&)> call)
{
    return [call](RuleArguments& a, Variant& out)
    {
        out = Variant::FromInt32(call(a));
        return disp::kOk;
    };
}

// Makes a label unique within its scope and returns just the label part. The scope and label are
// joined to one dotted name, the source's name normalizer makes that name unique, and the last
// part is cut off again by the target's naming rules. Label and scope are taken by value because
// they may be quoted here.
std::string MakeUniqueLabelIn(IMVDBDatabaseInfo2* src, IMVDBDatabaseInfo2* dst, std::string label,
                              std::string scope)
{
    MV_PROFILE_SCOPE("CMigravaDatabaseInfo::_MakeUniqueLabel");
    // Without both databases there are no rules to split or quote by, so the label goes back
    // unchanged. Past this point both must also have a version, because it is dereferenced for
    // splitting.
    if (src == nullptr || dst == nullptr)
        return label;
    std::string first;
    std::string rest;
    SplitQualifiedName(scope, first, rest, *VersionOf(src));
    std::vector<int> kinds;
    // The kind list goes to MakeUniqueName together with the dotted name. A scope without a first
    // part gets 6, 34 instead of 33, 6, 34, so the list follows what the split found.
    if (!first.empty())
        kinds.push_back(33);
    kinds.push_back(6);
    kinds.push_back(34);
    std::string trace =
        "\nMakeUniqueLabel source: " + scope + "." + label + "\n" + "MakeUniqueLabel target: ";
    // A quote at either end is enough to count as quoted, so a name that was cut at one side is
    // not given a second pair.
    auto quoted = [](const std::string& part)
    { return !part.empty() && (part.front() == '"' || part.back() == '"'); };
    // For this target the parts are quoted before they are joined, so that dots inside a name are
    // not taken for separators later. Scope "s.f" with first part "s" becomes s."f", and a label
    // a.b becomes "a.b".
    if (DbmsIdOf(dst) == 10)
    {
        if (scope.find('.', first.size()) != std::string::npos)
        {
            // Skips the first part and its dot. The min keeps the start inside the string, since
            // substr throws when the start lies beyond the end.
            std::string name = scope.substr(std::min(scope.size(), first.size() + 1));
            if (!quoted(name))
                name = "\"" + name + "\"";
            if (!first.empty() && first.find('.') != std::string::npos && !quoted(first))
                first = "\"" + first + "\"";
            scope = first + "." + name;
        }
        if (!label.empty() && label.find('.') != std::string::npos && !quoted(label))
            label = "\"" + label + "\"";
    }
    CNormalizeName* names = src->get_NormalizeName();
    std::string unique = scope + "." + label;
    // Without a normalizer the plain joined name is used, and the label comes back as the last
    // part of it.
    if (names != nullptr)
        unique = names->MakeUniqueName(kinds, unique).name;
    trace += unique;
    LogTrace(trace.c_str());
    std::string result;
    // The target's version is used here, not the source's, because the quotes added above follow
    // the target's way of writing names.
    LastQualifiedNamePart(unique, result, *VersionOf(dst));
    return result;
}

// Fills the map with one callable per rule function name. The bodies read their arguments by index
// without checking the count, so the dispatcher has to supply as many as a body uses. Many capture
// this object by pointer, so the map must not be used after the object is gone.
void CMigravaDatabaseInfo::AddRuleServiceBodies(
    std::map<std::string, std::function<int(std::vector<disp::Variant>&, disp::Variant&)>>& bodies)
{
    // Counts the objects of this process that register bodies. It is atomic because objects may be
    // set up on several threads at once.
    static std::atomic<unsigned> s_objects{0};
    m_ruleServices = std::make_shared<RuleServiceState>();
    RuleServiceState& state = *m_ruleServices;
    // Process id and object number together, such as "4711_2", go into the names of the files
    // written below. That keeps processes and objects that share a folder from overwriting each
    // other's files.
    state.fileTag = std::to_string(getpid()) + "_" + std::to_string(++s_objects);
    // The fixed error replies are parsed once here and then handed out as shared documents, so a
    // failing call doesn't have to build a document.
    state.emptyQueryReply = xml::CreateXMLDocument("<Error>Empty query</Error>");
    state.unknownDatabaseReply = xml::CreateXMLDocument("<Error>Unknown Database</Error>");
    state.cannotParseReply = xml::CreateXMLDocument("<Error>Can not pars sql</Error>");
    state.cannotCreateParserReply = xml::CreateXMLDocument("<Error>Can not create parser</Error>");

    const auto text = &TextBody;
    // Source and target are asked for at every call instead of being stored, so the bodies follow
    // a database that is set or changed after registration.
    auto source = [this] { return m_dbHelper.GetDbInfoSource(); };
    auto target = [this] { return m_dbHelper.GetDbInfoTarget(); };
    // The normalizer always comes from the source database, even for bodies that prepare names for
    // the target.
    auto normalizer = [source]() -> CNormalizeName*
    {
        IMVDBDatabaseInfo2* info = source();
        return info != nullptr ? info->get_NormalizeName() : nullptr;
    };

    // Labels: unique within their routine, the last part of the unique name.
    bodies["MakeUniqueLabel"] = text(
        [this, source, target](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::MakeUniqueLabel");
            std::string label = a[0].Text;
            std::string scope = a[1].Text;
            IMVDBDatabaseInfo2* src = source();
            IMVDBDatabaseInfo2* dst = target();
            if (src == nullptr || dst == nullptr)
                return label;
            IMVDBPtr<IMVDBObjectInfo> object;
            // Looks up the object being translated by its id. If it can't be found, the scope
            // stays as the rule gave it.
            if (src->get_ObjectId(std::atoi(m_trId.c_str()), object.GetAddressOf()) >= 0 && object)
            {
                const DB_VERSION_INFO* s = VersionOf(src);
                const DB_VERSION_INFO* t = VersionOf(dst);
                // For this pair of source and target the scope is left alone, and the object's
                // XMLName isn't even read.
                const bool skip = s != nullptr && t != nullptr && s->primary.DbmsType == 3 &&
                                  s->primary.SubType == 2 && t->primary.DbmsType == 1;
                std::string xmlName;
                if (!skip && GetParam<IMVDBObjectInfo, std::string>(object.Get(), "XMLName", &xmlName) &&
                    xmlName == "Script")
                    scope += m_trId;
            }

            const std::string result = MakeUniqueLabelIn(src, dst, label, scope);
            LogTraceF("\nMakeUniqueLabel result: %s", result.c_str());
            return result;
        });

    // Qualified names of up to four parts, dynamic identifiers kept as written.
    bodies["TranslateQualifiedIdentifier"] = text(
        [source, target, normalizer](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::TranslateQualifiedIdentifier");
            // A kind word that isn't recognised gives -1, and the parts then skip normalization
            // further down.
            const int kind = RuleObjectKind(a[0].Text);
            std::string trace = "TranslateQualifiedIdentifier source: ";
            for (int i = 0; i < 12; ++i)
                trace += a[i].Text + ", ";
            trace += std::trunc(a[13].Double) != 0 ? "1\n" : "\n";
            LogTrace(trace.c_str());

            // The working copies, in the order from outermost to innermost name. They are changed
            // step by step below, while the given texts stay available for restoring and
            // comparing.
            std::string parts[4] = {a[1].Text, a[2].Text, a[3].Text, a[4].Text};
            const std::string given[4] = {a[1].Text, a[2].Text, a[3].Text, a[4].Text};
            IMVDBDatabaseInfo2* src = source();
            const int sourceId = DbmsIdOf(src);
            const int targetId = DbmsIdOf(target());
            const bool dynamic = sourceId == 2 && targetId == 1;
            std::map<std::string, std::string> generated;
            // For this pair, parts that are run-time expressions must survive the normalizer. Each
            // one is swapped for a generated plain name such as "strLast_123", and the map
            // remembers which text it replaced.
            if (dynamic)
            {
                static const char* const kPrefixes[4] = {"strDb", "strFirst", "strSecond", "strLast"};
                std::string collected;
                for (int i = 0; i < 4; ++i)
                    if (IsDynamicIdentifier(parts[i]))
                    {
                        std::string name;
                        // Draws again until the name is new within this call, since two
                        // expressions sharing a name could not be told apart when they are put
                        // back.
                        do
                            name = MakeRandomName(kPrefixes[i]);
                        while (generated.count(name) != 0);
                        generated[name] = given[i];
                        collected += "[" + given[i] + "] -> [" + name + "]\n";
                        parts[i] = name;
                    }
                if (!collected.empty())
                    LogTrace(("Dynamic identifiers source:\n" + collected).c_str());
            }
            // Has to be read before the database part is filled in below. Afterwards it could no
            // longer be seen whether the rule had named a database itself.
            const bool keepDatabase = !parts[0].empty();
            const bool keepSchema = a[13].Double != 0.0;
            double qualify = a[13].Double;
            bool fully = false;
            if (src != nullptr)
                GetParam<IMVDBDatabaseInfo2, bool>(src, "FULLY_QUALIFY_IDENTIFIERS", &fully);
            if (qualify == 0.0 && (fully || OneOf(sourceId, {36, 12, 4, 5, 38, 39, 41, 28, 29})))
                qualify = 1.0;
            std::string nameText = a[9].Text;
            std::string memberText = a[10].Text;
            std::string qualifier = a[11].Text;
            if (kind != -1 && src != nullptr)
            {
                try
                {
                    // A missing database part is completed with the configured name, so the
                    // normalizer sees the full name. keepDatabase tells it that the part was not
                    // in the source text.
                    if (parts[0].empty())
                        parts[0] = OptionText(src, "DATABASE_NAME");
                    // Stays 1, and so reports, when the option is not set.
                    int report = 1;
                    GetParam<IMVDBDatabaseInfo2, int>(src, "GENRPT", &report);
                    CNormalizeName* names = normalizer();
                    // A missing normalizer and a refused name are handled alike: a log line is
                    // written and the parts go on as they are at that moment.
                    if (names == nullptr ||
                        names->NormalizeQualifiedIdentifier(kind, parts[0], parts[1], parts[2], parts[3],
                                                            nameText, memberText, qualifier, report != 0,
                                                            a[12].Double, keepDatabase, keepSchema, a[5].Text,
                                                            a[6].Text, a[7].Text, a[8].Text) != 0)
                        LogTrace("Invalid input data\n");
                    // Source and target have the same DBMS id. A part the normalizer left as it
                    // was given is replaced with its counterpart among arguments 5 to 8, for
                    // example the second part with argument 6. This can't meet the swap of
                    // run-time expressions, which needs two different ids.
                    if (sourceId == targetId)
                    {
                        for (int i = 0; i < 4; ++i)
                            if (parts[i] == a[1 + i].Text)
                                parts[i] = a[5 + i].Text;
                        if (a[2].Text == parts[2])
                            parts[2] = a[6].Text;
                    }
                }
                catch (...)
                {
                    // An exception ends normalization but not the translation. The rule still gets
                    // a joined name, built from whatever the parts held when it was thrown.
                    LogTrace("Error during NormalizeName() catched\n");
                }
            }
            if (dynamic)
            {
                // Puts the run-time expressions back. The comparison is by the whole text of a
                // part, so this relies on the generated names coming through the normalizer
                // unchanged.
                std::string collected;
                for (std::string& part : parts)
                {
                    const auto found = generated.find(part);
                    if (found == generated.end())
                        continue;
                    collected += "[" + part + "] -> [" + found->second + "]\n";
                    part = found->second;
                }
                if (!collected.empty())
                    LogTrace(("Dynamic identifiers target:\n" + collected).c_str());
            }
            // A delimiter that can't be mistaken for a dot inside a name. It appears three times
            // even when parts are empty, so the rule can split by position: "", "dbo", "" and "t"
            // give __MV_DELIM_DOT__dbo__MV_DELIM_DOT____MV_DELIM_DOT__t.
            const std::string delimiter = "__MV_DELIM_DOT__";
            const std::string joined =
                parts[0] + delimiter + parts[1] + delimiter + parts[2] + delimiter + parts[3];
            trace = "TranslateQualifiedIdentifier target: ";
            for (const std::string& part : parts)
                trace += part + ", ";
            trace += nameText + ", " + memberText + ", " + qualifier + ", ";
            trace += std::trunc(qualify) != 0 ? "1\n" : "\n";
            LogTrace(trace.c_str());
            return joined;
        });

    // One name for the source side or the target side.
    bodies["PrepareObjectName"] = text(
        [source, normalizer](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::PrepareObjectName");
            CNormalizeName* names = normalizer();
            // Without a normalizer the name goes back exactly as written, quotes included.
            if (names == nullptr)
                return a[0].Text;
            return names->PrepareSingleObjectNameSource(
                a[0].Text, MVDBIdentifierStringToType(a[1].Text.c_str()), IdentifierInfoOf(source()));
        });
    bodies["PrepareObjectNameDest"] = text(
        [source, target, normalizer](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::PrepareObjectNameDest");
            LogTraceF("Translator> PrepareObjectNameDest source: %s\n", a[0].Text.c_str());
            // Remains -1 if the kind word is not known, and is passed on like that to the length
            // lookup and the normalizer.
            int kind = -1;
            RuleKindWord(a[1].Text, kind);
            IMVDBDatabaseInfo2* dst = target();
            CNormalizeName* names = normalizer();
            // Quotes come off first so that they don't count towards the length limit below. That
            // also means the early return gives an unquoted name.
            std::string name = UnquoteIdentifier(a[0].Text);
            if (dst == nullptr || names == nullptr)
                return name;
            const DB_VERSION_INFO& t = *VersionOf(dst);
            const uint16_t max = static_cast<uint16_t>(GetMaxIdentifierLength(
                kind, t.primary.DbmsType, t.primary.SubType, t.primary.MajorVersion, t.primary.MinorVersion));
            // Run-time expressions leave before the length check, because cutting one to the
            // identifier limit would damage its marker or the expression itself.
            if (DbmsIdOf(source()) == 2 && t.primary.DbmsType == 1 && IsDynamicIdentifier(name))
            {
                LogTraceF("Translator> PrepareObjectNameDest target: %s\n", name.c_str());
                return name;
            }
            if (t.primary.DbmsType == 1 && Equals(a[1].Text, "TABLE"))
            {
                int flags = 0;
                // Table names for this target are converted by the normalizer instead of being
                // cut. For other names the limit applies, counted in bytes, and only to those that
                // exceed it.
                name = names->ConvertIdentifier(0, 0, name, flags, "");
            }
            else if (name.size() > max)
                name.resize(max);
            // Runs after the shortening, so the preparation works on the name in its final length.
            name = names->PrepareSingleObjectName(name, kind, IdentifierInfoOf(dst), 0);
            LogTraceF("Translator> PrepareObjectNameDest target: %s\n", name.c_str());
            return name;
        });
    bodies["GetFullQualifiedIdentifier"] = [this, source](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetFullQualifiedIdentifier");
        const std::string list = BuildQualifiedObjectsXml(a[0].Text, a[1].Text, source());
        // The list is built as text and parsed here. If it can't be parsed, the rule receives the
        // error document, while the call itself still reports success.
        std::shared_ptr<xmlDoc> document = xml::CreateXMLDocument(list);
        out = Variant::FromDocument(document ? document : m_errorReply);
        return disp::kOk;
    };
    bodies["IsMixedSearchMode"] = text(
        [this](RuleArguments&)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::IsMixedSearchMode");
            // Identifier search mode 4 answers "i", and other modes answer "u".
            return std::string(m_dbHelper.GetIdentifierSearchMode() == 4 ? "i" : "u");
        });
    bodies["GetTargetIdentifierCase"] = text(
        [target](RuleArguments&)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetTargetIdentifierCase");
            const DB_VERSION_INFO* t = VersionOf(target());
            // With no target to ask, the answer is "i", the same as for a target whose default
            // case is not 3.
            if (t == nullptr)
                return std::string("i");
            return std::string(GetDefaultIdentifierCase(t->primary.DbmsType, t->primary.SubType,
                                                        t->primary.MajorVersion, t->primary.MinorVersion) == 3
                                   ? "u"
                                   : "i");
        });

    // Literal chains for host languages.
    bodies["SetConcat"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::SetConcat");
            return SetConcatText(a[0].Text, a[1].Text);
        });

    // Statement delimiter, debug output, parameter types.
    bodies["GetStatementDelimiter"] = text(
        [source](RuleArguments&)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetStatementDelimiter");
            const int id = DbmsIdOf(source());
            // Sources with these ids get the bare marker "--MigravaSD", and others get
            // ";--MigravaSD". A missing source has id -1 and so gets the semicolon.
            return std::string(OneOf(id, {0, 30, 10, 5}) ? "" : ";") + "--MigravaSD";
        });
    bodies["DebugString"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::DebugString");
            LogTraceF("\nDebug: %s", a[0].Text.c_str());
            std::cerr << "Debug: " << a[0].Text << std::endl;
            // The text is handed back unchanged, so a rule can wrap this call around an expression
            // without altering its output.
            return a[0].Text;
        });
    // The in-memory answer shared by both parameter type functions. A document that fails to parse
    // is replaced by the error reply.
    auto paramTypes = [this](Variant& out)
    {
        const std::string document = ParameterTypeDocument();
        LogTraceF("\nTranslator> GetProcedureParamType, %d symbols nodeset",
                  static_cast<int>(document.size()));
        std::shared_ptr<xmlDoc> parsed = xml::CreateXMLDocument(document);
        out = Variant::FromDocument(parsed ? parsed : m_errorReply);
        return disp::kOk;
    };
    bodies["GetProcedureParamType"] = [paramTypes](RuleArguments&, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetProcedureParamType");
        return paramTypes(out);
    };
    bodies["GetProcedureParamTypeEx"] = [this, paramTypes](RuleArguments&, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetProcedureParamTypeEx");
        // In performance mode the document is passed in memory. Otherwise it goes through a file,
        // and the rule finds the path in a variable.
        if (m_optimizeByPerformance)
            return paramTypes(out);
        const std::string folder = ParsedObjectsFolder();
        std::error_code error;
        // The error code overload keeps a failure from throwing. A folder that can't be made shows
        // up as a failed write just below.
        std::filesystem::create_directories(folder, error);
        // The name has no running number, so repeated calls of one object rewrite the same file
        // with the same content.
        const std::string path = folder + "/ProcedureParamType_" + m_ruleServices->fileTag + ".xml";
        if (!WriteWholeFile(path, ParameterTypeDocument(), 0666))
            LogTraceF("\nTranslator> %s NOT WRITTEN", path.c_str());
        {
            // The path is published after the write, so a rule that picks up the variable doesn't
            // look for a file that is still to be written.
            VariableMaps& maps = Variables();
            std::lock_guard<std::mutex> lock(maps.lock);
            maps.local[MakeVariableKey("ProcedureParamType", "ProcedureParamType")] = path;
        }
        // This reply carries no types itself. It tells the rule to read the document from the path
        // stored in the variable.
        out = Variant::FromDocument(m_useExternalXmlReply);
        return disp::kOk;
    };

    // Comments and white space.
    bodies["SetXml"] = text(
        [this](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::SetXml");
            const std::string& kind = a[1].Text;
            CommentSlots& slots = Comments();
            if (kind == "S")
            {
                std::lock_guard<std::mutex> lock(slots.lock);
                // The source is handed over only when its name differs from the last one. With no
                // keeper the name isn't remembered either, so a later call with a keeper still
                // sets it.
                if (a[2].Text != slots.lastSourceName && m_commentsKeeper)
                {
                    m_commentsKeeper->SetSourceXML();
                    slots.lastSourceName = a[2].Text;
                }
            }
            else if (kind == "T" && m_commentsKeeper)
            {
                // The target goes in before Process, which works on what the keeper has been
                // given. Calls with another kind, or without a keeper, do nothing and still answer
                // "OK".
                m_commentsKeeper->SetTargetXML();
                m_commentsKeeper->Process();
            }
            return std::string("OK");
        });
    bodies["GetSpace"] = text(
        [this, target](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetSpace");
            std::string space;
            // The two arguments arrive as floating-point numbers and are brought into integer
            // range first. Without a keeper the text stays empty.
            if (m_commentsKeeper)
                m_commentsKeeper->GetSpace(ToInt32(a[0].Double), ToInt32(a[1].Double), space);
            // a comment given back into MySQL code must read as one there
            if (!space.empty() && DbmsIdOf(target()) == MVDB_DB_MySQL)
                return LineCommentsWithBlankText(UnescapeSpace(space));
            return UnescapeSpace(space);
        });
    bodies["IsComments"] = [](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::IsComments");
        out = Variant::FromDouble(IsCommentsText(a[0].Text));
        return disp::kOk;
    };
    bodies["GetPrecSpace"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetPrecSpace");
            CommentSlots& slots = Comments();
            std::lock_guard<std::mutex> lock(slots.lock);
            // A reference, so that the swap below empties the shared slot and not a copy of it.
            std::string& slot = a[0].Text == "PAT" ? slots.patPrecedingSpace : slots.precedingSpace;
            std::string value;
            // Reading and clearing are one step under the lock. The next read gives an empty text
            // until SetPrecSpace stores a new one, so the same white space isn't written twice.
            value.swap(slot);
            return value;
        });
    bodies["SetPrecSpace"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::SetPrecSpace");
            // A new text replaces one that hasn't been fetched yet; texts are not collected. The
            // second argument picks the slot by the same "PAT" test GetPrecSpace uses.
            CommentSlots& slots = Comments();
            std::lock_guard<std::mutex> lock(slots.lock);
            (a[1].Text == "PAT" ? slots.patPrecedingSpace : slots.precedingSpace) = a[0].Text;
            return std::string("OK");
        });
    bodies["ConvertComment"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ConvertComment");
            return ConvertCommentText(a[0].Text, a[1].Text);
        });
    bodies["WithoutComments"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::WithoutComments");
            return WithoutCommentsText(a[0].Text);
        });
    bodies["CommentSing2Mult"] = text(
        [source, target](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::CommentSing2Mult");
            // Computed here because the text function doesn't see the databases. One matching side
            // is enough: source id 1 or target id 10.
            const bool scanner = DbmsIdOf(source()) == 1 || DbmsIdOf(target()) == 10;
            return CommentSing2MultText(a[0].Text, a[1].Text, a[2].Text == "TRUE", scanner);
        });
    bodies["ConvertSingleComment"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ConvertSingleComment");
            return ConvertSingleCommentText(a[0].Text, a[1].Text, a[2].Text);
        });
    bodies["ConvertCommentNested"] = text(
        [source, target](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ConvertCommentNested");
            LogTrace("WE ARE HERE");
            const std::string api = UpperCaseText(OptionText(source(), "API_TARGET_DB"));
            // Needs the option, compared without regard to case, and the same id 43 on both sides.
            // The text function gets the outcome as a flag.
            const bool ecpg = api == "ECPG" && DbmsIdOf(source()) == 43 && DbmsIdOf(target()) == 43;
            return ConvertCommentNestedText(a[0].Text, ecpg);
        });

    // Parsing texts from rules.
    auto parse = [this](const std::string& name, const std::string& query, const std::string& parserName,
                        int variant, Variant& out)
    {
        // Parsers and results are kept per object and live between calls. The object name serves
        // for the log only, so equal queries with the same parser share a result whatever the
        // object is called.
        RuleServiceState& st = *m_ruleServices;
        static const char* const kFirst[3] = {
            "\nTranslator> Parsing Object [%s] using [%s] parser...\nQuery: '%s' ",
            "\nTranslator> ParseNamedObjectExt [%s] using [%s] parser...\nQuery: '%s' ",
            "\nTranslator> ParseNamedObjectExt2 [%s] using [%s] parser...\nQuery: '%s' "};
        LogTraceF(kFirst[variant], name.c_str(), parserName.c_str(), query.c_str());
        const auto started = std::chrono::steady_clock::now();
        std::string status = "Ok";
        std::string resultText;
        bool error = false;
        bool found = false;
        bool created = false;
        // Variants 1 and 2 pass large results through a file unless performance mode is on. A
        // query of 101 bytes or more qualifies. One of 99 bytes goes to the keyed cache, and one
        // of exactly 100 uses the short list of recent parses.
        bool toFile = variant != 0 && !m_optimizeByPerformance && query.size() >= 101;
        int hr = disp::kOk;
        int lines = 0;
        // A null document leaves the out variant untouched.
        auto reply = [&out](const std::shared_ptr<xmlDoc>& document)
        {
            if (document)
                out = Variant::FromDocument(document);
        };
        // Answered before the caches and the parser, so an empty query is never looked up or
        // stored.
        if (query.empty())
        {
            resultText = "<Error>Empty query</Error>";
            error = true;
            toFile = false;
            reply(st.emptyQueryReply);
        }
        else
        {
            // Counts the newlines plus one, so "a\nb" has two lines. The number goes to the log
            // only.
            lines = 1;
            for (char c : query)
                lines += c == '\n';
            // Short queries are cached under parser name plus text. Longer ones get an empty key,
            // which marks them as not belonging in that map and keeps it from holding large texts.
            const std::string key = query.size() < 100 ? parserName + query : std::string();
            const auto cached = key.empty() ? st.parses.end() : st.parses.find(key);
            std::shared_ptr<xmlDoc> recent;
            // Longer queries are compared in full against the few latest ones. This is skipped
            // when the result has to go to a file, since the file must be written in any case.
            if (key.empty() && !toFile)
                for (const auto& entry : st.recentParses)
                    if (std::get<0>(entry) == parserName && std::get<1>(entry) == query)
                        recent = std::get<2>(entry);
            if (cached != st.parses.end())
            {
                reply(cached->second);
                found = true;
                // Nothing is written on a cache hit, and the closing log line reports this flag.
                toFile = false;
            }
            else if (recent)
            {
                reply(recent);
                found = true;
            }
            else
            {
                try
                {
                    IMVDBPtr<IMVDBSQLParser> parser;
                    // A parser is made once per name and then reused by this object, so the cost
                    // of loading it falls on the first query.
                    const auto known = st.parsers.find(parserName);
                    if (known != st.parsers.end())
                        parser = known->second;
                    else
                    {
                        const DB_VERSION_INFO version = FindDbmsByName(parserName.c_str()).version;
                        // A name that resolves to this id gets no parser and ends in the "Can not
                        // create parser" reply.
                        if (version.primary.DbmsType != 36)
                        {
                            IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(version));
                            IMVDBSQLParser* made = nullptr;
                            if (CreateParser(info.Get(), &made, GetRuleHostFolder() + "/") >= 0 &&
                                made != nullptr)
                            {
                                // The reference that CreateParser handed out passes to the smart
                                // pointer. If creation failed but still gave a pointer, the branch
                                // below releases it. Failures aren't stored, so the next query
                                // tries again.
                                parser.Attach(made);
                                st.parsers[parserName] = parser;
                            }
                            else if (made != nullptr)
                                made->Release();
                        }
                    }
                    std::string message;
                    IMVDBSQLParser* raw = parser.Get();
                    if (!parser)
                    {
                        resultText = "<Error>Can not create parser</Error>";
                        error = true;
                        toFile = false;
                        reply(st.cannotCreateParserReply);
                    }
                    else if (RawParseQuery(query.c_str(), &raw, &resultText, &message) < 0)
                    {
                        resultText = "<Error>Can not pars sql</Error>";
                        error = true;
                        toFile = false;
                        reply(st.cannotParseReply);
                    }
                    else
                    {
                        // Remains false when no file could be made, and the result is then
                        // delivered in memory after all.
                        bool handed = false;
                        if (toFile)
                        {
                            const std::string folder = ParsedObjectsFolder();
                            std::error_code ec;
                            std::filesystem::create_directories(folder, ec);
                            const std::string path = folder + "/ParseRes_" + st.fileTag + ".xml";
                            WriteWholeFile(path, resultText, 0666);
                            // Whether the file is there decides, not the result of the write.
                            if (IsRegularFile(path))
                            {
                                // This variant leaves the file in place and tells the rule where
                                // it is. The other one only takes the document through the file
                                // and deletes it.
                                if (variant == 2)
                                {
                                    reply(m_useExternalXmlReply);
                                    VariableMaps& maps = Variables();
                                    std::lock_guard<std::mutex> lock(maps.lock);
                                    std::string& slot =
                                        maps.global[MakeVariableKey("ParsedXmlPath", "ParsedXmlPath")];
                                    // Keeps the running total of the lengths of the global values
                                    // right, and must come before the assignment while the slot
                                    // still has its old text. A new slot counts 0; replacing a
                                    // path of 40 characters with one of 45 adds 5.
                                    maps.globalValueTotal = maps.globalValueTotal - slot.size() + path.size();
                                    slot = path;
                                }
                                else
                                {
                                    XmlDocument document;
                                    // Once loaded, the document lives in memory, so the file can
                                    // be removed just after.
                                    if (CTransformHelper::LoadXmlDocument(path, &document, true) != 0 ||
                                        !document)
                                        document = m_errorReply;
                                    reply(document);
                                    std::filesystem::remove(path, ec);
                                    std::filesystem::remove(folder, ec); // stays when not empty
                                }
                                handed = true;
                            }
                        }
                        if (!handed)
                        {
                            // Corrects the flag for the case where a file was wanted but not
                            // produced, so the log line tells what really happened.
                            toFile = false;
                            created = true;
                            std::shared_ptr<xmlDoc> document = xml::CreateXMLDocument(resultText);
                            reply(document ? document : m_errorReply);
                            LogTraceF(variant == 0 ? "\nTranslator> ParseNamedObject, %d symbols nodeset"
                                                   : "\nTranslator> ParseNamedObjectExt: %d symbols nodeset",
                                      static_cast<int>(resultText.size()));
                            // Only a parsed document is stored. When the text can't be turned into
                            // one, the rule gets the error reply but neither cache keeps it.
                            if (!key.empty() && document)
                                st.parses[key] = document;
                            else if (document)
                            {
                                // Bounds the memory spent on long queries. With eight entries
                                // held, the ninth pushes out the oldest, and a hit doesn't move an
                                // entry back up.
                                constexpr size_t kRecentParses = 8;
                                if (st.recentParses.size() == kRecentParses)
                                    st.recentParses.pop_front();
                                st.recentParses.emplace_back(parserName, query, document);
                            }
                        }
                    }
                }
                catch (...)
                {
                    // An exception is logged and ends here, so it doesn't travel into the rule
                    // engine. The call still returns kOk.
                    LogTrace(variant == 0 ? "\nERROR: ParseObject FAILED" : "\nERROR: ParseObjectExt FAILED");
                    status = "Failed";
                }
            }
        }
        // Whole seconds, rounded down, so a fast parse shows as 0.
        const long seconds = static_cast<long>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
                .count());
        // The parser can answer with this text itself while reporting success. It is then treated
        // as a failure, and the prepared reply replaces the document set before.
        if (resultText == "<Error>Unknown Database</Error>")
        {
            reply(st.unknownDatabaseReply);
            error = true;
        }
        if (error)
            status = "Failed " + resultText;
        const std::string head = " %s (%d bytes, %d lines, %d sec";
        if (variant == 0)
            LogTraceF((head + ", Found in map: %d, Was not written to file, Node created: %d, %d elements)")
                          .c_str(),
                      status.c_str(), static_cast<int>(query.size()), lines, static_cast<int>(seconds),
                      found ? 1 : 0, created ? 1 : 0, static_cast<int>(st.parses.size()));
        else
            LogTraceF((head + ", Found in map: %d, Was written to file: %d, Node created: %d, %d elements)")
                          .c_str(),
                      status.c_str(), static_cast<int>(query.size()), lines, static_cast<int>(seconds),
                      found ? 1 : 0, toFile ? 1 : 0, created ? 1 : 0, static_cast<int>(st.parses.size()));
        // This stays kOk on every path. Rules learn of a failure from the error document they
        // receive, not from a failed call.
        return hr;
    };
    bodies["ParseNamedObject"] = [parse](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ParseNamedObject");
        // Variant 0 doesn't use files, whatever the size of the query or the mode.
        return parse(a[0].Text, a[1].Text, a[2].Text, 0, out);
    };
    bodies["ParseNamedObjectExt"] = [parse](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ParseNamedObjectExt");
        // Variant 1 may take a large result through a temporary file, but the rule still receives
        // the document itself.
        return parse(a[0].Text, a[1].Text, a[2].Text, 1, out);
    };
    bodies["ParseNamedObjectExt2"] = [parse](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ParseNamedObjectExt2");
        // With variant 2 a large result may stay on disk. The rule then gets the external reply
        // and reads the path from the global ParsedXmlPath variable.
        return parse(a[0].Text, a[1].Text, a[2].Text, 2, out);
    };
    bodies["ParseObject"] = [parse](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ParseObject");
        LogTrace("\nTranslator> ParseObject");
        // No object name is given here, so the query is the first argument and the parser the
        // second, one place earlier than in the named forms.
        return parse("", a[0].Text, a[1].Text, 1, out);
    };
    bodies["ParseObjectToFile"] = [parse](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ParseObjectToFile");
        LogTrace("\nTranslator> ParseObjectToFile");
        return parse("", a[0].Text, a[1].Text, 2, out);
    };
    bodies["GetObjectBody"] = text(
        [this, source](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetObjectBody");
            // A script's own routine where no database stands behind it: its CREATE text, the form
            // a source database gives.
            if (!m_scriptRoutines.empty() && a[0].Text == "Function")
            {
                // The map is searched with the form RuleName makes of the argument, not with the
                // text as written. A routine that isn't found there falls through to the source
                // database.
                const auto found = m_scriptRoutines.find(ScriptParts::RuleName(a[2].Text));
                if (found != m_scriptRoutines.end())
                    return found->second;
            }
            return GetObjectBodyXml(a[0].Text, a[1].Text, a[2].Text, source());
        });

    // XML files by name.
    auto resolve = [this, source, target](const std::string& name, std::string& found, bool& isLocation)
    {
        // The two outputs belong together: isLocation says whether found is a path or the content
        // itself. The text "<Error/>" is the sign for nothing found, and both callers test for
        // exactly that.
        found = "<Error/>";
        isLocation = true;
        IMVDBDatabaseInfo2* src = source();
        const std::string asp = OptionText(src, "ASP2ASPNET");
        const std::string parentSource = OptionText(src, "PARENT_SOURCE");
        const std::string parentTarget = OptionText(src, "PARENT_TARGET");
        const int s = DbmsIdOf(src);
        const int t = DbmsIdOf(target());
        // Turns a path that can't be opened into the error sign. Branches that skip this check
        // return the path as it is, and the failure then shows when the file is loaded or read.
        auto check = [&]()
        {
            if (!Openable(found))
            {
                found = "<Error/>";
                isLocation = false;
            }
        };
        if (name == "Asa2Ora_Error_mapping.dat")
        {
            isLocation = false;
            std::string content;
            // This name yields the file's content, not its path, so isLocation is already false.
            // The ".dat/" prefix is used when a rules folder is present.
            if (ReadRuleFile(content, RulesFolderMissing() ? name : ".dat/" + name) < 0)
                content.clear();
            found = content;
            return;
        }
        if (Equals(name, "project_objects.xml"))
        {
            found = JoinPath(m_outputFolder, name);
            check();
            return;
        }
        // The branches from here on go by source and target id, and the first match wins, so their
        // order is part of the rule. This one applies only when an input folder is set; without
        // one these sources go on to the later cases.
        if (OneOf(s, {47, 33, 75, 34, 45, 55, 74, 22, 43, 79, 80}) && !m_inputFolder.empty())
        {
            // Two generated files come from the output folder before the input folders are
            // considered. The absolute input folder is joined without a separator, so it has to
            // end in one itself.
            if (s == 47 && t == 42 && name == "PkgInfo.xml")
                found = JoinPath(m_outputFolder, name);
            else if (s == 45 && name == "ObjectsInfo.xml")
                found = JoinPath(m_outputFolder, name);
            else if (!m_absoluteInputFolder.empty())
                found = Slashes(m_absoluteInputFolder + name);
            else if (OneOf(s, {55, 74, 22, 43}))
                found = JoinPath(m_inputFolder, name);
            else
                found = JoinPath(m_inputFolder, ".." + name);
            check();
            return;
        }
        if (s == 1 && !OneOf(t, {24, 42, 81}) && !m_inputFolder.empty())
        {
            found = JoinPath(m_inputFolder, name);
            return;
        }
        if (s == 1 && t == 42 && !m_inputFolder.empty())
        {
            // The input folder has precedence, and the output folder serves when no regular file
            // of that name is there.
            found = JoinPath(m_inputFolder, name);
            if (!IsRegularFile(found))
                found = JoinPath(m_outputFolder, name);
            return;
        }
        if (OneOf(s, {0, 10, 30}) && !m_executeFolder.empty())
        {
            found = JoinPath(m_executeFolder, name);
            return;
        }
        if (OneOf(s, {42, 71, 81}) && t == 17 && (!m_inputFolder.empty() || !m_executeFolder.empty()))
        {
            const std::string input = JoinPath(m_inputFolder, name);
            // The file in the input folder is taken if it can be opened, otherwise the execute
            // folder. That second path is not checked here.
            found = !m_inputFolder.empty() && Openable(input) ? input : JoinPath(m_executeFolder, name);
            return;
        }
        if (s == 15 && t == 17 && Equals(parentSource, "ASPNET") && Equals(parentTarget, "ASPNET") &&
            name == "ObjectInfo.xml")
        {
            std::error_code ec;
            // The file lies one level above the current directory. If that directory can't be
            // determined, the folder is empty and the bare name remains.
            found = JoinPath(ParentOf(std::filesystem::current_path(ec).string()), name);
            return;
        }
        if (!m_outputFolder.empty() && Equals(asp, "yes") && name == "ObjectInfo.xml")
        {
            found = JoinPath(ParentOf(m_outputFolder), name);
            return;
        }
        if (s == 57 && (t == 42 || t == 17) &&
            (Equals(name, "globals.xml") || Equals(name, "vo_information.xml")))
        {
            // Cleared so that a missing file gives an empty path and not the error sign. Only a
            // path that can be opened is filled in.
            found.clear();
            const std::string& base = t == 17 ? m_absoluteInputFolder : m_inputFolder;
            if (!base.empty() && Openable(JoinPath(base, name)))
                found = JoinPath(base, name);
            return;
        }
        // For all remaining cases the name is tried as given, relative to the current directory,
        // before the output folder is assumed.
        found = Openable(Slashes(name)) ? Slashes(name) : JoinPath(m_outputFolder, name);
    };
    auto getXmlFile = [this, resolve](const std::string& name, Variant& out)
    {
        LogTraceF("\nTranslator> Open XML File [%s]...", name.c_str());
        XmlFileCaches& caches = XmlFiles();
        {
            std::lock_guard<std::mutex> lock(caches.lock);
            // A name asked for before is answered from memory without touching the disk, so later
            // changes to the file are not seen.
            const auto cached = caches.documents.find(name);
            if (cached != caches.documents.end())
            {
                out = Variant::FromDocument(cached->second);
                LogTraceF("\nTranslator> Open XML File [%s] From map [Result: %08X]", name.c_str(), 0u);
                return disp::kOk;
            }
        }
        std::string found;
        bool isLocation = true;
        // Done without the lock, so a slow load doesn't block other names. Two threads may load
        // the same name at once, and the later store then stays in the map.
        resolve(name, found, isLocation);
        XmlDocument document;
        int result = -1;
        if (found == "<Error/>")
            document = m_errorReply;
        else
        {
            // isLocation tells the loader whether the string is a path to open or the XML text
            // itself.
            result = CTransformHelper::LoadXmlDocument(found, &document, isLocation);
            if (!isLocation)
                LogTraceF("\nTranslator> GetXMLFile, %d symbols nodeset", static_cast<int>(found.size()));
            if (result != 0 || !document)
                document = m_errorReply;
        }
        LogTraceF("\nTranslator> Open XML File(%d) [%s] [Result: %d] [%s]", isLocation ? 1 : 0, name.c_str(),
                  result, found.c_str());
        out = Variant::FromDocument(document);
        std::lock_guard<std::mutex> lock(caches.lock);
        // The error document is stored too, so a name that failed once keeps giving the error
        // without another search.
        caches.documents[name] = document;
        return disp::kOk;
    };
    bodies["GetXMLFile"] = [getXmlFile](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetXMLFile");
        return getXmlFile(a[0].Text, out);
    };
    bodies["GetXMLFileEx"] = [this, getXmlFile, resolve](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetXMLFileEx");
        const std::string& name = a[0].Text;
        // In performance mode this function behaves just like GetXMLFile. Otherwise the rule
        // receives a path to a written copy.
        if (m_optimizeByPerformance)
            return getXmlFile(name, out);
        XmlFileCaches& caches = XmlFiles();
        std::string path;
        {
            std::lock_guard<std::mutex> lock(caches.lock);
            const auto saved = caches.savedFiles.find(name);
            // A file saved earlier is used again, even when another object of this process wrote
            // it.
            if (saved != caches.savedFiles.end())
                path = saved->second;
        }
        if (path.empty())
        {
            std::string found;
            bool isLocation = true;
            resolve(name, found, isLocation);
            // Nothing is saved for this name, so the next call searches again. This differs from
            // GetXMLFile, which remembers failures.
            if (found == "<Error/>")
            {
                out = Variant::FromDocument(m_errorReply);
                return disp::kOk;
            }
            // The file holds the document itself, whatever the resolver answered.
            std::string content = found;
            // A path is read into content; content delivered by the resolver is used directly.
            // When reading fails, the file written below holds "<Error/>", so the rule still finds
            // well-formed XML.
            if (isLocation && ReadWholeFile(content, found) < 0)
                content = "<Error/>";
            const std::string folder = ParsedObjectsFolder();
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            std::lock_guard<std::mutex> lock(caches.lock);
            // The number is taken and the entry stored under one lock, so two names can't get the
            // same file. With two names saved, the third file ends in "_3.xml".
            path = folder + "/GetXmlFile_" + m_ruleServices->fileTag + "_" +
                   std::to_string(caches.savedFiles.size() + 1) + ".xml";
            if (!WriteWholeFile(path, content, 0666))
                LogTraceF("\nTranslator> %s NOT WRITTEN", path.c_str());
            caches.savedFiles[name] = path;
        }
        {
            VariableMaps& maps = Variables();
            std::lock_guard<std::mutex> lock(maps.lock);
            // Set on every call, also for a file saved before, because this single variable holds
            // just the path of the latest request.
            maps.local[MakeVariableKey("GetXmlFile", "GetXmlFile")] = path;
        }
        out = Variant::FromDocument(m_useExternalXmlReply);
        return disp::kOk;
    };

    // Normaliser options.
    bodies["InitOptions"] = text(
        [source, target, normalizer](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::InitOptions");
            // An option counts as on unless its text begins with "0". An empty argument is
            // therefore on, and so is "no".
            auto on = [&a](int i) { return a[i].Text.empty() || a[i].Text[0] != '0'; };
            IMVDBDatabaseInfo2* src = source();
            IMVDBDatabaseInfo2* dst = target();
            CNormalizeName* names = normalizer();
            if (src == nullptr || dst == nullptr || names == nullptr)
                return std::string();
            // Both stay 0 if the database doesn't supply a value.
            int32_t targetQuoted = 0;
            int32_t sourceCase = 0;
            dst->get_QuotedIdentifierCase(&targetQuoted);
            src->get_IdentifierCase(&sourceCase);
            names->SetSourceAndTarget(IdentifierInfoOf(src), IdentifierInfoOf(dst));
            bool removePrefix = false;
            GetParam<IMVDBDatabaseInfo2, bool>(src, "REMOVE_VAR_PREFIX", &removePrefix);
            // When prefixes are to be removed, the configured one is not even read, and the
            // normalizer gets an empty prefix.
            const std::string prefix = removePrefix ? std::string() : OptionText(src, "VAR_PREFIX");
            // The order of the arguments is fixed by SetTranslateRules and is not the order of the
            // rule's arguments. Argument 14 is read as a number and counts as 0 if it isn't one.
            names->SetTranslateRules(on(1), a[0].Text.c_str(), on(3), a[2].Text.c_str(), on(4), on(5),
                                     a[10].Text.c_str(), on(11), a[12].Text.c_str(), a[13].Text.c_str(),
                                     sourceCase, targetQuoted, std::atoi(a[14].Text.c_str()), prefix.c_str());
            names->SetAdditionalTranslateRules(on(6), on(7), on(8), on(9));
            return std::string();
        });

    // Numbers and the type-mapping range.
    bodies["IntToHex"] = text(
        [](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::IntToHex");
            int value = 0;
            // Reads the leading integer and ignores what follows, so "12abc" gives "C". A text
            // without a number gives an empty result.
            if (a[0].Text.empty() || std::sscanf(a[0].Text.c_str(), "%d", &value) != 1)
                return std::string();
            char hex[16];
            // The cast makes a negative number print as its 32-bit pattern: "255" gives "FF" and
            // "-1" gives "FFFFFFFF". That is at most eight digits, so the buffer suffices.
            std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(value));
            return std::string(hex);
        });
    bodies["PowerOfNum"] = [](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::PowerOfNum");
        // Gives the exponent, not the power: the logarithm of the second argument to the base of
        // the first. With 2 and 8 the result is 3, up to floating-point rounding.
        out = Variant::FromDouble(std::log(a[1].Double) / std::log(a[0].Double));
        return disp::kOk;
    };
    bodies["IsNumber"] = [](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::IsNumber");
        // Looks at the first character only. "1abc" counts as a number, while "-5", ".5" and the
        // empty text do not.
        const bool digit = !a[0].Text.empty() && a[0].Text[0] >= '0' && a[0].Text[0] <= '9';
        out = Variant::FromDouble(digit ? 1 : 0);
        return disp::kOk;
    };
    // The remaining groups add their bodies to the same map. Assignment by name means that a later
    // entry replaces an earlier one, so the order matters if two groups use the same name. Some
    // also receive the state object created at the top.
    AddObjectParameterBodies(*this, state, bodies);
    AddNestedConversionBodies(*this, state, bodies);
    AddStringUtilityBodies(*this, bodies);
    AddFileFunctionBodies(*this, bodies);
    AddProfilingBodies(*this, state, bodies);
    AddTextOperationBodies(*this, bodies);
    AddObjectIdentityBodies(*this, bodies);
    AddQueryConversionBodies(*this, bodies);
    bodies["GetDBMSToDBMSDataTypeMappingRange"] = text(
        [source, target](RuleArguments& a)
        {
            MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetDBMSToDBMSDataTypeMappingRange");
            // Reads arguments 4 to 8 and takes both databases from this object. The last three
            // come as floating-point numbers, and ToInt32 turns one that doesn't fit into
            // INT32_MIN.
            return GetDataTypeMappingRange(source(), target(), a[4].Text, a[5].Text, ToInt32(a[6].Double),
                                           ToInt32(a[7].Double), ToInt32(a[8].Double));
        });
}
