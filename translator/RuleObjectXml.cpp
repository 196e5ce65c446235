// Object XML for the rules.
#include "RuleObjectXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "IMVDBDatabaseInfo.h"
#include "IMVDBDatabaseSession.h"
#include "IdentifierRules.h"
#include "MVDBMain.h"
#include "MVXsltResources.h"
#include "ObjectKinds.h"
#include "RuleTextSupport.h"
#include "XMLDatabaseInfoBuilder.h"

namespace
{

// The query set's parameter query of a function or procedure.
constexpr int kRoutineParamsQuery = 16;

// Objects read through a live session with the DatabaseInfo builder.
class CSessionObjectSource final : public IRuleObjectSource
{
public:
    explicit CSessionObjectSource(IMVDBDatabaseSession* session) : m_session(session), m_builder(session) {}

    // Any non-zero mode reaches the builder as 1. GetObjectXml passes 1 for the object's XML,
    // GetObjectBodyXml passes 0 to get the text it cuts the body from.
    int GetObjectsXmlByKind(int kind, std::string& out, int mode, const std::string& schema,
                            const std::string& name) override
    {
        return m_builder.GetObjectsXmlByKind(kind, out, mode != 0 ? 1 : 0, schema, name);
    }

    std::string GetRoutineParamsQuery(const std::string& schema, const std::string& name) override
    {
        std::string query;
        // A negative answer discards whatever was written to the query, so callers only have to
        // test for an empty string.
        if (m_session->GetQuery(query, kRoutineParamsQuery, schema.c_str(), name.c_str(), false) < 0)
            query.clear();
        return query;
    }

private:
    // Not owned: no reference is taken here, so the session has to outlive this object.
    IMVDBDatabaseSession* m_session;
    CXMLDatabaseInfoBuilder m_builder;
};

// Default factory. A null info, a refused interface and an empty session pointer all give a null
// source, which the callers report or skip.
std::unique_ptr<IRuleObjectSource> SessionSource(IMVDBDatabaseInfo2* info)
{
    if (info == nullptr)
        return nullptr;
    IMVDBPtr<IMVDBDatabaseSession> session;
    if (info->QueryInterface(IMVDBDatabaseSession::GetIDI(), session.GetVoidAddressOf()) != 0 || !session)
        return nullptr;
    return std::make_unique<CSessionObjectSource>(session.Get());
}

std::mutex g_factoryMutex;
// Function-local static, so it is ready on first use whatever the initialisation order. Read and
// write it only while holding g_factoryMutex.
RuleObjectSourceFactory& Factory()
{
    static RuleObjectSourceFactory factory = SessionSource;
    return factory;
}

std::unique_ptr<IRuleObjectSource> SourceOf(IMVDBDatabaseInfo2* info)
{
    // The factory is copied under the lock and called after its release. A slow factory then
    // blocks nobody, and one that calls SetRuleObjectSourceFactory cannot deadlock.
    RuleObjectSourceFactory factory;
    {
        const std::lock_guard<std::mutex> lock(g_factoryMutex);
        factory = Factory();
    }
    return factory ? factory(info) : nullptr;
}

// Dereferences info unchecked, so callers test for null first. Without identifier information the
// name goes on unchanged.
std::string StoredForm(const std::string& name, IMVDBDatabaseInfo2* info)
{
    IMVDBPtr<IMVDBIdentifierInfo> identifiers;
    if (info->QueryInterface(IMVDBIdentifierInfo::GetIDI(), identifiers.GetVoidAddressOf()) != 0)
        return name;
    return NormalizeIdentifierCase(name, identifiers.Get(), nullptr);
}

std::string Attribute(xmlNode* node, const char* name)
{
    // xmlGetProp returns an allocated copy that has to go back through xmlFree. A missing
    // attribute and an empty one both end as an empty string.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr)
        return std::string();
    std::string text = reinterpret_cast<const char*>(value);
    xmlFree(value);
    return text;
}

// Every element below the root that names an object, in document order.
void CollectObjects(xmlNode* node, std::vector<xmlNode*>& out)
{
    for (xmlNode* child = node->children; child != nullptr; child = child->next)
    {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        // A named element is taken and not entered, so named parts inside an object are not listed
        // as objects themselves. In <A><B name="x"><C name="y"/></B></A> only B is collected.
        if (xmlHasProp(child, reinterpret_cast<const xmlChar*>("name")) != nullptr)
            out.push_back(child);
        else
            CollectObjects(child, out);
    }
}

} // namespace

void SetRuleObjectSourceFactory(RuleObjectSourceFactory factory)
{
    const std::lock_guard<std::mutex> lock(g_factoryMutex);
    // An empty factory restores the session-based default, so the stored function is not left
    // empty.
    Factory() = factory ? std::move(factory) : RuleObjectSourceFactory(SessionSource);
}

// Failures come back as an <Error> element in the result string, not as an exception.
// BuildQualifiedObjectsXml recognises them by that prefix, so keep the two in step.
std::string GetObjectXml(const std::string& kindName, const std::string& schema, const std::string& name,
                         IMVDBDatabaseInfo2* info)
{
    MV_PROFILE_SCOPE("GetObjectXml");
    const int kind = MVDBIdentifierStringToType(kindName.c_str());
    if (info == nullptr)
        return "<Error>GetDbInfoSource</Error>";
    const std::string storedSchema = StoredForm(schema, info);
    const std::string storedName = StoredForm(name, info);
    std::unique_ptr<IRuleObjectSource> source = SourceOf(info);
    if (!source)
        return "<Error>QueryInterface</Error>";
    std::string result;
    source->GetObjectsXmlByKind(kind, result, 1, storedSchema, storedName);
    // The numeric answer is ignored: success means that the text contains an opening tag starting
    // with the kind's name. An empty list is therefore an error too.
    if (result.find("<" + kindName) == std::string::npos)
    {
        result = "<Error>GetBody</Error>";
        LogPrint(result.c_str());
    }
    return result;
}

// Errors are plain text starting with "Error" here, unlike the <Error> element of GetObjectXml,
// because the normal result is plain text as well.
std::string GetObjectBodyXml(const std::string& kindName, const std::string& schema, const std::string& name,
                             IMVDBDatabaseInfo2* info)
{
    MV_PROFILE_SCOPE("GetObjectBodyXml");
    const int kind = MVDBIdentifierStringToType(kindName.c_str());
    if (info == nullptr)
        return "Error GetDbInfoSource";
    const std::string storedSchema = StoredForm(schema, info);
    const std::string storedName = StoredForm(name, info);
    std::unique_ptr<IRuleObjectSource> source = SourceOf(info);
    if (!source)
        return "Error QueryInterface";
    std::string result;
    const int answer = source->GetObjectsXmlByKind(kind, result, 0, storedSchema, storedName);
    // For these two kinds the text is looked for in an attribute, which is rewritten into <Body>
    // form so that the extraction below serves every kind.
    const char* clause = kind == 10 ? "rule_clause=\"" : kind == 11 ? "default_clause=\"" : nullptr;
    if (clause != nullptr)
    {
        const size_t at = result.find(clause);
        if (at != std::string::npos)
        {
            std::string body = "<Body>" + result.substr(at + std::strlen(clause));
            // Every later quote becomes a closing tag, but only the first one counts. From
            // rule_clause="@x &gt; 0" name="r" comes <Body>@x &gt; 0</Body> name=..., and the
            // search below stops at the first </Body>.
            for (size_t q = body.find('"'); q != std::string::npos; q = body.find('"', q))
                body.replace(q, 1, "</Body>");
            result = body;
        }
    }
    // Each search runs only if the one before succeeded, so a negative answer or a missing tag
    // falls through to the one error branch. The opening tag is matched without its bracket to
    // allow attributes: <Body a="1"> SELECT 1 </Body> gives "SELECT 1".
    const size_t end = answer >= 0 ? result.find("</Body>") : std::string::npos;
    const size_t open = end != std::string::npos ? result.find("<Body") : std::string::npos;
    const size_t start = open != std::string::npos && open < end ? result.find('>', open) : std::string::npos;
    if (start == std::string::npos || start >= end)
    {
        const std::string error = "Error GetBody schema='" + storedSchema + "' object='" + storedName + "'";
        LogPrint(error.c_str());
        return error;
    }
    std::string body = result.substr(start + 1, end - start - 1);
    // Trimming comes before unescaping, so it removes only blanks written literally, not those
    // written as entities. A body of blanks alone gives an empty string, not an error.
    const size_t first = body.find_first_not_of(" \t\r\n");
    body = first == std::string::npos ? std::string()
                                      : body.substr(first, body.find_last_not_of(" \t\r\n") - first + 1);
    return UnescapeXmlText(body);
}

std::string BuildQualifiedObjectsXml(const std::string& kindName, const std::string& name,
                                     IMVDBDatabaseInfo2* info)
{
    MV_PROFILE_SCOPE("BuildQualifiedObjectsXml");
    const std::string list = GetObjectXml(kindName, "%", name, info);
    if (list.compare(0, 7, "<Error>") == 0)
        return list;
    // May be null. The objects are then still listed, just without parameter rows.
    std::unique_ptr<IRuleObjectSource> source = SourceOf(info);
    std::string result = "<Objects>";
    // Objects of several schemas come as sibling elements: one root holds them all.
    const std::string document = "<List>" + list + "</List>";
    // A list that does not parse gives a null document, and the result is an empty
    // <Objects></Objects>.
    xmlDoc* doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    std::vector<xmlNode*> objects;
    if (doc != nullptr && xmlDocGetRootElement(doc) != nullptr)
    {
        xmlNode* root = xmlDocGetRootElement(doc);
        if (xmlHasProp(root, reinterpret_cast<const xmlChar*>("name")) != nullptr)
            objects.push_back(root);
        else
            CollectObjects(root, objects);
    }
    for (xmlNode* object : objects)
    {
        const std::string element = reinterpret_cast<const char*>(object->name);
        // The parser has already decoded the attribute values, so they are escaped again when
        // written out below.
        const std::string schema = Attribute(object, "schema");
        const std::string objectName = Attribute(object, "name");
        result += "<Object type=\"" + MVXslt::EscapeXmlText(element) + "\" database=\"\" schema=\"" +
                  MVXslt::EscapeXmlText(schema) + "\" name=\"" + MVXslt::EscapeXmlText(objectName) + "\">";
        if ((element == "Function" || element == "StoredProcedure") && source)
        {
            const std::string query = source->GetRoutineParamsQuery(schema, objectName);
            std::string rows;
            // The rows go in unescaped, so they have to be XML already. A failed query leaves the
            // object element empty and the loop goes on.
            if (!query.empty() && info->ExecuteDatabaseQueryCached(query.c_str(), rows, true) >= 0)
                result += rows;
        }
        result += "</Object>";
    }
    // The collected nodes belong to the document, so it can be freed only after the loop.
    if (doc != nullptr)
        xmlFreeDoc(doc);
    return result + "</Objects>";
}
