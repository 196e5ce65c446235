// The rules' table and column look-ups: the parsed-object caches (memory and files), the tables'
// DatabaseInfo XML through the builder, synonyms, and dependencies between views.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <mutex>

#include "CMigravaDatabaseInfo.h"
#include "RuleFiles.h"
#include "CRegex.h"
#include "DatabaseInfoVariables.h"
#include "DbmsCatalog.h"
#include "IMVDBDatabaseSession.h"
#include "MVDBOptionAccess.h"
#include "MVXslt.h"
#include "MVXsltResources.h"
#include "ScriptParts.h"
#include "TypeMapping.h"
#include "XMLDatabaseInfoBuilder.h"

namespace
{

constexpr int kTableBySynonymQuery = 3;
constexpr int kViewKind = 2;
constexpr int kUserAccountKind = 4;
// Start value and failure mark in one: LookUpTableColumns begins with this text and compares with
// it at the end, so a look-up that writes nothing ends as not found.
constexpr const char* kErrorText = "<Error/>";

using disp::Variant;
using Arguments = std::vector<Variant>;

// A request text in a key: "\" and "|" escaped, so the separator cannot come from a text.
std::string KeyPart(const std::string& text)
{
    std::string part;
    for (const char c : text)
    {
        // Without the escape the texts a|b and c would run together like a and b|c. The backslash
        // is escaped as well, or a text ending in one would swallow the separator after it.
        if (c == '\\' || c == '|')
            part += '\\';
        part += c;
    }
    return part;
}

std::string TextOf(IMVDBObjectInfo* object, int (IMVDBObjectInfo::*get)(char*, unsigned, unsigned*))
{
    // Read in two calls: the first, without a buffer, asks for the length, the second fills a
    // buffer with one character more for the terminator. length starts at 0, so a getter that sets
    // nothing gives an empty text.
    unsigned length = 0;
    (object->*get)(nullptr, 0, &length);
    std::string text(length + 1, '\0');
    (object->*get)(&text[0], length + 1, &length);
    text.resize(std::min<size_t>(length, text.size()));
    return text;
}

// The result points into the version record held by info, so it must not outlive that record; null
// stands for no info or no version.
const DbmsDescriptor* Primary(IMVDBDatabaseInfo2* info)
{
    if (info == nullptr)
        return nullptr;
    const DB_VERSION_INFO* version = info->GetDbmsVersionPtr();
    return version != nullptr ? &version->primary : nullptr;
}

} // namespace

// One key form serves the memory cache and the file index. An empty catalog, schema dbo and table
// t1 give |dbo|0|t1. Letter case is kept, so T1 and t1 are separate entries.
std::string CMigravaDatabaseInfo::MakeObjectCacheKey(const std::string& t1, const std::string& t2,
                                                     const std::string& t3)
{
    return KeyPart(t1) + "|" + KeyPart(t2) + "|0|" + KeyPart(t3);
}

disp::Variant CMigravaDatabaseInfo::NodeSetOfText(const std::string& text) const
{
    std::shared_ptr<xmlDoc> document = xml::CreateXMLDocument(text);
    return Variant::FromDocument(document ? document : m_errorReply);
}

// Answers 0 for a hit and 100 for a miss, where out stays untouched. An error reply put in by an
// earlier look-up is a hit too, so a table once not found is not searched again until the cache is
// cleared.
int CMigravaDatabaseInfo::FindObjectsInCache(const std::string& t1, const std::string& t2,
                                             const std::string& t3, disp::Variant& out)
{
    const std::string key = MakeObjectCacheKey(t1, t2, t3);
    LogTraceF("\n\tXml map size: %llu simbols, %d elements", m_parsedSymbolTotal,
              static_cast<int>(m_objectCache.size()));
    const auto found = m_objectCache.find(key);
    if (found == m_objectCache.end())
    {
        LogTraceF("(MISS(%s))\n", key.c_str());
        return 100;
    }
    out = found->second;
    LogTraceF("(HIT(%s))\n", key.c_str());
    return 0;
}

// The size counted is that of m_lastParsedText, not of nodes, so this must follow directly on the
// LookUpTableColumns call that made the nodes; another look-up in between would replace that text.
int CMigravaDatabaseInfo::AddObjectsToCache(const std::string& t1, const std::string& t2,
                                            const std::string& t3, const disp::Variant& nodes)
{
    const std::string key = MakeObjectCacheKey(t1, t2, t3);
    m_parsedSymbolTotal += m_lastParsedText.size();
    m_objectCache[key] = nodes;
    LogTraceF("\n\tAdded to cache xml %d simbols (key:%s)\n", static_cast<int>(m_lastParsedText.size()),
              key.c_str());
    return 0;
}

// Only the index is asked, not the disk; an empty text means that no file was saved under the key.
std::string CMigravaDatabaseInfo::FindObjectsFile(const std::string& t1, const std::string& t2,
                                                  const std::string& t3)
{
    const auto found = m_objectFileCache.find(MakeObjectCacheKey(t1, t2, t3));
    return found != m_objectFileCache.end() ? found->second : std::string();
}

namespace
{

// Sets a reserved global text variable (group and name the same word) to a path.
void SetReservedGlobal(const char* word, const std::string& path)
{
    VariableMaps& maps = Variables();
    std::lock_guard<std::mutex> lock(maps.lock);
    const std::string key = MakeVariableKey(word, word);
    const auto old = maps.global.find(key);
    if (old != maps.global.end())
        maps.global.erase(old);
    maps.global[key] = path;
    maps.globalValueTotal += path.size();
}

} // namespace

// A hit does not load the document: out receives the fixed m_useExternalXmlReply and the path goes
// to the global variable SavedXmlPath. There is one such variable, so the next hit or saved
// look-up overwrites the path. Return codes are those of FindObjectsInCache.
int CMigravaDatabaseInfo::FindObjectsInFileCache(const std::string& t1, const std::string& t2,
                                                 const std::string& t3, disp::Variant& out)
{
    const std::string path = FindObjectsFile(t1, t2, t3);
    if (path.empty())
    {
        LogTrace("(MISS(file not found))\n");
        return 100;
    }
    out = Variant::FromDocument(m_useExternalXmlReply);
    SetReservedGlobal("SavedXmlPath", path);
    LogTraceF("(HIT(%s))\n", path.c_str());
    return 0;
}

// MakeTempFileName has already created an empty file when the write starts, so a failed write must
// delete it again. The index entry comes last, after a complete write, so that a later hit does
// not lead to an unfinished file.
int CMigravaDatabaseInfo::AddObjectsToFile(const std::string& t1, const std::string& t2,
                                           const std::string& t3, const std::string& text)
{
    const std::string folder = GetParsedObjectsFolder("ParsedObjects");
    const std::string path = MakeTempFileName(folder, ".xml");
    if (path.empty() || !WriteWholeFile(path, text))
    {
        LogTraceF("\n\tFile xml NOT WRITTEN in [%s]: %s\n", folder.c_str(), std::strerror(errno));
        if (!path.empty())
            ::unlink(path.c_str());
        return -1;
    }
    m_objectFileCache[MakeObjectCacheKey(t1, t2, t3)] = path;
    LogTraceF("\n\tSaved to file xml %d symbols (key:%s)\n", static_cast<int>(text.size()), path.c_str());
    return 0;
}

std::string CMigravaDatabaseInfo::GetParsedObjectsFolder(const std::string& name) const
{
    // The base folder is the source's DIR parameter, else m_outputFolder, else the current folder.
    // With DIR .\Export and the name ParsedObjects the result is ./Export/ParsedObjects.
    std::string base;
    if (IMVDBDatabaseInfo2* source = m_dbHelper.GetDbInfoSource())
        GetParam<IMVDBDatabaseInfo2, std::string>(source, "DIR", &base);
    // A folder written with backslashes (".\\Export") names the same folder here.
    for (char& c : base)
        if (c == '\\')
            c = '/';
    if (base.empty())
        base = m_outputFolder.empty() ? std::string(".") : m_outputFolder;
    const std::string folder = base + "/" + name;
    std::error_code error;
    // The overload with an error code does not throw when the folder cannot be made. The failure
    // shows later instead: mkstemps fails, the path comes back empty and AddObjectsToFile answers
    // -1.
    std::filesystem::create_directories(folder, error);
    return folder;
}

std::string CMigravaDatabaseInfo::MakeTempFileName(const std::string& folder, const std::string& ending)
{
    // mkstemps overwrites the six X in place and creates the file in the same step, so two callers
    // cannot be given one name. It needs the length of the ending, 4 for .xml, to find the X in
    // front of it.
    std::string path = folder + "/TMPXXXXXX" + ending;
    const int fd = mkstemps(path.data(), static_cast<int>(ending.size()));
    if (fd < 0)
        return std::string();
    ::close(fd);
    return path;
}

disp::Variant CMigravaDatabaseInfo::LookUpTableColumns(int form, const std::string& catalog,
                                                       const std::string& schema, const std::string& table,
                                                       bool useOnlyCache)
{
    // form indexes this list and must be 0, 1 or 2. Form 0 looks up by schema and table, form 1
    // adds the catalog and the search through user groups, form 2 adds the catalog and can save
    // the answer to a file.
    static const char* const kNames[] = {"_GetTableColumns", "_GetTableColumnsEx", "_GetTableColumnsEx2"};
    MV_PROFILE_SCOPE((std::string("CMigravaDatabaseInfo::") + kNames[form]).c_str());
    if (form == 0)
        LogTraceF("\nTranslator> Get Table Columns [%s].[%s] (UseOnlyCache: %d) -", schema.c_str(),
                  table.c_str(), useOnlyCache ? 1 : 0);
    else
        LogTraceF("\nTranslator> Get Table Columns Extended [%s].[%s].[%s] (UseOnlyCache: %d) -",
                  catalog.c_str(), schema.c_str(), table.c_str(), useOnlyCache ? 1 : 0);
    std::string text = kErrorText;
    // Set before the early exits, so that AddObjectsToCache counts this call's text and not that
    // of the look-up before.
    m_lastParsedText = text;
    IMVDBDatabaseInfo2* source = m_dbHelper.GetDbInfoSource();
    // A source or target without a descriptor is no product of the special cases.
    static const DbmsDescriptor kUnknown = DB_VERSION_INFO().primary;
    const DbmsDescriptor* s = Primary(source) != nullptr ? Primary(source) : &kUnknown;
    const DbmsDescriptor* t = Primary(m_dbHelper.GetDbInfoTarget());
    const bool temporary =
        (s->DbmsType == MVDB_DB_MSSQL || (s->DbmsType == MVDB_DB_SYBASE && s->SubType == 1)) &&
        !table.empty() && table[0] == '#' && useOnlyCache;
    // A script file's own tables where no database stands behind the source.
    if (!m_scriptFacts.Empty() && !table.empty())
    {
        // The script's facts come before the other tests, so a # table found in them is still
        // answered. The return also skips the file step of form 2, so these answers do not enter
        // the file index.
        const std::string facts = m_scriptFacts.Find(schema, table);
        if (!facts.empty())
        {
            m_lastParsedText = facts;
            LogTraceF(" OK Translator> the script's table, %d symbols nodeset",
                      static_cast<int>(facts.size()));
            return NodeSetOfText(facts);
        }
    }
    if (source == nullptr || temporary || (schema.empty() && table.empty()))
    {
        LogTrace(" NOT FOUND Translator> Get Table Columns");
        return Variant::FromDocument(m_errorReply);
    }

    IMVDBPtr<IMVDBDatabaseSession> session;
    source->QueryInterface(IMVDBDatabaseSession::GetIDI(), session.GetVoidAddressOf());
    auto write = [&](IMVDBTableInfo* found)
    {
        CXMLDatabaseInfoBuilder builder(session.Get());
        builder.GetTable(found, text, false);
    };
    IMVDBPtr<IMVDBTableInfo> found;
    try
    {
        if (form == 0)
            found = m_dbHelper.GetTable(schema, table, useOnlyCache);
        else
        {
            const bool normalised =
                s->DbmsType == MVDB_DB_ORA && t != nullptr && t->DbmsType == MVDB_DB_HIRDB;
            m_dbHelper.GetTable(found, catalog, schema, table, useOnlyCache, normalised);
            // SQL Anywhere: the tables of the user's groups.
            if (!found && form == 1 && s->DbmsType == MVDB_DB_SYBASE && s->SubType == 2)
            {
                // The schema is taken as a user account name, and the groups listed for that
                // account are tried as schemas, in list order, until one has the table.
                IMVDBPtr<IMVDBObjectInfo> user = m_dbHelper.GetCachedObject(kUserAccountKind, "", schema);
                std::string groups;
                if (user)
                    ::GetOption<std::string>(user.Get(), "USER_GROUP_LIST", &groups);
                size_t start = 0;
                while (!found && start <= groups.size() && !groups.empty())
                {
                    // For the list dba,,sales the starts are 0, 4 and 5: dba is tried, the empty
                    // entry is skipped, sales is tried, and the missing comma ends the loop.
                    // Blanks around a name are not cut off.
                    const size_t comma = groups.find(',', start);
                    const std::string group =
                        groups.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                    if (!group.empty())
                        m_dbHelper.GetTable(found, catalog, group, table, useOnlyCache, false);
                    if (comma == std::string::npos)
                        break;
                    start = comma + 1;
                }
            }
        }
        if (found)
        {
            write(found.Get());
            // A view reading another view depends on it.
            IMVDBPtr<IMVDBObjectInfo> converting =
                m_dbHelper.GetCachedObject(kViewKind, m_trSchema, m_trObject);
            if (converting)
            {
                // The found table's own names are used, because the search through the groups can
                // find it under another schema than the one asked for.
                const std::string foundSchema = TextOf(found.Get(), &IMVDBObjectInfo::get_Schema);
                const std::string foundName = TextOf(found.Get(), &IMVDBObjectInfo::get_Name);
                IMVDBPtr<IMVDBObjectInfo> view =
                    m_dbHelper.GetCachedObject(kViewKind, foundSchema, foundName);
                if (view)
                {
                    converting->AddDepend(view.Get(), 0);
                    LogTraceF("\nDepends from %s", foundName.c_str());
                }
            }
        }
        else if (session && (s->DbmsType == MVDB_DB_DB2 || s->DbmsType == MVDB_DB_SAP_HANA ||
                             s->DbmsType == MVDB_DB_HIRDB))
        {
            try
            {
                std::string normalisedSchema;
                std::string normalisedTable;
                m_dbHelper.GetNormalizeIdentifier(normalisedSchema,
                                                  schema.empty() ? std::string("%") : schema);
                m_dbHelper.GetNormalizeIdentifier(normalisedTable, table);
                std::string query;
                session->GetQuery(query, kTableBySynonymQuery, normalisedSchema.c_str(),
                                  normalisedTable.c_str(), true);
                std::string answer;
                if (!query.empty() && source->ExecuteDatabaseQueryCached(query.c_str(), answer, true) >= 0)
                {
                    // The answer is searched as text, not parsed. Given schema="S1" object="T1" in
                    // it, table T1 of schema S1 is looked up and written in the synonym's place.
                    // The leading blank keeps a longer attribute name ending in schema from
                    // matching.
                    CRegex schemaExpression(" schema=\"(.*?)\"");
                    CRegex objectExpression(" object=\"(.*?)\"");
                    if (schemaExpression.Match(answer) && objectExpression.Match(answer))
                    {
                        IMVDBPtr<IMVDBTableInfo> target = m_dbHelper.GetTable(
                            schemaExpression.GetGroup(1), objectExpression.GetGroup(1), useOnlyCache);
                        if (target)
                            write(target.Get());
                    }
                }
            }
            catch (...)
            {
                LogTrace(": Unknown error\n");
            }
        }
    }
    catch (...)
    {
        text = kErrorText;
    }
    m_lastParsedText = text;
    if (text == kErrorText)
    {
        LogTrace(" NOT FOUND Translator> Get Table Columns");
        return Variant::FromDocument(m_errorReply);
    }
    LogTraceF(" OK Translator> %s, %d symbols nodeset", kNames[form], static_cast<int>(text.size()));
    if (form == 2 && !m_optimizeByPerformance)
    {
        // text[0] is defined even for an empty text, where std::string gives the terminator, and
        // then no declaration is added. m_lastParsedText was taken before this and does not count
        // it.
        if (text[0] == '<')
            text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + text;
        if (AddObjectsToFile(catalog, schema, table, text) != 0)
            return Variant::FromDocument(m_errorReply);
        SetReservedGlobal("SavedXmlPath", FindObjectsFile(catalog, schema, table));
        return Variant::FromDocument(m_useExternalXmlReply);
    }
    return NodeSetOfText(text);
}

void CMigravaDatabaseInfo::SetScriptTree(const xmlDoc* tree)
{
    // Remembered before the clearing, because the cache must also be emptied when the new script
    // has no tables but the last one had.
    const bool had = !m_scriptFacts.Empty();
    m_scriptFacts.Clear();
    m_scriptRoutines.clear();
    IMVDBDatabaseInfo2* source = m_dbHelper.GetDbInfoSource();
    if (tree != nullptr && source != nullptr)
    {
        const DB_VERSION_INFO* version = source->GetDbmsVersionPtr();
        bool connected = false;
        GetParam<IMVDBDatabaseInfo2, bool>(source, "IsConnected", &connected);
        // Only a source without a connection: a database's own facts come from the database.
        if (version != nullptr && !connected)
        {
            m_scriptFacts.Build(tree, *version);
            m_scriptRoutines = ScriptParts::RoutineTexts(tree);
        }
        if (!m_scriptFacts.Empty())
            LogTrace("\nTranslator> the script's tables answer the table look-ups\n");
    }
    // Answers cached for the last script's tables are not this one's.
    if (had || !m_scriptFacts.Empty())
        m_objectCache.clear();
}

void CMigravaDatabaseInfo::AddTableLookupBodies(std::map<std::string, Body>& bodies)
{
    // Memory-cached look-ups: a table not found is kept as the error reply too.
    auto cached = [this](int form)
    {
        return [this, form](Arguments& a, Variant& out)
        {
            const std::string catalog = form == 0 ? std::string() : a[0].Text;
            const std::string& schema = a[form == 0 ? 0 : 1].Text;
            const std::string& table = a[form == 0 ? 1 : 2].Text;
            // In this mode a table not found is not remembered, since only a saved file makes an
            // index entry; the search runs again at the next request.
            if (form == 2 && !m_optimizeByPerformance)
            {
                if (FindObjectsInFileCache(catalog, schema, table, out) != 0)
                    out = LookUpTableColumns(2, catalog, schema, table, true);
                return disp::kOk;
            }
            if (FindObjectsInCache(catalog, schema, table, out) == 0)
                return disp::kOk;
            // Form 2 in performance mode runs as form 1, group search included, and shares its
            // entries. Form 0 uses an empty catalog, so GetTableColumns for dbo and t1 and
            // GetTableColumnsEx for an empty catalog, dbo and t1 also share the key |dbo|0|t1, and
            // the first answer serves both.
            out = LookUpTableColumns(form == 0 ? 0 : 1, catalog, schema, table, true);
            AddObjectsToCache(catalog, schema, table, out);
            return disp::kOk;
        };
    };
    bodies["GetTableColumns"] = cached(0);
    bodies["GetTableColumnsEx"] = cached(1);
    bodies["GetTableColumnsEx2"] = cached(2);
    bodies["GetTableColumnType"] = [this](Arguments& a, Variant& out)
    {
        // The column's type as a data_type fragment of the parse tree, as the helper writes it.
        out = Variant::FromText(m_dbHelper.GetTableColumnType(a[0].Text, a[1].Text, a[2].Text));
        return disp::kOk;
    };
    bodies["AddDepend"] = [this](Arguments& a, Variant& out)
    {
        IMVDBDatabaseInfo2* source = m_dbHelper.GetDbInfoSource();
        // out is set before the first return, so the reply is an empty text whether or not the
        // dependency is noted.
        out = Variant::FromText(std::string());
        if (source == nullptr)
            return disp::kOk;
        IMVDBObjectInfo* first = nullptr;
        IMVDBObjectInfo* second = nullptr;
        source->get_ObjectId(std::atoi(a[0].Text.c_str()), &first);
        source->get_ObjectId(std::atoi(a[1].Text.c_str()), &second);
        IMVDBPtr<IMVDBObjectInfo> object;
        IMVDBPtr<IMVDBObjectInfo> other;
        object.Attach(first);
        other.Attach(second);
        if (object && other)
            object->AddDepend(other.Get(), std::atoi(a[2].Text.c_str()));
        return disp::kOk;
    };
}
