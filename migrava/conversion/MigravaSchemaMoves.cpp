// The schemas a PostgreSQL-to-PostgreSQL run moves (/OSN and the name rules), in the texts of its
// objects and tables.
#include "DbmsCatalog.h"
#include "IdentifierRules.h"
#include "Migrava.h"
#include "NormalizeName.h"
#include "ObjectTexts.h"
#include "SchemaRenames.h"

namespace
{

const char kNotAsked[] = "\n";

bool BothMySql(int source, int target)
{
    return source == MVDB_DB_MySQL && target == MVDB_DB_MySQL;
}

} // namespace

void Migrava::NoteRunSchemas()
{
    m_runSchemas.clear();
    const int source = m_sourceVersion.primary.DbmsType;
    const int target = get_TargetDbms().primary.DbmsType;
    if (!(IsPostgresFamilyDbms(source) && IsPostgresFamilyDbms(target)) && !BothMySql(source, target))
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
            if (!schema.empty() || BothMySql(source, target))
                m_runSchemas.emplace(schema, kNotAsked);
        }
        list->Reset();
    }
}

std::string Migrava::MoveSchemaNames(const std::string& text)
{
    if (m_runSchemas.empty() || !IsPostgresFamilyDbms(m_sourceVersion.primary.DbmsType))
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
    // MySQL: the objects are made in the output database, and the names they use without one
    // reach it.
    if (BothMySql(m_sourceVersion.primary.DbmsType, get_TargetDbms().primary.DbmsType))
    {
        const std::string database =
            m_runSchemas.empty() ? std::string() : TargetSchema(m_runSchemas.begin()->first);
        return database.empty() ? std::string() : "USE " + database + ";\n";
    }
    if (m_runSchemas.count("public") == 0)
        return std::string();
    const std::string moved = MoveSchemaNames("public.x");
    if (moved == "public.x")
        return std::string();
    return "SET search_path TO " + moved.substr(0, moved.size() - 2) + ", public;\n";
}
