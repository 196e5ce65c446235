// Tables made from queries and views.
#include "QueryTables.h"

#include <libxml/xpath.h>

#include <cstring>
#include <memory>

#include "CMVDBUnknownList.h"
#include "IMVDBObjectInfo.h"
#include "IdentifierRules.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "MVETransformHelper.h"
#include "ObjectFunctions.h"
#include "ObjectTexts.h"

namespace
{

// Makes table objects that stand for the result of a query or a view, so that they can be handled
// like source tables. CreateTableListFromSelects adjusts the query, has it parsed, and creates one
// table per statement found in the tree; ConvertViewsToTables builds a SELECT for a view instead.
// Both draw names from the shared CUsedSourceNames instance and meet in MakeQueryTable, which
// stores the statement as "SelectClause". Parsing, table creation and structure reading come from
// the caller's hooks, and failures are thrown as strings or, for a failing view list, as an int.
constexpr int kMssql = 2;
constexpr int kSybase = 3;

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

struct XPathContextDeleter
{
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectDeleter
{
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

// With exportConstraints set, a table read from the source is preferred; when there is none, a new
// one is made and named. Without a newTable hook, or when it gives nothing, the statement cannot
// be represented and the call throws.
IMVDBPtr<IMVDBObjectInfo> MakeQueryTable(const std::string& statement,
                                         const std::pair<std::string, std::string>& name,
                                         const DB_VERSION_INFO& source, bool exportConstraints,
                                         const QueryTableHooks& hooks)
{
    (void)source;
    IMVDBPtr<IMVDBObjectInfo> table;
    if (exportConstraints && hooks.readSourceTable)
        table = hooks.readSourceTable(name.first, name.second);
    if (!table)
    {
        if (!hooks.newTable || !(table = hooks.newTable()))
            throw std::string("Unable to create a table for the query: ") + statement;
        table->set_Schema(name.first.c_str());
        table->set_Name(name.second.c_str());
    }
    std::string kind;
    // A kind the table already has is kept; "Table" fills in just for a missing or empty one.
    if (!::GetOption<std::string>(table.Get(), "XMLName", &kind) || kind.empty())
    {
        kind = "Table";
        ::SetOption<std::string>(table.Get(), "XMLName", &kind);
    }
    ::SetOption<std::string>(table.Get(), "SelectClause", &statement);
    return table;
}

} // namespace

// Fits the end of the query to the source's delimiter. With an empty delimiter "SELECT 1; "
// becomes "SELECT 1"; with ";" the text "SELECT 1" becomes "SELECT 1;". A text already ending in a
// semicolon is left alone when there is a delimiter, whatever that delimiter is.
std::string UpdateSelect(const std::string& text, const DB_VERSION_INFO& source)
{
    MV_PROFILE_SCOPE("Migrava::UpdateSelect");
    const int id = source.primary.DbmsType;
    if (id == kMssql || (id == kSybase && source.primary.SubType == 1))
        return text;
    const std::string terminator = GetStatementDelimiter(source);
    const size_t last = text.find_last_not_of(" \t\r\n\f\v");
    const bool ends = last != std::string::npos && text[last] == ';';
    if (terminator.empty() && ends)
        return text.substr(0, last);
    if (!terminator.empty() && !ends)
        return text + terminator;
    return text;
}

std::string UpdateQueryTableName(const std::string& qualified, const DB_VERSION_INFO& source,
                                 const std::string& defaultSchema)
{
    MV_PROFILE_SCOPE("Migrava::UpdateQueryTableName");
    std::string schema, name;
    SplitQualifiedName(qualified, schema, name, source);
    if (name.empty())
        return "unknown";
    // The name is split just to see which parts it has; the text itself is passed on as written.
    // With the default schema dbo, Orders becomes dbo.Orders and sales.Orders stays.
    if (schema.empty() && !defaultSchema.empty())
        return defaultSchema + "." + qualified;
    return qualified;
}

CUsedSourceNames& CUsedSourceNames::Instance()
{
    // One instance serves the whole process, so names taken by one call are still taken in the
    // next, for queries and views alike.
    static CUsedSourceNames names;
    return names;
}

std::pair<std::string, std::string> CUsedSourceNames::MakeUnique(const std::string& schema,
                                                                 const std::string& name)
{
    MV_PROFILE_SCOPE("Migrava::MakeUniqueSourceTableName");
    std::string unique = name;
    for (int n = 2; m_names.count(unique) != 0; ++n)
        unique = name + std::to_string(n);
    m_names.insert(unique);
    return std::make_pair(schema, unique);
}

std::vector<std::string> GetQueryStatements(const std::string& treeXml, const std::string& query)
{
    Mve::XmlDocPtr document;
    if (Mve::ParseXmlText(document, treeXml) != 0 || !document)
        throw std::string("Unable to parse query: ") + query;
    // Declared after the document so that it is destroyed before it; the same holds for the node
    // set below, which points into the document's tree.
    std::unique_ptr<xmlXPathContext, XPathContextDeleter> context(xmlXPathNewContext(document.get()));
    if (!context)
        throw std::string("Unable to parse query: ") + query;
    std::unique_ptr<xmlXPathObject, XPathObjectDeleter> nodes(
        xmlXPathEvalExpression(BAD_CAST "//delimited_global_sql_statement", context.get()));
    if (!nodes)
        throw std::string("Unable to parse query: ") + query;
    std::vector<std::string> statements;
    const xmlNodeSet* set = nodes->nodesetval;
    // A query that matches nothing may leave the node set null, which gives an empty result and
    // not an error.
    for (int i = 0; set != nullptr && i < set->nodeNr; ++i)
    {
        if (set->nodeTab[i] == nullptr)
            throw std::string("Unable to parse query: ") + query;
        // Joins the text of the node and its descendants, so the statement is put together from
        // the tree's text. The returned buffer belongs to the caller, hence the xmlFree once it is
        // copied.
        xmlChar* content = xmlNodeGetContent(set->nodeTab[i]);
        statements.emplace_back(content != nullptr ? reinterpret_cast<const char*>(content) : "");
        xmlFree(content);
    }
    return statements;
}

std::string SelectOnlyTable(xml::XMLTransformer& transformer, const std::string& treeXml,
                            const std::vector<xml::XsltExtensionObject>& extensions)
{
    // The transformer is reused between calls, so input and parameters of the last run are cleared
    // first. A failed step or a result without a root gives an empty text instead of an exception.
    transformer.Reset();
    if (!transformer.LoadInput(treeXml, "") || !transformer.SetParameter("always", "true()") ||
        !transformer.Transform(extensions))
        return std::string();
    const std::shared_ptr<xmlDoc> result = xml::CreateXMLDocument(transformer.GetResult());
    if (!result || xmlDocGetRootElement(result.get()) == nullptr)
        return std::string();
    xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(result.get()));
    const std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return Trim(text);
}

std::pair<std::string, std::string>
SetInTableName(const std::string& statement, const DB_VERSION_INFO& source, const QueryTableHooks& hooks)
{
    MV_PROFILE_SCOPE("Migrava::SetInTableName");
    const std::string table =
        hooks.tableOf ? Trim(hooks.tableOf(UpdateSelect(statement, source))) : std::string();
    const std::string qualified =
        UpdateQueryTableName(table, source, hooks.defaultSchema ? hooks.defaultSchema() : std::string());
    std::string schema, name;
    // A second split is needed because the default schema may have been put in front, or the name
    // replaced by "unknown".
    SplitQualifiedName(qualified, schema, name, source);
    if (hooks.storedCase)
    {
        // An empty schema is not handed to the hook and stays empty.
        schema = schema.empty() ? schema : hooks.storedCase(schema);
        name = hooks.storedCase(name);
    }
    return std::make_pair(schema, name);
}

IMVDBPtr<IMVDBListT<IMVDBUnknown>> CreateTableListFromSelects(const std::string& query,
                                                              const DB_VERSION_INFO& source,
                                                              bool exportConstraints,
                                                              const QueryTableHooks& hooks)
{
    MV_PROFILE_SCOPE("Migrava::CreateTableListFromSelects");
    const std::string adjusted = UpdateSelect(query, source);
    const std::string tree = hooks.parse ? hooks.parse(adjusted) : std::string();
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> list(new CMVDBUnknownList());
    for (const std::string& statement : GetQueryStatements(tree, adjusted))
    {
        // The table name is worked out per statement, so a query with two statements on Orders
        // gives the tables Orders and Orders2, given that neither name was taken before.
        const std::pair<std::string, std::string> read = SetInTableName(statement, source, hooks);
        const std::pair<std::string, std::string> name =
            CUsedSourceNames::Instance().MakeUnique(read.first, read.second);
        IMVDBPtr<IMVDBObjectInfo> table = MakeQueryTable(statement, name, source, exportConstraints, hooks);
        list->Add(table.Get());
    }
    // Adding is finished before the structure is read once for the whole list. The cursor is set
    // back here for the hook and again afterwards for the caller.
    list->Reset();
    if (hooks.readStructure)
        hooks.readStructure(list.Get());
    list->Reset();
    return list;
}

void ConvertViewsToTables(IMVDBListT<IMVDBUnknown>* views, IMVDBPtr<IMVDBListT<IMVDBUnknown>>& slot,
                          const std::function<std::string(IMVDBObjectInfo*)>& sqlName,
                          const QueryTableHooks& hooks)
{
    MV_PROFILE_SCOPE("Migrava::ConvertViewsToTables");
    if (views == nullptr)
        return;
    views->Reset();
    for (;;)
    {
        IMVDBPtr<IMVDBUnknown> item;
        const int result = views->get_Next(item.GetAddressOf());
        // Negative results are errors and are thrown; a positive one means the end of the list.
        if (result < 0)
            throw result;
        if (result != 0 || !item)
            break;
        IMVDBPtr<IMVDBObjectInfo> view;
        if (item->QueryInterface(IMVDBObjectInfo::GetIDI(), view.GetVoidAddressOf()) != 0 || !view)
            continue;
        std::string script;
        ::GetOption<std::string>(view.Get(), "SourceScript", &script);
        // The view's own name names the table; the query writes it as the source's SQL does.
        const std::string query = "SELECT * FROM " + sqlName(view.Get());
        const std::pair<std::string, std::string> name = CUsedSourceNames::Instance().MakeUnique(
            GetObjectSchemaText(view.Get()), GetObjectNameText(view.Get()));
        // Passing false for exportConstraints means a new table is made for each view, so the
        // newTable hook is required here.
        IMVDBPtr<IMVDBObjectInfo> table = MakeQueryTable(query, name, DB_VERSION_INFO(), false, hooks);
        const bool converted = true;
        ::SetOption<bool>(table.Get(), "TableConvertedFromView", &converted);
        ::SetOption<std::string>(table.Get(), "TableConvertedFromViewSourceScript", &script);
        // The hook takes a list, so the table is wrapped in one of its own and its structure is
        // read before it joins the result.
        IMVDBPtr<IMVDBListT<IMVDBUnknown>> single(new CMVDBUnknownList());
        single->Add(table.Get());
        if (hooks.readStructure)
            hooks.readStructure(single.Get());
        // The result list is created on the first converted view. An existing list is extended,
        // and without views the slot stays as it was.
        if (!slot)
            slot = IMVDBPtr<IMVDBListT<IMVDBUnknown>>(new CMVDBUnknownList());
        slot->Add(table.Get());
    }
}
