// Rule map loading, the condition language and its evaluation.
#include "CGlobalXsltMap.h"

#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "DbmsCatalog.h"
#include "IMVDBDatabaseInfo.h"
#include "MVDBModule.h"
#include "MVEException.h"
#include "MVEParser.h"
#include "RuleFiles.h"
#include "XMLElementReader.h"

namespace
{

// Turns the XML rule map into stages of entries, each with a condition tree saying for which
// source and target databases it applies. LoadRuleMap runs the map text through the XML reader
// twice, and the element callbacks fill m_stages through a shared LoadState. Condition text goes
// to LoadCondition, which tokenises it and passes one Cursor by reference through GetExp,
// GetOperand and GetVer. EvaluateRuleCondition tests the finished tree against two database
// descriptors. A stage must be open before Add can store an entry.
struct Cursor
{
    // Held by reference, so the token vector must outlive the cursor.
    const std::vector<MVEToken>& tokens;
    size_t at = 0;
    bool More() const { return at < tokens.size(); }
    const std::string& Text() const
    {
        // Past the end, callers see an empty string that matches no operator or bracket, so
        // truncated input runs out without reading outside the vector.
        static const std::string empty;
        return More() ? tokens[at].text : empty;
    }
    void Next() { ++at; }
};

std::shared_ptr<const Exp> Make(Exp node)
{
    return std::make_shared<const Exp>(std::move(node));
}

Exp Node(int kind)
{
    Exp node;
    node.kind = kind;
    return node;
}

// Reads one version pattern and leaves the cursor after its closing bracket. Brackets and commas
// are skipped by position, so the order of the Next calls is the grammar. Omitted arguments keep
// defaults: Ver(MVDB_DB_ORA) gives id 1, subtype -2 and range "*-*", while Ver() also has id -1.
std::shared_ptr<const Ver> GetVer(Cursor& c)
{
    c.Next(); // "Ver"
    c.Next(); // "("
    if (c.Text() == ")")
    {
        c.Next();
        return std::make_shared<const Ver>(-1, -2, "*-*", 0);
    }
    const int id = DbmsIdFromName(c.Text());
    c.Next();
    int subtype = -2;
    std::string range = "*-*";
    if (c.Text() == ",")
    {
        c.Next();
        subtype = DbmsSubtypeFromName(c.Text());
        c.Next();
        if (c.Text() == ",")
        {
            c.Next();
            range = c.Text();
            c.Next();
        }
    }
    c.Next(); // ")"
    return std::make_shared<const Ver>(id, subtype, range.c_str(), 0);
}

// Declared ahead because operands and expressions call each other.
Exp GetExp(Cursor& c, bool single);

Exp GetOperand(Cursor& c)
{
    const std::string& t = c.Text();
    if (t == "!")
    {
        c.Next();
        Exp node = Node(ExpNot);
        // Passing single keeps the negation to the next operand: !A && B reads as (!A) && B.
        node.left = Make(GetExp(c, true));
        return node;
    }
    if (t == "Exp")
    {
        c.Next();
        c.Next();
        Exp node = Node(ExpVersions);
        node.source = GetVer(c);
        c.Next();
        node.target = GetVer(c);
        if (c.Text() == ",")
        {
            c.Next();
            c.Next(); // the development switch: no stored condition keeps it
        }
        c.Next();
        return node;
    }
    if (t == "(")
    {
        c.Next();
        Exp inner = GetExp(c, false);
        c.Next();
        return inner;
    }
    // An unexpected token counts as false and stays unread, leaving GetExp to decide: "|| A"
    // becomes never-or-A.
    return Node(ExpNever);
}

// With single set, stops after one operand; otherwise reads on through the operators of the
// current group. With no tokens left it gives ExpAlways, which is how an empty condition comes to
// hold.
Exp GetExp(Cursor& c, bool single)
{
    if (!c.More())
        return Node(ExpAlways);
    Exp result = GetOperand(c);
    if (single)
        return result;
    while (c.More())
    {
        const std::string& t = c.Text();
        if (t != "||" && t != "&&")
            break; // ")" closes a group; any other token ends a malformed expression
        const int kind = t == "||" ? ExpOr : ExpAnd;
        c.Next();
        // The right side takes the rest of the group, so both operators rank equally and group
        // from the right: A && B || C becomes A && (B || C). Another grouping needs brackets in
        // the map.
        Exp right = GetExp(c, false);
        Exp node = Node(kind);
        node.left = Make(std::move(result));
        node.right = Make(std::move(right));
        result = std::move(node);
    }
    return result;
}

// A null info yields the primary descriptor of a default-built DB_VERSION_INFO, so a condition can
// be evaluated without both databases set.
DbmsDescriptor DescriptorOf(IMVDBDatabaseInfo* info)
{
    DB_VERSION_INFO version;
    if (info != nullptr)
        info->get_DbmsVersion(&version);
    return version.primary;
}

// Copies the value and frees the libxml2 string, so callers have nothing to release. A missing
// attribute and an empty one both return an empty string; only present tells them apart.
std::string Attribute(xmlNodePtr node, const char* name, bool* present = nullptr)
{
    xmlChar* value = GetNodeAttribute(node, name);
    if (present != nullptr)
        *present = value != nullptr;
    if (value == nullptr)
        return std::string();
    std::string text = reinterpret_cast<const char*>(value);
    xmlFree(value);
    return text;
}

// Takes the content of the first child only, so text that follows a nested element is left out.
std::string ElementText(xmlNodePtr node)
{
    xmlNodePtr child = node->children;
    if (child == nullptr || child->content == nullptr)
        return std::string();
    return reinterpret_cast<const char*>(child->content);
}

// Context handed to the reader callbacks as a void pointer. It lives on the stack of LoadRuleMap,
// as does the reader, so no handler may run after that function returns.
struct LoadState
{
    CGlobalXsltMap* map;
    std::vector<XsltStage>* stages;
    std::string* mapPath;
    Mve::XMLElementReader* reader;
    bool packed;
};

MVDB_XSLT_MAP_INFO ReadEntry(xmlNodePtr node, bool packed)
{
    MVDB_XSLT_MAP_INFO entry;
    // A missing or non-numeric id becomes 0.
    entry.id = std::atoi(Attribute(node, "id").c_str());
    if (!packed)
        entry.type = Attribute(node, "type");
    entry.path = Attribute(node, "path");
    return entry;
}

void OnXsltElement(xmlNodePtr node, void* data)
{
    auto* state = static_cast<LoadState*>(data);
    MVDB_XSLT_MAP_INFO entry = ReadEntry(node, state->packed);
    bool hasName = false;
    const std::string name = Attribute(node, "name", &hasName);
    if (hasName)
        entry.name = "IDR_XSLT_" + name;
    entry.condition = LoadCondition(ElementText(node));
    // The result is dropped: an entry that Add refuses is left out and loading goes on.
    state->map->Add(entry);
}

void OnDatabaseXsltElement(xmlNodePtr node, void* data)
{
    auto* state = static_cast<LoadState*>(data);
    MVDB_XSLT_MAP_INFO entry = ReadEntry(node, state->packed);
    entry.name = Attribute(node, "name");
    entry.direction = Attribute(node, "direction");
    entry.isDatabaseRule = true;
    bool developMode = false;
    // Only the presence of the attribute counts, so developMode="0" also gives ExpNever. Element
    // text, if there is some, replaces that condition below.
    Attribute(node, "developMode", &developMode);
    if (developMode)
        entry.condition = Node(ExpNever);
    const std::string text = ElementText(node);
    if (!text.empty())
        entry.condition = LoadCondition(text);
    state->map->Add(entry);
}

void OnStageElement(xmlNodePtr node, void* data);

void RegisterStageHandler(LoadState* state)
{
    state->reader->ClearHandlers();
    state->reader->SetElementHandler("Stage", OnStageElement, state);
}

// Opens a stage, then swaps the handlers so that its children are read as entries. The stage must
// be pushed first, since Add appends to the last one, and the swap back at the end lets the reader
// recognise the next Stage element.
void OnStageElement(xmlNodePtr node, void* data)
{
    auto* state = static_cast<LoadState*>(data);
    XsltStage stage;
    stage.name = Attribute(node, "name");
    stage.condition = Attribute(node, "condition");
    state->stages->push_back(std::move(stage));
    state->reader->ClearHandlers();
    state->reader->SetElementHandler("XSLT", OnXsltElement, state);
    state->reader->SetElementHandler("DATABASE_XSLT", OnDatabaseXsltElement, state);
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            state->reader->ProcessNode(child);
    RegisterStageHandler(state);
}

void OnXsltMapElement(xmlNodePtr node, void* data)
{
    auto* state = static_cast<LoadState*>(data);
    *state->mapPath = Attribute(node, "path");
}

} // namespace

// Evaluates the tree recursively. A nonzero flag must equal developMode; children are passed 0, so
// a nested node with a nonzero flag is false in every mode.
bool Exp::IsTrue(const DbmsDescriptor& s, const DbmsDescriptor& t, int developMode) const
{
    if (flag != 0 && flag != developMode)
        return false;
    switch (kind)
    {
    case ExpNever:
        return false;
    case ExpAlways:
        return true;
    // A missing pattern puts no restriction on its side. The casts turn a version of -1 into the
    // largest unsigned value.
    case ExpVersions:
        return (!source || source->IsValid(s.DbmsType, s.SubType, static_cast<unsigned>(s.MajorVersion),
                                           static_cast<unsigned>(s.MinorVersion))) &&
               (!target || target->IsValid(t.DbmsType, t.SubType, static_cast<unsigned>(t.MajorVersion),
                                           static_cast<unsigned>(t.MinorVersion)));
    // A missing child counts as false, so a negation without one is true.
    case ExpNot:
        return !(left && left->IsTrue(s, t, 0));
    case ExpAnd:
        return left && left->IsTrue(s, t, 0) && right && right->IsTrue(s, t, 0);
    case ExpOr:
        return (left && left->IsTrue(s, t, 0)) || (right && right->IsTrue(s, t, 0));
    }
    return false;
}

// Text the parser rejects by throwing yields ExpNever, so a broken condition switches its rule
// off, while text without tokens yields ExpAlways.
Exp LoadCondition(const std::string& text)
{
    MV_PROFILE_SCOPE("Load");
    MVEParser parser;
    parser.SetWhitespace({' ', '\n', '\t'});
    parser.operators = {"||", "&&", "!"};
    parser.keywords = {"Exp", "Ver"};
    std::vector<MVEToken> tokens;
    try
    {
        tokens = parser.Parse(text);
    }
    catch (Mve::MVException* raw)
    {
        const Mve::MVExceptionPtr error(raw);
        LogTraceF("Translator: rule condition rejected (%s), the entry never applies\n", error->GetMessage());
        return Node(ExpNever);
    }
    Cursor cursor{tokens};
    return GetExp(cursor, false);
}

// Matches names with exact case. An unknown name gives 36, a number no name in the table uses, so
// it cannot be mistaken for a listed database.
int DbmsIdFromName(const std::string& name)
{
    static const std::map<std::string, int> ids = {
        {"MVDB_DB_DB2", 0},
        {"MVDB_DB_ORA", 1},
        {"MVDB_DB_MSSQL", 2},
        {"MVDB_DB_SYBASE", 3},
        {"MVDB_DB_MySQL", 4},
        {"MVDB_DB_PERVASIVE", 5},
        {"MVDB_DB_INFORMIX", 6},
        {"MVDB_DB_POSTGRESQL", 7},
        {"MVDB_DB_ENTERPRISEDB", 8},
        {"MVDB_DB_GREENPLUM", 9},
        {"MVDB_DB_HIRDB", 10},
        {"MVDB_DB_ANSI", 11},
        {"MVDB_DB_ACCESS", 12},
        {"MVDB_DB_ANTS", 13},
        {"MVDB_DB_SOLID", 14},
        {"MVDB_DB_VB", 15},
        {"MVDB_DB_VBNET", 16},
        {"MVDB_DB_CS", 17},
        {"MVDB_DB_RDL", 18},
        {"MVDB_DB_NEOVIEW", 19},
        {"MVDB_DB_PERL", 20},
        {"MVDB_DB_PYTHON", 21},
        {"MVDB_DB_KSH", 22},
        {"MVDB_DB_NETEZZA", 23},
        {"MVDB_DB_HPNonStop", 24},
        {"MVDB_DB_VERTICA_ANALYTIC_DATABASE", 25},
        {"MVDB_DB_PHP", 26},
        {"MVDB_DB_TERADATA", 27},
        {"MVDB_DB_INTERBASE", 28},
        {"MVDB_DB_FIREBIRD", 29},
        {"MVDB_DB_SAP_HANA", 30},
        {"MVDB_DB_CACHE", 31},
        {"MVDB_DB_VPOSTGRES", 32},
        {"MVDB_DB_ADABAS", 33},
        {"MVDB_DB_4DSQLSERVER", 34},
        {"MVDB_DB_INGRES", 35},
        {"MVDB_DB_ADVANTAGE", 37},
        {"MVDB_DB_EXCEL", 38},
        {"MVDB_DB_FOXPRO", 39},
        {"MVDB_DB_COMMON", 40},
        {"MVDB_DB_LOTUS_NOTES", 41},
        {"MVDB_DB_JAVA", 42},
        {"MVDB_DB_CPP", 43},
        {"MVDB_DB_4GL_INFORMIX", 45},
        {"MVDB_DB_PROGRESS", 46},
        {"MVDB_DB_4GL_PROGRESS", 47},
        {"MVDB_DB_PARADOX", 48},
        {"MVDB_DB_OBJECT_PAL", 49},
        {"MVDB_DB_PARADOX_RSL", 50},
        {"MVDB_DB_PARADOX_FSL", 51},
        {"MVDB_DB_ASPNET", 52},
        {"MVDB_DB_SAS", 54},
        {"MVDB_DB_PASCAL", 55},
        {"MVDB_DB_PASCAL_FRM", 56},
        {"MVDB_DB_PBScripts", 57},
        {"MVDB_DB_OracleCTL", 58},
        {"MVDB_DB_OracleUtilCL", 59},
        {"MVDB_DB_ProgressDF", 60},
        {"MVDB_DB_SQLBase", 61},
        {"MVDB_DB_HTML", 62},
        {"MVDB_DB_COBOL", 63},
        {"MVDB_DB_NATURAL", 64},
        {"MVDB_DB_PLI", 65},
        {"MVDB_DB_ABAP4", 66},
        {"MVDB_DB_JCL", 67},
        {"MVDB_DB_WSDL", 68},
        {"MVDB_DB_XML", 69},
        {"MVDB_DB_ProgressWSM", 70},
        {"MVDB_DB_JPL", 71},
        {"MVDB_DB_SQR", 72},
        {"MVDB_DB_VBFORCRYSTAL", 73},
        {"MVDB_DB_CRYSTAL", 74},
        {"MVDB_DB_4D", 75},
        {"MVDB_DB_4DWEB", 76},
        {"MVDB_DB_ORACLE_FORMS", 77},
        {"MVDB_DB_ORACLE_SQL_FORMS", 78},
        {"MVDB_DB_OBJECTIVEC", 79},
        {"MVDB_DB_IPHONE", 80},
        {"MVDB_DB_ANDROID", 81},
        {"MVDB_DB_WINDOWS_PHONE_XNA", 82},
        {"MVDB_DB_WINDOWS_PHONE_SILVERLIGHT", 83},
        {"MVDB_DB_TELON_COBOL", 84},
    };
    const auto found = ids.find(name);
    return found == ids.end() ? 36 : found->second;
}

// An unknown name gives -2, the value GetVer also uses when the subtype is omitted.
int DbmsSubtypeFromName(const std::string& name)
{
    return name == "MVDB_SYBASE_ADAPTIVE_SERVER_ENTERPRISE" ? 1 : -2;
}

CGlobalXsltMap::CGlobalXsltMap()
{
    MV_PROFILE_SCOPE("CGlobalXsltMap::Init");
    // Must be set before LoadRuleMap runs: it picks the map file, makes ReadEntry skip the type
    // and makes Add check rule files.
    m_packed = RulesFolderMissing();
    m_mapFile = m_packed ? "crs.dat" : ".dat/rules.dat";
    std::string text;
    if (ReadRuleFile(text, m_mapFile) != 0)
    {
        m_status = -1;
        return;
    }
    m_status = LoadRuleMap(text);
}

// Loads a map already in memory. It counts as unpacked, so types are read and Add checks no files;
// m_mapFile is just a label here.
CGlobalXsltMap::CGlobalXsltMap(const std::string& text)
{
    m_mapFile = "rule map";
    m_packed = false;
    m_status = LoadRuleMap(text);
}

// Returns -1 when the text gives no document or no root element, otherwise 0, even if single
// entries were refused.
int CGlobalXsltMap::LoadRuleMap(const std::string& text)
{
    Mve::XMLElementReader reader;
    reader.LoadFromMemory(text.data(), static_cast<int>(text.size()));
    if (reader.GetDocument() == nullptr || xmlDocGetRootElement(reader.GetDocument()) == nullptr)
        return -1;
    LoadState state{this, &m_stages, &m_mapPath, &reader, m_packed};
    reader.SetElementHandler("XSLTMap", OnXsltMapElement, &state);
    // The first pass picks up the map path and the second the stages; RegisterStageHandler clears
    // the first handler in between.
    reader.Process();
    RegisterStageHandler(&state);
    reader.Process();
    return 0;
}

// Returns the new entry count of the current stage, so its first entry gives 1, or -1 if no stage
// is open or a packed rule file fails its check.
int CGlobalXsltMap::Add(const MVDB_XSLT_MAP_INFO& entry)
{
    MV_PROFILE_SCOPE("CGlobalXsltMap::Add");
    if (m_stages.empty())
        return -1;
    // Database rules skip the check because their path is only a prefix at this point;
    // MakeDatabaseRuleEntry completes it.
    if (m_packed && !entry.isDatabaseRule)
    {
        char flag = '0';
        if (CheckPackedRuleFile(flag, entry.path) != 0 || (flag != '0' && flag != 0))
            return -1;
    }
    auto& entries = m_stages.back().entries;
    entries.push_back(entry);
    return static_cast<int>(entries.size());
}

bool EvaluateRuleCondition(const Exp& condition, IMVDBDatabaseInfo* source, IMVDBDatabaseInfo* target,
                           int developMode)
{
    return condition.IsTrue(DescriptorOf(source), DescriptorOf(target), developMode);
}

// Expands a database rule for one catalog row. With code 1000, id 7, name "A_", path "p/" and a
// product called "My DB", the packed result has id 1007, name "CRS_DB_A_My_DB" and path "p/My
// DB.crs". Blanks are replaced in the name only. The direction and isDatabaseRule fields are not
// carried over.
MVDB_XSLT_MAP_INFO MakeDatabaseRuleEntry(const MVDB_XSLT_MAP_INFO& entry, int code, bool packed)
{
    const DbmsCatalogEntry& row = FindDbmsByCode(code);
    std::string product = row.productName;
    std::string blankless = product;
    for (char& c : blankless)
        if (c == ' ')
            c = '_';
    MVDB_XSLT_MAP_INFO made;
    made.id = code + entry.id;
    made.type = entry.type;
    made.name = "CRS_DB_" + entry.name + blankless;
    made.path = entry.path + product + (packed ? ".crs" : "");
    made.condition = entry.condition;
    return made;
}
