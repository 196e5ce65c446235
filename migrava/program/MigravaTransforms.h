// The program's stylesheet resources: loading by id, the table of their stylesheet ids that
// resolves imports and includes, and the extension object bound to the driver's transforms.
#pragma once

#include <string>
#include <vector>

#include "IMVDBDatabaseSession.h"
#include "MVXslt.h"

namespace MigravaXslt
{

// The resource's text (a packed resource unpacked); 0, or -1 with the trace line.
int LoadResource(std::string& text, int resourceId);
// The id attribute of the resource's root "xslt:stylesheet" element (under 64 characters); 0 or -1.
int GetStylesheetId(std::string& id, int resourceId);
// Replaces every import, then every include, by the body of the stylesheet of that id (case
// ignored, the first row of the table winning); 0 or -1.
int InlineImports(std::string& text, int depth = 0);
// The resource id a reference to the stylesheet id resolves to; 0 when none.
int FindResourceByStylesheetId(const std::string& id);
// "urn:DatabaseInfo" over the session, with its "TargetDB" target for the type mappings.
std::vector<xml::XsltExtensionObject> SessionExtensions(IMVDBDatabaseSession* session);
// Gives "ParseObject" of the library that made the session the parser library of folder (empty:
// that library's folder); 0, or -1 when that library takes none.
int InstallSessionObjectParser(IMVDBDatabaseSession* session, const std::string& folder);
// Runs the session's dependency stylesheet: objectId -1 describes the tables with the project
// first; parserFolder as for InstallSessionObjectParser. The session's result.
int MakeDependency(IMVDBDatabaseSession* session, IMVDBListT<IMVDBObjectInfo>* tables,
                   const std::string& projectXml, int objectId, const std::string& parserFolder);
// Ties every view, procedure and function of the lists to the objects of the lists its source
// refers to (the session's dependency queries); the number of ties added.
int TieObjectDependencies(IMVDBListT<IMVDBObjectInfo>* const* lists, int count);
// The version of the session's "TargetDB" database info.
bool GetTargetDbVersion(IMVDBDatabaseSession* session, DB_VERSION_INFO& target);

} // namespace MigravaXslt
