// The rules' name translation: an object name normalised for the target by the source's
// identifier normaliser, as a parse-tree fragment or as parts joined by "__MV_DELIM_DOT__".
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "CMigravaDatabaseInfo.h"
#include "DbmsCatalog.h"
#include "IdentifierRules.h"
#include "MVDBOptionAccess.h"
#include "MVXsltResources.h"
#include "NormalizeName.h"
#include "ObjectKinds.h"
#include "RuleKindWords.h"

namespace
{

using disp::Variant;
using Arguments = std::vector<Variant>;

constexpr const char* kDelimiter = "__MV_DELIM_DOT__";
constexpr const char* kDot = "<T__DOT>.</T__DOT>";
constexpr int kClassKind = 38;
constexpr int kAliasKind = 37;
constexpr int kIndexKind = 32;

// Returns -1 for a missing database or version, which matches none of the named types used below.
int DbmsOf(IMVDBDatabaseInfo2* info)
{
    const DB_VERSION_INFO* version = info != nullptr ? info->GetDbmsVersionPtr() : nullptr;
    return version != nullptr ? version->primary.DbmsType : -1;
}

// One escaped name part; its carriage returns as references, which a reader of the XML keeps.
std::string Piece(const std::string& text)
{
    // Expects text that is already XML-escaped. The reference is added after escaping, so its "&"
    // is not escaped again.
    std::string kept;
    for (const char c : text)
        kept += c == '\r' ? std::string("&#13;") : std::string(1, c);
    return "<sql_identifier translated=\"yes\"><regular_sql_identifier><T__REGULAR_SQL_IDENTIFIER>" + kept +
           "</T__REGULAR_SQL_IDENTIFIER></regular_sql_identifier></sql_identifier>";
}

} // namespace

// Words match exactly, including case, which is why both "Table" and "table" are listed. Several
// words share a number, so a kind cannot be turned back into its word. An unknown word leaves kind
// untouched.
bool RuleKindWord(const std::string& word, int& kind)
{
    static const std::unordered_map<std::string, int> kinds = {
        {"schema", 0},       {"Table", 0},
        {"View", 2},         {"StoredProcedure", 6},
        {"Trigger", 8},      {"Function", 7},
        {"Package", 9},      {"UserAccount", 4},
        {"Sequence", 5},     {"Synonym", 3},
        {"Column", 17},      {"Index", 32},
        {"Variable", 39},    {"ReferencesConstraint", 23},
        {"PrimaryKey", 21},  {"Label", 34},
        {"File Script", 13}, {"table", 0},
        {"view", 2},         {"procedure", 6},
        {"trigger", 8},      {"function", 7},
        {"Alias", 37},
    };
    const auto found = kinds.find(word);
    if (found == kinds.end())
        return false;
    kind = found->second;
    return true;
}

// The rules' own words come first; others, such as "TABLE", go to the general lookup. The callers
// below treat -1 as an unknown kind.
int RuleObjectKind(const std::string& word)
{
    int kind = 0;
    return RuleKindWord(word, kind) ? kind : MVDBIdentifierStringToType(word.c_str());
}

// The bodies keep a pointer to this object, so the map must not be used after it is gone. One
// lambda serves all three translate functions, and form selects the argument layout and the result
// type.
void CMigravaDatabaseInfo::AddNameTranslationBodies(std::map<std::string, Body>& bodies)
{
    // form 0: TranslateObjectName (node set), 1: TranslateObjectNameStr, 2: TranslateObjectNameExt.
    auto translate = [this](int form, Arguments& a, Variant& out)
    {
        static const char* const kFunctions[] = {"TranslateObjectName", "TranslateObjectNameStr",
                                                 "TranslateObjectNameExt"};
        static const char* const kTraces[] = {"TranslateName", "TranslateNameStr", "TranslateNameExt"};
        MV_PROFILE_SCOPE((std::string("CMigravaDatabaseInfo::") + kFunctions[form]).c_str());
        // Forms 0 and 1 pass 7 texts, then evaluation at 7 and qualify at 8. Form 2 passes 10
        // texts, then the same two at 10 and 11. Its extra texts, 4 to 6, are a second schema,
        // name and member, which moves the passed-on texts from 4 to 7.
        const size_t texts = form == 2 ? 10 : 7;
        const int kind = RuleObjectKind(a[0].Text);
        // These are copies because the normaliser changes them, while the arguments must stay as
        // they were for the comparisons below.
        std::string schema = a[1].Text;
        std::string name = a[2].Text;
        std::string member = a[3].Text;
        const size_t passOn = form == 2 ? 7 : 4; // name text, member text, qualifier
        const double evaluation = a[texts].Double;
        double qualify = a[texts + 1].Double;

        IMVDBDatabaseInfo2* source = m_dbHelper.GetDbInfoSource();
        IMVDBDatabaseInfo2* target = m_dbHelper.GetDbInfoTarget();
        const int sourceDbms = DbmsOf(source);
        const int targetDbms = DbmsOf(target);

        std::string line = std::string(kTraces[form]) + " source: ";
        for (size_t i = 0; i < texts; ++i)
            line += a[i].Text + ", ";
        if (std::trunc(qualify) != 0)
            line += "1";
        LogTrace((line + "\n").c_str());

        // A rule that asks for qualification gets it. Otherwise the source option or one of the
        // listed source types can still turn it on; nothing here turns it off.
        if (qualify == 0.0)
        {
            bool forced = false;
            if (source != nullptr)
                GetParam<IMVDBDatabaseInfo2, bool>(source, "FULLY_QUALIFY_IDENTIFIERS", &forced);
            switch (sourceDbms)
            {
            case 36:
            case MVDB_DB_ACCESS:
            case MVDB_DB_MySQL:
            case MVDB_DB_PERVASIVE:
            case MVDB_DB_EXCEL:
            case MVDB_DB_FOXPRO:
            case MVDB_DB_LOTUS_NOTES:
            case MVDB_DB_INTERBASE:
            case MVDB_DB_FIREBIRD:
                forced = true;
                break;
            default:
                break;
            }
            if (forced)
                qualify = 1.0;
        }

        // An unknown kind skips normalisation, and the names go into the result as they came,
        // apart from the escaping.
        if (kind != -1)
        {
            try
            {
                CNormalizeName* normalizer = source != nullptr ? source->get_NormalizeName() : nullptr;
                // Jumps to the catch below, which logs and carries on; the result is then built
                // from the names as they stand. Past this point source is known to be non-null.
                if (normalizer == nullptr)
                    throw -1;
                bool record = true;
                if (form == 2)
                {
                    // Only form 2 lets the GENRPT option decide about recording: 0 turns it off,
                    // and the other forms pass true.
                    int report = 1;
                    GetParam<IMVDBDatabaseInfo2, int>(source, "GENRPT", &report);
                    record = report != 0;
                }
                std::string database;
                // A non-zero result is only logged, and the translation continues with whatever
                // the three names now hold.
                if (normalizer->NormalizeQualifiedIdentifierByValue(
                        kind, database, schema, name, member, a[passOn].Text, a[passOn + 1].Text,
                        a[passOn + 2].Text, record, evaluation) != 0)
                    LogTrace("Invalid input data\n");
                if (form == 2)
                {
                    const bool oraToHirdb = sourceDbms == MVDB_DB_ORA && targetDbms == MVDB_DB_HIRDB;
                    if (sourceDbms == targetDbms || oraToHirdb)
                    {
                        // A part the normaliser left unchanged is replaced by its second spelling
                        // from arguments 4 to 6; a part it did change is kept.
                        if (schema == a[1].Text)
                            schema = a[4].Text;
                        if (name == a[2].Text)
                            name = a[5].Text;
                        if (member == a[3].Text)
                            member = a[6].Text;
                        // Has to follow the replacement of name, because it compares the name
                        // chosen so far with the source schema and, if they are equal, takes the
                        // second spelling of the schema.
                        if (a[1].Text == name)
                            name = a[4].Text;
                    }
                    const auto quoted = [](const std::string& text)
                    { return !text.empty() && text[0] == '"'; };
                    // One quoted part is enough to take all three from the arguments, which
                    // discards the normaliser's result. An alias then loses its schema and an
                    // index its name.
                    if (oraToHirdb && (quoted(a[4].Text) || quoted(a[5].Text) || quoted(a[6].Text)))
                    {
                        schema = a[4].Text;
                        name = a[5].Text;
                        member = a[6].Text;
                        if (kind == kAliasKind)
                            schema.clear();
                        else if (kind == kIndexKind)
                            name.clear();
                    }
                }
            }
            catch (...)
            {
                LogTrace("Error during NormalizeName() catched\n");
            }
        }
        // Only the node-set form is parsed as XML, so only it is escaped; the string forms return
        // the names raw. This must come before Piece, which adds markup.
        if (form == 0)
        {
            schema = MVXslt::EscapeXmlText(schema);
            name = MVXslt::EscapeXmlText(name);
            member = MVXslt::EscapeXmlText(member);
        }
        // For class names and these targets only the name is lowered; schema and member keep their
        // case.
        if (kind == kClassKind &&
            (targetDbms == MVDB_DB_JAVA || targetDbms == MVDB_DB_ANDROID || targetDbms == MVDB_DB_JPL ||
             targetDbms == MVDB_DB_NEOVIEW || targetDbms == MVDB_DB_HPNonStop ||
             targetDbms == MVDB_DB_VERTICA_ANALYTIC_DATABASE))
            name = LowerCaseText(name);

        // The string forms always contain both delimiters, so a reader can split by position:
        // "hr", "emp" and no member give "hr__MV_DELIM_DOT__emp__MV_DELIM_DOT__". Without
        // qualification the first part is empty, but its delimiter stays.
        std::string result;
        if (form == 0)
        {
            std::string parts;
            if (!schema.empty() && qualify != 0.0)
                parts += Piece(schema) + kDot;
            if (!name.empty())
                parts += Piece(name) + kDot;
            if (!member.empty())
                parts += Piece(member) + kDot;
            // Each part adds a dot after itself, so the last one is cut off: "hr" and "emp" leave
            // one dot between them. Empty parts add neither text nor dot.
            if (!parts.empty())
                parts.erase(parts.size() - std::strlen(kDot));
            result = "<qualified_sql_identifier>" + parts + "</qualified_sql_identifier>";
        }
        else
            result = (qualify == 0.0 ? std::string() : schema) + kDelimiter + name + kDelimiter + member;

        // The trace shows the schema even when the result leaves it out for lack of qualification.
        line = std::string(kTraces[form]) + " target: " + schema + ", " + name + ", " + member + ", ";
        for (size_t i = passOn; i < passOn + 3; ++i)
            line += a[i].Text + ", ";
        if (std::trunc(qualify) != 0)
            line += "1";
        LogTrace((line + "\n").c_str());

        if (form == 0)
        {
            LogTraceF("\nTranslator> TranslateObjectName, %d symbols nodeset",
                      static_cast<int>(result.size()));
            out = NodeSetOfText(result);
        }
        else
            out = Variant::FromText(result);
        return disp::kOk;
    };
    // A name the rules themselves made unique (kind, qualified source name, target name) gets its
    // line in the names report; an empty text answers.
    bodies["RecordUniqueName"] = [](Arguments& a, Variant& out)
    {
        const int kind = RuleObjectKind(a[0].Text);
        // An unknown kind or an empty name records nothing, yet the call still returns kOk, so a
        // rule is not stopped by it.
        if (kind != -1 && !a[1].Text.empty() && !a[2].Text.empty())
            CNormalizeName::RecordNormalizedName(a[1].Text, kind, std::string(),
                                                 NormalizedNameEntry(a[2].Text, NORMALIZE_REASON_UNIQUE));
        out = Variant::FromText(std::string());
        return disp::kOk;
    };
    // translate is captured by value because the local lambda ends with this function while the
    // bodies live on in the map.
    bodies["TranslateObjectName"] = [translate](Arguments& a, Variant& out) { return translate(0, a, out); };
    bodies["TranslateObjectNameStr"] = [translate](Arguments& a, Variant& out)
    { return translate(1, a, out); };
    bodies["TranslateObjectNameExt"] = [translate](Arguments& a, Variant& out)
    { return translate(2, a, out); };
}
