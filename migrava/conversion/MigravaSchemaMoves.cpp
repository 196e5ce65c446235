// The schemas a run between PostgreSQL and MySQL moves (/OSN and the name rules), in the scripts of
// its objects and tables.
#include <utility>

#include "DbmsCatalog.h"
#include "IdentifierRules.h"
#include "Migrava.h"
#include "NormalizeName.h"
#include "ObjectTexts.h"
#include "SchemaRenames.h"

namespace
{

const char kNotAsked[] = "\n";

bool BothPostgreSql(int source, int target)
{
    return IsPostgresFamilyDbms(source) && IsPostgresFamilyDbms(target);
}

// Runs whose scripts name the schema (database) objects go to: PostgreSQL and MySQL, either way.
bool MovesSchemas(int source, int target)
{
    const auto known = [](int dbms) { return dbms == MVDB_DB_MySQL || IsPostgresFamilyDbms(dbms); };
    return known(source) && known(target);
}

} // namespace

void Migrava::NoteRunSchemas()
{
    m_runSchemas.clear();
    m_runObjects.clear();
    const int source = m_sourceVersion.primary.DbmsType;
    const int target = get_TargetDbms().primary.DbmsType;
    if (!MovesSchemas(source, target))
        return;
    for (int kind = 0; kind < kObjectKindCount; ++kind)
    {
        IMVDBListT<IMVDBObjectInfo>* list = m_objectLists[kind].Get();
        if (list == nullptr)
            continue;
        list->Reset();
        for (;;)
        {
            IMVDBPtr<IMVDBObjectInfo> object;
            const int fetched = list->get_Next(object.GetAddressOf());
            if (fetched < 0 || fetched == 100)
                break;
            // MySQL reads one database, which its objects may not name.
            const std::string schema = object ? GetObjectSchemaText(object.Get()) : std::string();
            if (!schema.empty() || source == MVDB_DB_MySQL)
                m_runSchemas.emplace(schema, kNotAsked);
            // Objects code names: tables, views, sequences, routines and types.
            if (!schema.empty() &&
                (kind == 0 || kind == 2 || kind == 5 || kind == 6 || kind == 7 || kind == 12))
                m_runObjects.emplace(std::make_pair(schema, GetObjectNameText(object.Get())),
                                     std::make_pair(kind, std::string(kNotAsked)));
        }
        list->Reset();
    }
}

std::string Migrava::MoveSchemaNames(const std::string& text)
{
    if (m_runSchemas.empty() ||
        !BothPostgreSql(m_sourceVersion.primary.DbmsType, get_TargetDbms().primary.DbmsType))
        return text;
    SchemaMoves moves;
    moves.schema = [this](const std::string& schema) { return TargetSchema(schema); };
    moves.object = [this](const std::string& schema, const std::string& name)
    {
        const auto found = m_runObjects.find(std::make_pair(schema, name));
        if (found == m_runObjects.end() || !m_converter)
            return std::string();
        std::string& target = found->second.second;
        if (target == kNotAsked)
        {
            // Named as its DDL names it; only a name the rules changed (made unique) is kept.
            target = TranslateScript(CNormalizeName::BuildXMLQualifiedIdentifier(
                schema, 33, name, found->second.first, std::string(), 0));
            std::string movedSchema, movedName;
            SplitQualifiedName(target, movedSchema, movedName, m_sourceVersion);
            if (UnquoteIdentifier(movedName) == name)
                target.clear();
        }
        return target;
    };
    return RenameSchemasInPgText(text, moves);
}

std::string Migrava::TargetSchema(const std::string& schema)
{
    const auto found = m_runSchemas.find(schema);
    if (found == m_runSchemas.end())
        return std::string();
    // Without the converter the name rules cannot be asked yet.
    if (found->second == kNotAsked && !m_converter)
        return std::string();
    if (found->second == kNotAsked)
    {
        // The schema part of a name in it, as the table DDL's name rules give it.
        const std::string name = TranslateScript(
            CNormalizeName::BuildXMLQualifiedIdentifier(schema, 33, "x", 0, std::string(), 0));
        std::string moved, object;
        SplitQualifiedName(name, moved, object, m_sourceVersion);
        found->second = UnquoteIdentifier(moved) == schema ? std::string() : moved;
    }
    return found->second;
}

std::string Migrava::MovedSearchPath()
{
    if (m_runSchemas.empty())
        return std::string();
    const int source = m_sourceVersion.primary.DbmsType;
    const int target = get_TargetDbms().primary.DbmsType;
    // A MySQL target: the objects are made in the output database, and the names they use without
    // one reach it. From MySQL to PostgreSQL, likewise in the output schema. The run's schemas all
    // go to the one /OSN names.
    if (!BothPostgreSql(source, target))
    {
        const std::string moved = TargetSchema(m_runSchemas.begin()->first);
        if (moved.empty())
            return std::string();
        return target == MVDB_DB_MySQL ? "USE " + moved + ";\n"
                                       : "SET search_path TO " + moved + ", public;\n";
    }
    // Names the source wrote without a schema are those of public.
    if (m_runSchemas.count("public") == 0)
        return std::string();
    const std::string moved = TargetSchema("public");
    return moved.empty() ? std::string() : "SET search_path TO " + moved + ", public;\n";
}

std::string Migrava::RoutineSearchPath(IMVDBObjectInfo* object, int kind)
{
    if (object == nullptr || (kind != 6 && kind != 7) ||
        !BothPostgreSql(m_sourceVersion.primary.DbmsType, get_TargetDbms().primary.DbmsType))
        return std::string();
    const std::string schema = GetObjectSchemaText(object);
    if (schema.empty())
        return std::string();
    std::string path = TargetSchema(schema);
    if (path.empty() && schema == "public")
        return std::string();
    if (path.empty())
    {
        path = "\"";
        for (const char c : schema)
            path += c == '"' ? std::string("\"\"") : std::string(1, c);
        path += "\"";
    }
    // Names the source wrote without a schema that its search path found in public follow.
    const std::string movedPublic = schema == "public" ? std::string() : TargetSchema("public");
    if (!movedPublic.empty() && m_runSchemas.count("public") != 0)
        path += ", " + movedPublic;
    return "SET search_path TO " + path + ", public;\n";
}
