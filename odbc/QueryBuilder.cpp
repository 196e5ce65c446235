// The query builder: walks a query set (XML), keeps the first Queries element of the requested
// type, picks the first Query whose conditions hold and fills in its parameters in one pass.
#include "QueryBuilder.h"

#include "CRegex.h"
#include "DbmsCatalog.h"
#include "MVDBModule.h"
#include "MVETransformHelper.h"
#include "MVResources.h"
#include "IdentifierRules.h"

#include <libxml/tree.h>

#include <cstring>
#include <strings.h>

namespace
{

// Turns a query type number and the call's parameters into SQL text for one database product.
// GetQuery and GetQueries put the request into members, which BuildQueries and the methods below
// it read while they walk the XML. Attributes on the elements are conditions, tested by the
// CheckParam overloads, and Substitute then writes the parameter values into the chosen body. The
// result grows in m_current, so a search has to start with that member reset. GetQuery tries the
// product's own query set first and the common set when no body came out of it.
const char* const kQueryTypeNames[] = {
    "MVDB_QUERY_SYNONYM",
    "MVDB_QUERY_CHECKCONSTRAINTLIST",
    "MVDB_QUERY_COLUMNDEFAULTVALUELIST",
    "MVDB_QUERY_TABLEBYSYNONYM",
    "MVDB_QUERY_TABLESPACE",
    "MVDB_QUERY_FOREIGNEY_DIFFDATA",
    "MVDB_QUERY_UDT",
    "MVDB_QUERY_IDENTITYCOLUMNMAX",
    "MVDB_QUERY_VIEWLIST",
    "MVDB_QUERY_VIEWDEPENDENCIESLIST",
    "MVDB_QUERY_VIEWCOLUMNSLIST",
    "MVDB_QUERY_VIEWBODY",
    "MVDB_QUERY_STOREDPROCEDURELIST",
    "MVDB_QUERY_STOREDPROCEDUREDEPENDENCIESLIST",
    "MVDB_QUERY_STOREDPROCEDUREPARAMSLIST",
    "MVDB_QUERY_FUNCTIONLIST",
    "MVDB_QUERY_FUNCTIONPARAMSLIST",
    "MVDB_QUERY_FUNCTIONDEPENDENCIESLIST",
    "MVDB_QUERY_FUNCTIONHEADER",
    "MVDB_QUERY_STOREDPROCEDUREHEADER",
    "MVDB_QUERY_RULEBINDINGLIST",
    "MVDB_QUERY_TRIGGERLIST",
    "MVDB_QUERY_TRIGGERUPDATECOLUMNSLIST",
    "MVDB_QUERY_TRIGGERPARAMSLIST",
    "MVDB_QUERY_PACKAGELIST",
    "MVDB_QUERY_USERACCOUNTLIST",
    "MVDB_QUERY_USERDEFINEDTYPESLIST",
    "MVDB_QUERY_SYNONYMLIST",
    "MVDB_QUERY_EXCEPTIONLIST",
    "MVDB_QUERY_EVENTLIST",
    "MVDB_QUERY_MACROLIST",
    "MVDB_QUERY_SEQUENCELIST",
    "MVDB_QUERY_TABLELIST",
    "MVDB_QUERY_OBJECTLIST",
    "MVDB_QUERY_OBJECTDEPENDENCIESLIST",
    "MVDB_QUERY_COLUMNLIST",
    "MVDB_QUERY_COLUMNIDENTITYMAXLIST",
    "MVDB_QUERY_COLUMNIDENTITYLIST",
    "MVDB_QUERY_INDEXLIST",
    "MVDB_QUERY_FOREIGNKEYLIST",
    "MVDB_QUERY_PRIMARYKEYLIST",
    "MVDB_QUERY_SPPRIMARYKEYLIST",
    "MVDB_QUERY_UNIQUECONSTRAINTLIST",
    "MVDB_QUERY_COMMENTLIST",
    "MVDB_QUERY_SELECT_SYSTEMTABLE",
    "MVDB_QUERY_TABLEROWCOUNT",
    "MVDB_QUERY_COMMENTVIEW",
    "MVDB_QUERY_DEFAULTBINDINGLIST",
    "MVDB_QUERY_TABLEVIEWLIST",
};

// The sizes are compared first, so strings of different length are told apart without looking at
// their characters.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The type test matters because libxml2 gives text and comment nodes names of their own. Case is
// ignored, so Query and query are the same element here.
bool NameIs(xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && strcasecmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::string AttributeValue(xmlAttr* attribute)
{
    // libxml2 joins the attribute's text nodes and expands entities into a new buffer, which the
    // caller owns. An attribute without a value gives null, which becomes an empty string; the
    // text is copied before the buffer is freed.
    xmlChar* value = xmlNodeListGetString(attribute->doc, attribute->children, 1);
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// The name is compared with case. A missing attribute and an empty one both come back as an empty
// string, so a caller can't tell them apart.
std::string Attribute(xmlNode* node, const char* name)
{
    for (xmlAttr* a = node->properties; a != nullptr; a = a->next)
    {
        if (std::strcmp(reinterpret_cast<const char*>(a->name), name) == 0)
            return AttributeValue(a);
    }
    return std::string();
}

// Every element below node (not node itself) named name, in document order; handled elements
// are not descended into.
void CollectElements(xmlNode* node, const char* name, std::vector<xmlNode*>& found)
{
    for (xmlNode* child = node->children; child != nullptr; child = child->next)
    {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        // The search goes through wrapper elements of other names, so a param inside a grouping
        // element is still found. A match ends the descent on that branch.
        if (NameIs(child, name))
            found.push_back(child);
        else
            CollectElements(child, name, found);
    }
}

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    // An all-blank text has already returned, so the last non-blank exists. For " a b " first is 1
    // and last is 3, which gives length 3 and the text "a b".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Returns 0 on success and -1 on failure. An empty resource counts as a failure, in line with
// QuerySetText, which takes empty text to mean not loaded.
int LoadXmlResourceText(int id, std::string& text)
{
    text.clear();
    if (!MVLoadResource("XML", id, text) || text.empty())
        return -1;
    return 0;
}

// Resource ids of the product query sets.
int ProductQuerySetId(int32_t dbmsType)
{
    switch (dbmsType)
    {
    case MVDB_DB_DB2:
        return 139;
    case MVDB_DB_ORA:
        return 136;
    case MVDB_DB_MSSQL:
        return 140;
    case MVDB_DB_SYBASE:
        return 141;
    case MVDB_DB_MySQL:
        return 146;
    case MVDB_DB_INFORMIX:
        return 142;
    case MVDB_DB_POSTGRESQL:
        return 144;
    case MVDB_DB_ENTERPRISEDB:
        return 153;
    case MVDB_DB_GREENPLUM:
        return 154;
    case MVDB_DB_HIRDB:
        return 155;
    case MVDB_DB_ACCESS:
        return 148;
    case MVDB_DB_TERADATA:
        return 147;
    case MVDB_DB_INTERBASE:
        return 143;
    case MVDB_DB_FIREBIRD:
        return 158;
    case MVDB_DB_SAP_HANA:
        return 156;
    case MVDB_DB_VPOSTGRES:
        return 157;
    case MVDB_DB_INGRES:
        return 150;
    case MVDB_DB_PROGRESS:
        return 145;
    case MVDB_DB_SQLBase:
        return 149;
    // A product without a set of its own gets the common set at once, so both passes of GetQuery
    // then search the same document.
    default:
        return MVDB_COMMON_QUERY_SET_ID;
    }
}

} // namespace

// The loader is set in the initializer list because Init leaves it alone. Without it the first
// query would have nothing to read the XML with.
CQueryBuilder::CQueryBuilder() : m_loader(LoadXmlResourceText)
{
    MV_PROFILE_SCOPE("CQueryBuilder::CQueryBuilder");
    Init(DB_VERSION_INFO(36, 0, 0, -1, -1, -1, 36, -1, -1, -1, -1, -1), std::string(), 0, 0);
}

// Changes the product and settings but keeps the loaded query sets. That works because they are
// stored by resource id, so another product simply asks for another id. The target product name
// and driver description also stay as they were.
void CQueryBuilder::Init(const DB_VERSION_INFO& version, const std::string& databaseName,
                         int32_t useNextvalForSequence, int32_t useSystemColumnName)
{
    MV_PROFILE_SCOPE("CQueryBuilder::Init");
    CachedMode = 0;
    m_versionInfo = version;
    m_databaseName = databaseName;
    m_useNextvalForSequence = useNextvalForSequence;
    m_useSystemColumnName = useSystemColumnName;
}

void CQueryBuilder::SetResourceLoader(ResourceLoader loader)
{
    // An empty loader brings back the built-in resource loader, so m_loader is always callable
    // after this.
    m_loader = loader ? std::move(loader) : ResourceLoader(LoadXmlResourceText);
    // Both stores must go together: the documents were parsed from the old loader's texts, and
    // QuerySetDocument looks there before it asks for a text.
    m_querySets.clear();
    m_queryDocuments.clear();
}

// The other GetQuery overloads end up here. The answer is an empty string when neither set has a
// matching query with a body.
std::string CQueryBuilder::GetQuery(int queryType, const QueryParameters& parameters, bool withBody)
{
    MV_PROFILE_SCOPE("CQueryBuilder::GetQuery");
    const int32_t dbmsType = m_versionInfo.primary.DbmsType;
    // For this product only types 8, 31, 35 and 38 (the view, sequence, column and index lists)
    // are answered from the query set, unless UseOdbcFunctions is on. The rest return empty before
    // the request members are touched.
    if (!UseOdbcFunctions && dbmsType == MVDB_DB_PROGRESS && queryType != 8 && queryType != 31 &&
        queryType != 35 && queryType != 38)
        return std::string();
    try
    {
        m_current = QueryDefinition();
        m_queryType = queryType;
        m_parameters = parameters;
        m_withBody = withBody;
        m_firstOnly = true;
        BuildQueries(false);
        if (m_current.body.empty())
        {
            // A query with an empty body may have matched and left its name and keys behind.
            // GetKeys appends, so without this reset those keys would mix with the ones from the
            // common set.
            m_current = QueryDefinition();
            BuildQueries(true);
        }
    }
    catch (...)
    {
        // Exceptions from the search stop here and are logged with the type name, so callers see a
        // string and not a throw.
        LogTraceF("\nGetQuery exception catch: %s", GetQueryType().c_str());
    }
    return m_current.body;
}

// The keys given here are the names that the XML uses in its param elements and condition
// attributes. Renaming one would leave its placeholders without a value.
std::string CQueryBuilder::GetQuery(int queryType, const std::string& schemaPattern,
                                    const std::string& objectPattern, bool withBody)
{
    MV_PROFILE_SCOPE("CQueryBuilder::GetQuery");
    return GetQuery(queryType,
                    QueryParameters{{"SchemaPattern", schemaPattern}, {"ObjectPattern", objectPattern}},
                    withBody);
}

std::string CQueryBuilder::GetQuery(int queryType, const std::string& schemaPattern,
                                    const std::string& objectPattern, const std::string& columnPattern,
                                    bool withBody)
{
    MV_PROFILE_SCOPE("CQueryBuilder::GetQuery");
    return GetQuery(queryType,
                    QueryParameters{{"SchemaPattern", schemaPattern},
                                    {"ObjectPattern", objectPattern},
                                    {"ColumnPattern", columnPattern}},
                    withBody);
}

// Used for queries about a pair of tables and their columns. The withBody condition is always true
// on this path.
std::string CQueryBuilder::GetQuery(int queryType, const std::string& table, const std::string& refTable,
                                    const std::string& colName, const std::string& refColName)
{
    MV_PROFILE_SCOPE("CQueryBuilder::GetQuery");
    return GetQuery(
        queryType,
        QueryParameters{
            {"Table", table}, {"RefTable", refTable}, {"ColName", colName}, {"RefColName", refColName}},
        true);
}

std::string CQueryBuilder::GetQuery(int queryType, const std::string& typeName)
{
    MV_PROFILE_SCOPE("CQueryBuilder::GetQuery");
    return GetQuery(queryType, QueryParameters{{"Type", typeName}}, true);
}

// Translates a general request, "list objects of this kind", into the specific query type for that
// kind. Kinds without an entry, and query types other than the two handled here, give an empty
// string.
std::string CQueryBuilder::GetQuery(int queryType, int objectKind, const std::string& schemaPattern,
                                    const std::string& objectPattern, bool withBody)
{
    MV_PROFILE_SCOPE("CQueryBuilder::GetQuery");
    // Keys are object kinds and values are indexes into kQueryTypeNames. Kind 2 maps to 8,
    // MVDB_QUERY_VIEWLIST, and kind 6 to 12, MVDB_QUERY_STOREDPROCEDURELIST. Inserting a name into
    // that array would shift these numbers.
    static const std::map<int, int> objectTypes = {{0, 32},  {2, 8},   {3, 27}, {4, 25}, {5, 31},
                                                   {6, 12},  {7, 15},  {8, 21}, {9, 24}, {12, 26},
                                                   {14, 30}, {15, 28}, {16, 29}};
    static const std::map<int, int> dependencyTypes = {{2, 9}, {6, 13}, {7, 17}};
    if (queryType == MVDB_QUERY_OBJECTLIST)
    {
        const auto found = objectTypes.find(objectKind);
        if (found == objectTypes.end())
            return std::string();
        return GetQuery(found->second, schemaPattern, objectPattern, withBody);
    }
    if (queryType == MVDB_QUERY_OBJECTDEPENDENCIESLIST)
    {
        const auto found = dependencyTypes.find(objectKind);
        if (found == dependencyTypes.end())
            return std::string();
        // The withBody argument isn't used for dependencies; the condition is passed as true.
        return GetQuery(found->second, schemaPattern, objectPattern, true);
    }
    return std::string();
}

// Collects every Query of the type whose conditions hold, from the product's set alone, with no
// second pass over the common set. If an exception ends the walk, the queries gathered up to then
// are returned.
std::vector<QueryDefinition> CQueryBuilder::GetQueries(int queryType)
{
    MV_PROFILE_SCOPE("CQueryBuilder::GetQueries");
    try
    {
        m_results.clear();
        m_current = QueryDefinition();
        m_queryType = queryType;
        // With no parameters, conditions on parameter names count as met and their placeholders
        // are filled with nothing, while operator placeholders become "=".
        m_parameters.clear();
        // Makes CheckQuery store each match in m_results and report false, which keeps
        // GetQueryNodes going through the remaining candidates.
        m_firstOnly = false;
        BuildQueries(false);
    }
    catch (...)
    {
        LogTrace("\nGetQueries exception catch");
    }
    return m_results;
}

std::string CQueryBuilder::GetQueryType() const
{
    MV_PROFILE_SCOPE("CQueryBuilder::GetQueryType");
    // The type number is a direct index into the array, so the names must stay in the order of the
    // numbers. The array has 49 entries, so 48 is the last valid type; 49 or -1 gives an empty
    // name, which CheckQueries never matches.
    if (m_queryType < 0 ||
        m_queryType >= static_cast<int>(sizeof kQueryTypeNames / sizeof kQueryTypeNames[0]))
        return std::string();
    return kQueryTypeNames[m_queryType];
}

// Gives the text that a subtype attribute is compared with. Only DB2 and Sybase have such names;
// -1 has its own "unknown" name, and other unlisted numbers give an empty string.
std::string CQueryBuilder::GetSubType() const
{
    MV_PROFILE_SCOPE("CQueryBuilder::GetSubType");
    const DbmsDescriptor& d = m_versionInfo.primary;
    if (d.DbmsType == MVDB_DB_DB2)
    {
        switch (d.SubType)
        {
        case 0:
            return "MVDB_DB2_UDB_FOR_LUW";
        case 1:
            return "MVDB_DB2_UDB_FOR_zOS_AND_OS390";
        case 2:
            return "MVDB_DB2_UDB_FOR_AS400";
        case 3:
            return "MVDB_DB2_UDB_FOR_iSERIES";
        case -1:
            return "MVDB_DB2_UDB_UNKNOWN";
        default:
            return std::string();
        }
    }
    if (d.DbmsType == MVDB_DB_SYBASE)
    {
        switch (d.SubType)
        {
        case 0:
            return "MVDB_SYBASE_SQL_ANYWHERE";
        case 1:
            return "MVDB_SYBASE_ADAPTIVE_SERVER_ENTERPRISE";
        case 2:
            return "MVDB_SYBASE_ADAPTIVE_SERVER_ANYWHERE";
        case 3:
            return "MVDB_SYBASE_IQ";
        case -1:
            return "MVDB_SYBASE_UNKNOWN";
        default:
            return std::string();
        }
    }
    return std::string();
}

std::string CQueryBuilder::GetSearchOperator(const std::string& pattern)
{
    MV_PROFILE_SCOPE("CQueryBuilder::GetSearchOperator");
    // Only a percent sign makes a pattern. "EMP%" gives LIKE, while "MY_TABLE" gives "=" because
    // an underscore is common in plain names. An empty pattern gives "=" too.
    return pattern.find('%') != std::string::npos ? "LIKE" : "=";
}

int CQueryBuilder::GetXMLId(bool common) const
{
    MV_PROFILE_SCOPE("CQueryBuilder::GetXMLId");
    return common ? MVDB_COMMON_QUERY_SET_ID : ProductQuerySetId(m_versionInfo.primary.DbmsType);
}

// Tests a version number against a condition such as "less_or_equal 10". The underscores belong to
// \w, so the operator is read as one word. For version 9 the test is 9 <= 10, which holds. A
// condition that doesn't fit the form fails.
bool CQueryBuilder::CheckParam(int32_t value, const std::string& condition)
{
    MV_PROFILE_SCOPE("CQueryBuilder::CheckParam");
    CRegex expression("(\\w+)\\s(\\d+)");
    if (!expression.Match(condition))
        return false;
    const std::string op = expression.GetGroup(1);
    const uint32_t number = static_cast<uint32_t>(std::strtol(expression.GetGroup(2).c_str(), nullptr, 10));
    // The comparison is unsigned, so a version of -1 becomes 4294967295. It then meets "greater 8"
    // and fails "less 8".
    const uint32_t version = static_cast<uint32_t>(value);
    if (EqualNoCase(op, "equal"))
        return version == number;
    if (EqualNoCase(op, "unequal"))
        return version != number;
    if (EqualNoCase(op, "less"))
        return version < number;
    if (EqualNoCase(op, "less_or_equal"))
        return version <= number;
    if (EqualNoCase(op, "greater"))
        return version > number;
    if (EqualNoCase(op, "greater_or_equal"))
        return version >= number;
    // An unknown operator rejects the query rather than letting it through.
    return false;
}

bool CQueryBuilder::CheckParam(const std::string& value, const std::string& condition)
{
    MV_PROFILE_SCOPE("CQueryBuilder::CheckParam");
    // The trailing $ and the greedy group let the operand contain quotes itself: equal 'it's'
    // yields it's. The operand needs at least one character, which is why an empty value has a
    // keyword of its own below.
    CRegex expression("(\\w+)\\s'(.+)'$");
    if (expression.Match(condition))
    {
        const std::string op = expression.GetGroup(1);
        const std::string operand = expression.GetGroup(2);
        if (EqualNoCase(op, "equal"))
            return EqualNoCase(value, operand);
        if (EqualNoCase(op, "unequal"))
            return !EqualNoCase(value, operand);
        // Unlike equal and unequal, the two contain tests respect case.
        if (EqualNoCase(op, "contain"))
            return value.find(operand) != std::string::npos;
        if (EqualNoCase(op, "not_contain"))
            return value.find(operand) == std::string::npos;
        return false;
    }
    if (EqualNoCase(condition, "empty"))
        return value.empty();
    if (EqualNoCase(condition, "nonempty"))
        return !value.empty();
    // A condition without an operator is compared as a whole, as in LIKE against the operator from
    // GetSearchOperator. The words empty and nonempty are taken before this point, so a value that
    // is literally "empty" has to be tested with equal 'empty'.
    return EqualNoCase(condition, value);
}

// Any word other than true or false fails for both values.
bool CQueryBuilder::CheckParam(bool value, const std::string& condition)
{
    MV_PROFILE_SCOPE("CQueryBuilder::CheckParam");
    if (EqualNoCase(condition, "true"))
        return value;
    if (EqualNoCase(condition, "false"))
        return !value;
    return false;
}

const std::string& CQueryBuilder::QuerySetText(int id)
{
    std::string& text = m_querySets[id];
    // Empty text stands for "not loaded yet", so a failed load is tried again on the next request.
    // Clearing drops whatever a failing loader may have left in the string.
    if (text.empty() && m_loader(id, text) != 0)
        text.clear();
    return text;
}

// Null while the text is empty or not well-formed (asked again next time, as the text is).
xmlDoc* CQueryBuilder::QuerySetDocument(int id)
{
    const auto found = m_queryDocuments.find(id);
    if (found != m_queryDocuments.end())
        return found->second.get();
    const std::string& text = QuerySetText(id);
    if (text.empty())
        return nullptr;
    Mve::XmlDocPtr document;
    if (Mve::ParseXmlText(document, text) != 0)
        return nullptr;
    // Ownership moves from the parse helper to the shared pointer kept in m_queryDocuments. The
    // raw pointer handed out stays valid only until SetResourceLoader clears that store.
    std::shared_ptr<xmlDoc> shared(document.release(), Mve::XmlDocDeleter());
    m_queryDocuments[id] = shared;
    return shared.get();
}

void CQueryBuilder::BuildQueries(bool common)
{
    MV_PROFILE_SCOPE("CQueryBuilder::BuildQueries");
    // The pointer leads into a document that this object may later drop, so it is null before the
    // walk and again after it.
    m_matchedQueries = nullptr;
    xmlDoc* document = QuerySetDocument(GetXMLId(common));
    if (document == nullptr)
        return;
    xmlNode* root = xmlDocGetRootElement(document);
    if (root == nullptr)
        return;
    {
        MV_PROFILE_SCOPE("CQueryBuilder::GetQueriesNode");
        // The walk includes the root, so a document whose root is itself a Queries element works.
        VisitForQueries(root);
    }
    if (m_matchedQueries != nullptr)
        GetQueryNodes(m_matchedQueries);
    m_matchedQueries = nullptr;
}

// Goes depth first and returns true up through all levels at the first match, so a later Queries
// element with the same name is ignored. A Queries element that doesn't match isn't searched
// inside.
bool CQueryBuilder::VisitForQueries(xmlNode* node)
{
    if (NameIs(node, "Queries"))
        return CheckQueries(node);
    for (xmlNode* child = node->children; child != nullptr; child = child->next)
    {
        if (child->type == XML_ELEMENT_NODE && VisitForQueries(child))
            return true;
    }
    return false;
}

bool CQueryBuilder::CheckQueries(xmlNode* node)
{
    MV_PROFILE_SCOPE("CQueryBuilder::CheckQueries");
    bool holds = false;
    {
        MV_PROFILE_SCOPE("CQueryBuilder::CheckQueriesType");
        const std::string type = GetQueryType();
        for (xmlAttr* a = node->properties; a != nullptr && !holds; a = a->next)
        {
            // The attribute name must be spelled exactly "name", while its value may differ in
            // case from the type name. An empty type never holds, even against an empty attribute.
            if (std::strcmp(reinterpret_cast<const char*>(a->name), "name") == 0)
                holds = !type.empty() && EqualNoCase(AttributeValue(a), type);
        }
    }
    if (holds)
        m_matchedQueries = node;
    return holds;
}

void CQueryBuilder::GetQueryNodes(xmlNode* queries)
{
    MV_PROFILE_SCOPE("CQueryBuilder::GetQueryNodes");
    std::vector<xmlNode*> candidates;
    CollectElements(queries, "Query", candidates);
    // Document order decides between queries whose conditions both hold, so in the XML a narrow
    // query must stand before a general one.
    for (xmlNode* query : candidates)
    {
        if (CheckQuery(query))
            return;
    }
}

// Returns true to stop the search and false to go on. A match whose body is empty still stops it;
// GetQuery then turns to the common set.
bool CQueryBuilder::CheckQuery(xmlNode* node)
{
    MV_PROFILE_SCOPE("CQueryBuilder::CheckQuery");
    // CheckQueryAttributes may store a name and then fail on a later attribute, so the name of a
    // rejected query has to be wiped here.
    m_current.name.clear();
    if (!CheckQueryAttributes(node))
        return false;
    GetBody(node);
    // The query's own lines are joined before the parameters go in: a name's line break or tab
    // is part of the name.
    std::string body;
    body.reserve(m_current.body.size());
    for (const char c : m_current.body)
    {
        // A line break becomes one space and a tab two, so a line break followed by a tab leaves
        // three spaces between the words.
        if (c == '\n')
            body += ' ';
        else if (c == '\t')
            body += "  ";
        else
            body += c;
    }
    m_current.body = Substitute(body, GetParams(node));
    GetKeys(node);
    if (m_firstOnly)
        return true;
    m_results.push_back(m_current);
    // Starts the next match with a fresh definition; otherwise its key list would continue this
    // one's.
    m_current = QueryDefinition();
    return false;
}

bool CQueryBuilder::CheckQueryAttributes(xmlNode* node)
{
    MV_PROFILE_SCOPE("CQueryBuilder::CheckQueryAttributes");
    std::map<std::string, std::string> attributes;
    for (xmlAttr* a = node->properties; a != nullptr; a = a->next)
        attributes.emplace(reinterpret_cast<const char*>(a->name), AttributeValue(a));
    // The cache attribute must be present exactly when CachedMode is set. Its value plays no part.
    if ((attributes.count("cache") != 0) != (CachedMode != 0))
        return false;
    // The map yields the attributes in sorted order, not in the order of the XML. All of them must
    // hold, and the first that fails rejects the query.
    for (const auto& attribute : attributes)
    {
        if (EqualNoCase(attribute.first, "name"))
            m_current.name = attribute.second;
        if (!CheckAttribute(attribute.first, attribute.second))
            return false;
    }
    return true;
}

// Built-in names are tried before the call's parameters. An attribute that is neither, such as one
// for a parameter this call didn't supply, counts as met.
bool CQueryBuilder::CheckAttribute(const std::string& name, const std::string& value)
{
    const DbmsDescriptor& d = m_versionInfo.primary;
    if (EqualNoCase(name, "cache"))
        return true;
    if (EqualNoCase(name, "subtype"))
        return EqualNoCase(value, GetSubType());
    if (EqualNoCase(name, "major"))
        return CheckParam(d.MajorVersion, value);
    if (EqualNoCase(name, "minor"))
        return CheckParam(d.MinorVersion, value);
    if (EqualNoCase(name, "ObjectPatternOperator") || EqualNoCase(name, "SchemaPatternOperator"))
    {
        // Cutting the 8 letters of "Operator" from the 21 of "ObjectPatternOperator" leaves
        // "ObjectPattern". If that parameter is "EMP%", the operator is LIKE, so the query is kept
        // when the attribute says LIKE.
        const std::string base = name.substr(0, name.size() - std::strlen("Operator"));
        const auto found =
            m_parameters.find(EqualNoCase(base, "ObjectPattern") ? "ObjectPattern" : "SchemaPattern");
        return CheckParam(GetSearchOperator(found != m_parameters.end() ? found->second : std::string()),
                          value);
    }
    if (EqualNoCase(name, "DatabaseName"))
        return CheckParam(m_databaseName, value);
    if (EqualNoCase(name, "useSystemColumnName"))
        return CheckParam(m_useSystemColumnName != 0, value);
    if (EqualNoCase(name, "withbody"))
        return CheckParam(m_withBody, value);
    if (EqualNoCase(name, "targetDbms"))
        return CheckParam(m_targetDbmsName, value);
    if (EqualNoCase(name, "useNextvalForSequence"))
        return CheckParam(m_useNextvalForSequence != 0, value);
    if (EqualNoCase(name, "driverDescription"))
        return m_driverDescription.find(value) != std::string::npos;
    const auto supplied = m_parameters.find(name);
    if (supplied == m_parameters.end())
        return true;
    return CheckParam(supplied->second, value);
}

void CQueryBuilder::GetBody(xmlNode* node)
{
    MV_PROFILE_SCOPE("CQueryBuilder::GetBody");
    std::vector<xmlNode*> bodies;
    CollectElements(node, "body", bodies);
    // The loop doesn't stop at a match, so the last body whose conditions hold is the one that
    // remains.
    for (xmlNode* body : bodies)
    {
        MV_PROFILE_SCOPE("CQueryBuilder::BuildBody");
        if (!CheckBody(body))
            continue;
        m_current.body.clear();
        if (body->children != nullptr)
        {
            // Reads the first child only, so the SQL has to sit in a single text or CDATA node.
            // The buffer belongs to this method and is freed after the copy.
            xmlChar* content = xmlNodeGetContent(body->children);
            if (content != nullptr)
                m_current.body = reinterpret_cast<const char*>(content);
            xmlFree(content);
        }
    }
}

bool CQueryBuilder::CheckBody(xmlNode* node) const
{
    MV_PROFILE_SCOPE("CQueryBuilder::CheckBody");
    if (node->properties == nullptr)
        return true;
    // Only attributes named exactly like a supplied parameter are tested. Others, such as a
    // version condition, have no effect on a body, unlike on a Query element.
    for (const auto& parameter : m_parameters)
    {
        for (xmlAttr* a = node->properties; a != nullptr; a = a->next)
        {
            if (parameter.first == reinterpret_cast<const char*>(a->name) &&
                !CheckParam(parameter.second, AttributeValue(a)))
                return false;
        }
    }
    return true;
}

// The numbers stay text, so "01" and "1" are different placeholders. Order is kept because
// Substitute takes the first entry of a number.
std::vector<std::pair<std::string, std::string>> CQueryBuilder::GetParams(xmlNode* node) const
{
    MV_PROFILE_SCOPE("CQueryBuilder::GetParams");
    std::vector<xmlNode*> elements;
    CollectElements(node, "param", elements);
    std::vector<std::pair<std::string, std::string>> params;
    for (xmlNode* element : elements)
    {
        MV_PROFILE_SCOPE("CQueryBuilder::InsertParam");
        params.emplace_back(Attribute(element, "num"), Attribute(element, "name"));
    }
    return params;
}

void CQueryBuilder::GetKeys(xmlNode* node)
{
    MV_PROFILE_SCOPE("CQueryBuilder::GetKeys");
    std::vector<xmlNode*> elements;
    CollectElements(node, "key", elements);
    for (xmlNode* element : elements)
    {
        MV_PROFILE_SCOPE("CQueryBuilder::InsertKey");
        xmlChar* content = xmlNodeGetContent(element);
        const std::string key = Trim(content != nullptr ? reinterpret_cast<const char*>(content) : "");
        xmlFree(content);
        bool known = false;
        for (const std::string& existing : m_current.keys)
            known = known || existing == key;
        // Keys keep document order and are compared with case after trimming.
        if (!known)
            m_current.keys.push_back(key);
    }
}

// Fills every placeholder in one pass, so a value is never scanned again. A placeholder inside
// '...' is a string literal, an operator parameter is "=" or "LIKE", any other is an identifier.
std::string CQueryBuilder::Substitute(const std::string& body,
                                      const std::vector<std::pair<std::string, std::string>>& params) const
{
    std::string result;
    bool inLiteral = false;
    size_t i = 0;
    while (i < body.size())
    {
        const char c = body[i];
        // A doubled quote inside a literal flips the flag twice and so leaves it as it was.
        // Inserted values don't pass through here, so their quotes can't flip it.
        if (c == '\'')
            inLiteral = !inLiteral;
        if (c != '%')
        {
            result += c;
            ++i;
            continue;
        }
        size_t digitsEnd = i + 1;
        while (digitsEnd < body.size() && body[digitsEnd] >= '0' && body[digitsEnd] <= '9')
            ++digitsEnd;
        // The longest placeholder number that a param defines; the first param of a number wins.
        const std::pair<std::string, std::string>* param = nullptr;
        size_t end = digitsEnd;
        // Shortens the number from the right until a param has it. With only param 1 defined,
        // "%12" tries "12", then "1", and the 2 stays as ordinary text. A percent sign without
        // digits skips the loop.
        for (; end > i + 1 && param == nullptr; --end)
        {
            const std::string number = body.substr(i + 1, end - i - 1);
            for (const auto& p : params)
            {
                if (p.first == number)
                {
                    param = &p;
                    break;
                }
            }
            // Leaving here skips the loop's decrement, so end still points just past the digits
            // that were used.
            if (param != nullptr)
                break;
        }
        // A percent sign that belongs to no param is copied, so a wildcard written in the query,
        // as in 'SYS%', survives.
        if (param == nullptr)
        {
            result += c;
            ++i;
            continue;
        }
        const std::string& name = param->second;
        const size_t operatorAt = name.find("Operator");
        if (operatorAt != std::string::npos)
        {
            // The part before "Operator" names the parameter that decides. For "%1 '%2'" with
            // ObjectPattern "EMP%", this writes LIKE and the literal branch then writes EMP%,
            // giving LIKE 'EMP%'.
            const auto found = m_parameters.find(name.substr(0, operatorAt));
            result += GetSearchOperator(found != m_parameters.end() ? found->second : std::string());
        }
        else
        {
            std::string value;
            // The database name comes from Init and takes precedence over a parameter of the same
            // name. A parameter that wasn't supplied is filled in as empty.
            if (EqualNoCase(name, "DatabaseName"))
                value = m_databaseName;
            else
            {
                const auto found = m_parameters.find(name);
                if (found != m_parameters.end())
                    value = found->second;
            }
            result += inLiteral ? QuoteLiteral(value) : QuoteIdentifier(value);
        }
        i = end;
    }
    return result;
}

// Returns only the inside of the literal, since the quotes stand in the query body. O'Brien
// becomes O''Brien. MySQL by default also reads a backslash as an escape, so there it is doubled
// too. Percent signs stay, so patterns keep working.
std::string CQueryBuilder::QuoteLiteral(const std::string& value) const
{
    const bool backslashEscapes = m_versionInfo.primary.DbmsType == MVDB_DB_MySQL;
    std::string text;
    for (const char c : value)
    {
        text += c;
        if (c == '\'' || (backslashEscapes && c == '\\'))
            text += c;
    }
    return text;
}

std::string CQueryBuilder::QuoteIdentifier(const std::string& value) const
{
    if (value.empty())
        return value;
    std::string open = GetIdentifierOpenQuote(m_versionInfo);
    std::string close = GetIdentifierCloseQuote(m_versionInfo);
    // If either quote is missing, both are replaced by the standard SQL double quote, so the pair
    // always belongs together.
    if (open.empty() || close.empty())
        open = close = "\"";
    std::vector<std::string> parts;
    std::string rest = value;
    // Takes leading parts off a qualified name one by one and splits the remainder again. The loop
    // ends when a split yields no schema or no name; in the second case the remainder is kept
    // whole.
    for (;;)
    {
        std::string schema;
        std::string name;
        SplitQualifiedName(rest, schema, name, m_versionInfo);
        if (schema.empty() || name.empty())
        {
            parts.push_back(schema.empty() ? name : rest);
            break;
        }
        parts.push_back(schema);
        rest = name;
    }
    std::string text;
    for (const std::string& part : parts)
    {
        if (!text.empty())
            text += '.';
        // Each part is delimited separately, so the dots between them remain separators. Unquoting
        // first keeps a part that arrives already quoted from getting a second pair.
        text += DelimitIdentifier(UnquoteIdentifier(part), open, close);
    }
    return text;
}
