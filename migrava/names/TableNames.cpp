// The names of a table during a run.
#include "TableNames.h"

#include <cstring>

#include "IMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "IMigrava.h"
#include "IdentifierRules.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "NormalizeName.h"
#include "ObjectTexts.h"

namespace
{

// Works out how a table is named in the source database, in the target database, in its output
// file and in the XML of a column. GetSourceTableName and GetTargetTableName first look for a
// parent object, whose name then replaces the table's own, and otherwise end in GetSQLTableName.
// There the normaliser comes from the session while the identifier rules can come from another
// database, which is how one session prepares names for both sides. GetOutputFileBaseName takes a
// finished name and makes it fit for a file.
constexpr int kKindTable = 0;
constexpr int kKindColumn = 17;
constexpr int kKindSchema = 33;
constexpr int kTargetAnts = 13;
constexpr int kTargetPervasive = 5;

IMVDBPtr<IMVDBObjectInfo> ParentOf(IMVDBObjectInfo* object)
{
    IMVDBPtr<IMVDBObjectInfo> parent;
    IMVDBUnknown* unknown = nullptr;
    // The option is checked before it is read, and the pointer read is tested too; when a test
    // fails the empty pointer goes back, which the callers take as no parent. The object itself
    // must not be null.
    if (object->HasOption("Parent") &&
        ::GetParam<IMVDBObjectInfo, IMVDBUnknown*>(object, "Parent", &unknown) && unknown != nullptr)
        unknown->QueryInterface(IMVDBObjectInfo::GetIDI(), parent.GetVoidAddressOf());
    return parent;
}

// A character that must not reach a file name or a generated script unchanged.
bool UnsafeFileNameChar(unsigned char c)
{
    // The control-character test comes first and also catches zero, which strchr would match at
    // the end of the list. The blank is not listed, because its treatment depends on the target.
    return c < 0x20 || c == 0x7f || std::strchr("/\\:*?\"<>|$`'!&;()[]{}~#%^=", c) != nullptr;
}

} // namespace

std::string GetSQLTableName(IMVDBDatabaseInfo2* session, const std::string& schema, const std::string& name,
                            bool omitSchema, IMVDBDatabaseInfo2* database)
{
    MV_PROFILE_SCOPE("Migrava::GetSQLTableName");
    CNormalizeName* normalizer = session != nullptr ? session->get_NormalizeName() : nullptr;
    IMVDBPtr<IMVDBIdentifierInfo> info;
    // Taken from database, not from session: GetTargetTableName passes the target here, so the
    // session's normaliser works with the target's identifier rules.
    if (database != nullptr)
        database->QueryInterface(IMVDBIdentifierInfo::GetIDI(), info.GetVoidAddressOf());
    auto prepare = [&](const std::string& text, int kind)
    {
        return normalizer != nullptr
                   ? normalizer->PrepareSingleObjectName(text, kind, info.Get(), NORMALIZE_CHECK_CASE)
                   : text;
    };
    const std::string schemaForm = schema.empty() ? std::string() : prepare(schema, kKindSchema);
    const std::string nameForm = prepare(name, kKindTable);
    if (omitSchema || schemaForm.empty())
        return nameForm;
    return schemaForm + "." + nameForm;
}

std::string GetSourceTableName(IMVDBDatabaseInfo2* session, IMigravaCallback* callback,
                               IMVDBObjectInfo* table, bool omitSchema, bool withSchema)
{
    MV_PROFILE_SCOPE("Migrava::GetOutTableName");
    if (table == nullptr)
        return std::string();
    if (IMVDBPtr<IMVDBObjectInfo> parent = ParentOf(table))
    {
        // With a callback, it names the parent. Without one the function calls itself and climbs
        // until an object has no parent, asking for the schema there whatever withSchema said for
        // the child.
        if (callback != nullptr)
            return callback->GetOutTableName(parent.Get(), omitSchema ? 1 : 0, true);
        return GetSourceTableName(session, nullptr, parent.Get(), omitSchema, true);
    }
    // An empty schema makes GetSQLTableName return the bare name, so withSchema set to false has
    // the same effect on the text as omitSchema.
    const std::string schema = withSchema ? GetObjectSchemaText(table) : std::string();
    return GetSQLTableName(session, schema, GetObjectNameText(table), omitSchema, session);
}

std::string GetFoldedTargetName(IMVDBDatabaseInfo2* session, const std::string& name,
                                IMVDBDatabaseInfo2* target)
{
    CNormalizeName* normalizer = session != nullptr ? session->get_NormalizeName() : nullptr;
    if (normalizer == nullptr)
        return name;
    IMVDBPtr<IMVDBIdentifierInfo> info;
    if (target != nullptr)
        target->QueryInterface(IMVDBIdentifierInfo::GetIDI(), info.GetVoidAddressOf());
    // Passes 0 where GetSQLTableName passes NORMALIZE_CHECK_CASE, and adds no schema, so the
    // result can differ from the name used in SQL.
    return normalizer->PrepareSingleObjectName(name, kKindTable, info.Get(), 0);
}

std::string GetTargetTableName(IMVDBDatabaseInfo2* session, IMVDBDatabaseInfo2* target,
                               IMigravaCallback* callback, IMVDBObjectInfo* table, bool omitSchema)
{
    MV_PROFILE_SCOPE("Migrava::GetTargetTableName");
    if (table == nullptr)
        return std::string();
    if (IMVDBPtr<IMVDBObjectInfo> parent = ParentOf(table))
    {
        if (callback != nullptr)
            return callback->GetOutTableName(parent.Get(), omitSchema ? 1 : 0, true);
        return GetSourceTableName(session, nullptr, parent.Get(), omitSchema, true);
    }
    // Reached only by a table without a parent; this is the path that uses the target's identifier
    // rules.
    return GetSQLTableName(session, GetObjectSchemaText(table), GetObjectNameText(table), omitSchema, target);
}

std::string GetOutputFileBaseName(const std::string& targetName, int targetId,
                                  const std::function<std::string(const std::string&)>& normalizeFileName)
{
    // The ANTS target keeps the dots between the parts: they cross the file-name rules as a word.
    static const std::string kAntsDelimiter = "_ants_shema_delimiter_";
    const std::string separator = targetId == kTargetAnts ? kAntsDelimiter : "_";
    std::string text;
    // For target 13 "dbo.t" becomes "dbo_ants_shema_delimiter_t", for others "dbo_t". The word
    // holds only lower-case letters and underscores, so rules like those of FileName leave it
    // whole and the dot can be restored afterwards.
    for (const char c : targetName)
        text += c == '.' ? separator : std::string(1, c);
    if (normalizeFileName)
        text = normalizeFileName(text);
    // The search resumes at the dot just put in, so each round moves on through a shorter text
    // until no delimiter is left.
    if (targetId == kTargetAnts)
        for (size_t at = text.find(kAntsDelimiter); at != std::string::npos;
             at = text.find(kAntsDelimiter, at))
            text.replace(at, kAntsDelimiter.size(), ".");
    text = LowerCaseText(text);
    for (char& c : text)
    {
        // Each such byte becomes one underscore, so the length stays the same. Blanks survive for
        // target 5 only.
        if (UnsafeFileNameChar(static_cast<unsigned char>(c)))
            c = '_';
        else if (c == ' ' && targetId != kTargetPervasive)
            c = '_';
    }
    // Never a name of dots alone that climbs out of the folder, nor a hidden one.
    if (text.empty() || text.find_first_not_of('.') == std::string::npos)
        text = "_" + text.substr(text.empty() ? 0 : 1);
    if (targetId == kTargetAnts)
    {
        // A pair of dots becomes "._", so "a...b" turns into "a._.b". The search goes on from the
        // same place and ends once no pair is left.
        for (size_t at = text.find(".."); at != std::string::npos; at = text.find("..", at))
            text.replace(at, 2, "._");
        if (text[0] == '.')
            text[0] = '_';
    }
    return text;
}

std::string GetTranslatedColName(IMVDBDatabaseInfo2* session, const std::string& column,
                                 const std::string& qualifiedTable, const DB_VERSION_INFO& source)
{
    MV_PROFILE_SCOPE("Migrava::GetTranslatedColName");
    std::string schema, table;
    SplitQualifiedName(qualifiedTable, schema, table, source);
    CNormalizeName* normalizer = session != nullptr ? session->get_NormalizeName() : nullptr;
    IMVDBPtr<IMVDBIdentifierInfo> info;
    if (session != nullptr)
        session->QueryInterface(IMVDBIdentifierInfo::GetIDI(), info.GetVoidAddressOf());
    auto prepare = [&](const std::string& text, int kind) {
        return normalizer != nullptr ? normalizer->PrepareSingleObjectNameSource(text, kind, info.Get())
                                     : text;
    };
    // The schema from the split is not used further. Only the table part is prepared, with the
    // session's own identifier rules; the column goes in as given.
    const std::string tablePart = prepare(table, kKindTable);
    // The column as the table's DDL names it: a delimited form would be another source name that
    // the target's names make unique ("id2").
    return "<qualified_sql_identifier>" + CNormalizeName::BuildXMLIdentifier(column, kKindColumn, tablePart) +
           "</qualified_sql_identifier>";
}
