// The schemas a run between PostgreSQL and MySQL moves (/OSN and the name rules), in the scripts of
// its objects and tables.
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
    const int source = m_sourceVersion.primary.DbmsType;
    const int target = get_TargetDbms().primary.DbmsType;
    if (!MovesSchemas(source, target))
        return;
    for (IMVDBPtr<IMVDBListT<IMVDBObjectInfo>>& list : m_objectLists)
    {
        if (!list)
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
        }
        list->Reset();
    }
}

std::string Migrava::MoveSchemaNames(const std::string& text)
{
    if (m_runSchemas.empty() ||
        !BothPostgreSql(m_sourceVersion.primary.DbmsType, get_TargetDbms().primary.DbmsType))
        return text;
    return RenameSchemasInPgText(text, [this](const std::string& schema) { return TargetSchema(schema); });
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
