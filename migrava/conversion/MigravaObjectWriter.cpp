// The driver's writer of converted objects.
#include <strings.h>

#include <cerrno>
#include <filesystem>
#include <ctime>

#include "DbmsCatalog.h"
#include "IMVDBObjectInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "Migrava.h"
#include "ObjectKinds.h"
#include "ObjectNames.h"
#include "ObjectWriter.h"
#include "ScriptFiles.h"

namespace
{

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not matched again: "\n" to "\r\n" ends after one pass. The searched text must not be empty,
// since an empty one matches at every position.
void ReplaceEvery(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Text made only of blanks comes back empty, which WriteObject uses to write no file for a rule or
// default without content.
std::string TrimBlanks(const std::string& text)
{
    static const char* blanks = " \t\r\n\v\f";
    const size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

// The result of GetParam is dropped here, so a caller cannot tell an absent parameter from an
// empty one. Where presence itself matters, WriteObject calls GetParam directly.
std::string TextParam(IMVDBObjectInfo* object, const char* name)
{
    std::string value;
    ::GetParam<IMVDBObjectInfo, std::string>(object, name, &value);
    return value;
}

} // namespace

// Takes the finished "TargetScript" of one object to its file. Kind 13 goes to WriteScriptObject,
// kinds 10 and 11 get their own naming and ending, and the rest pass through TerminateBody.
// Returns -1 for a null object and for a refused or failed write. An object that needs no file
// returns 0, like a written one.
int Migrava::WriteObject(IMVDBObjectInfo* object, const std::string& baseName, const std::string& schema,
                         const std::string& name, const std::string& extension)
{
    MV_PROFILE_SCOPE("Migrava::WriteObject");
    if (object == nullptr)
        return -1;
    std::string text = TextParam(object, "TargetScript");
    std::string fromPackage;
    // Only the presence of this parameter counts; its value is not used afterwards.
    if (::GetParam<IMVDBObjectInfo, std::string>(object, "CREATED_FROM_PACKAGE", &fromPackage))
    {
        std::string comment = "--Commented source\n" + TextParam(object, "COMMENTED_SOURCE");
        // Puts "--" after every line break, so a source "a\nb" becomes "--Commented
        // source\n--a\n--b". The heading carries its own dashes because no line break precedes it.
        ReplaceEvery(comment, "\n", "\n--");
        if (m_trace)
            text = comment + "\n\n" + text;
    }
    // Tested before the kind, so it holds for script objects too, and the object gets no file
    // path.
    if (TextParam(object, "NeedRemove") == "1")
        return 0;
    const int kind = MVDBIdentifierStringToType(TextParam(object, "XMLName").c_str());
    const DbmsDescriptor target = get_TargetDbms().primary;
    const int targetId = target.DbmsType;
    const std::string fullName = schema.empty() ? name : schema + "." + name;
    if (kind == 13)
        return WriteScriptObject(object, baseName, name, text);

    const bool rule = kind == 10 || kind == 11;
    std::string fileExtension, base = baseName;
    ObjectHeader header;
    header.targetName = m_targetDisplayName;
    header.versionLines = m_versionTimestamps;
    header.version = GetProgramBanner();
    // ctime_r needs room for at least 26 characters and ends its text with a line break, which
    // stays in the timestamp.
    char stamp[64] = {};
    ctime_r(&m_startTime, stamp);
    header.timestamp = stamp;
    header.commands =
        m_scriptFrame != nullptr ? m_scriptFrame->GetHeaderCommandsForSQLfiles() : std::string();
    TerminatorRun terminator;
    terminator.sourceId = m_sourceVersion.primary.DbmsType;
    terminator.targetId = targetId;
    terminator.targetMajorVersion = target.MajorVersion;
    terminator.delimiter = m_statementDelimiter;
    terminator.withoutDelimiter = TextParam(object, "WITHOUT_DELIMITER") == "1";
    std::string body;
    bool java = false;
    if (rule)
    {
        text = TrimBlanks(text);
        if (text.empty())
            return 0;
        fileExtension = targetId == 42 ? "java" : "sql";
        // For rules and defaults the baseName argument gives way to the hook's name, or to
        // GetObjectFileName when no hook is set.
        base = m_converterHooks.fileName ? m_converterHooks.fileName(object, kind)
                                         : GetObjectFileName(schema, name, kind, object);
        header.opener = targetId == 10 ? "/*" : "--";
        header.closer = targetId == 10 ? "*/" : "";
        header.definition = kind == 10 ? "Rule" : "Default";
        body = ValidateOutput(text);
        // For target 1 the text ends with a slash alone on its line, as SQL*Plus expects, in place
        // of the statement delimiter.
        body = targetId == 1 ? body + "\n/\n\n" : body + m_statementDelimiter + "\n\n";
        if (targetId == 1 && m_sqlplusExitCmd)
            body += "EXIT" + m_statementDelimiter + "\n\n";
    }
    else
    {
        const bool javaTarget = targetId == 42 || targetId == 81 || targetId == 71;
        // Three targets are Java for every kind, while 24 and 25 are Java only for kinds 6 to 9.
        // Kind 9 then keeps its base name, as the renaming below stops at 8.
        java = javaTarget || ((targetId == 24 || targetId == 25) && kind >= 6 && kind <= 9);
        if (java && kind >= 6 && kind <= 8)
            base = JavaClassName(m_sourceVersion.primary.DbmsType, targetId, kind, base);
        // An extension given by the caller wins, even for Java.
        fileExtension = extension.empty() ? (java ? "java" : "sql") : extension;
        // Comment style and extension are chosen apart: target 43 takes "//" in its header while
        // its file still ends in "sql" by default.
        const bool slashes = javaTarget || targetId == 43 || targetId == 80 || targetId == 79 || java ||
                             TextParam(object, "CONVERTED_TO_JAVA") == "1";
        header.opener = slashes ? "//" : targetId == 10 ? "/*" : "--";
        header.closer = !slashes && targetId == 10 ? "*/" : "";
        header.definition = KindDefinitionName(kind);
        // Cleared for each object that reaches TerminateBody, so that a value left by the previous
        // object does not carry over.
        m_mysqlDelimiter = false;
        body = TerminateBody(kind, ValidateOutput(text), terminator, m_mysqlDelimiter);
        // EXIT ends the SQL*Plus session, so SHOW ERRORS has to stand before it. Kind 0 gets EXIT
        // alone.
        if (targetId == 1 && m_sqlplusExitCmd)
            body += kind == 0
                        ? "EXIT" + m_statementDelimiter + "\n\n"
                        : "SHOW ERRORS" + m_statementDelimiter + "\n\nEXIT" + m_statementDelimiter + "\n\n";
    }
    header.fullName = fullName;

    const std::string fileName = base + "." + fileExtension;
    const char* context = kind == 10   ? "Creating Rule file"
                          : kind == 11 ? "Creating Default file"
                                       : "Creating function file";
    auto fail = [&](int code)
    {
        LogPrint("Failed");
        LogCompilerMessage(3, "", 0, 0, "%s", m_systemError.GetErrorMessage(context, code));
        return -1;
    };
    // A name that would leave the output folder or exceed the path limit is refused, never cut.
    if (!IsOutputPathAllowed(m_outputFolder, fileName))
        return fail(EINVAL);
    std::string path = PathManager::JoinPath(m_outputFolder, fileName);
    // Recorded before grouping may replace the path, so the object keeps its own file path even
    // when its text goes to the group file.
    SetDDLFileParam(object, path);
    std::string groupPath;
    const bool grouping = !rule && m_pathManager.GetGroupFilePath(m_outputFolder, groupPath);
    if (grouping)
        path = groupPath;

    std::string output = BuildObjectHeader(header) + body;
    if (grouping && !(targetId == 7 || targetId == 32 || targetId == 9 || targetId == 8))
        output += "SHOW ERRORS" + m_statementDelimiter + "\n\n";
    // Windows imports read CR LF line ends.
    if (m_importSystem != 2)
        ReplaceEvery(output, "\n", "\r\n");
    if (!WriteObjectFile(path, output, grouping))
        return fail(errno);

    // Has to come before the script calls below, which take base after GetGroupName has had it.
    if (grouping)
        m_pathManager.GetGroupName(base);
    // Java output gets no import script, but rules and defaults do, whatever their extension.
    if ((rule || !java) && m_scriptFrame != nullptr)
    {
        // The calls below pass only base and kind, so the object, schema and name are held in
        // members meanwhile. The object pointer is cleared afterwards so that it does not outlive
        // this call.
        m_scriptObject = object;
        m_scriptObjectSchema = schema;
        m_scriptObjectName = name;
        if (m_importSystem == 1)
            m_scriptFrame->CreateCmdFileForDatabaseObject(base, kind);
        else
            m_scriptFrame->CreateBourneShellScriptForDatabaseObject(base, kind);
        m_scriptObject = nullptr;
    }
    return 0;
}

// Writes a kind 13 object without header, terminators or grouping. ScriptFileName settles the name
// from the run's settings and the object's parameters. Only a truly empty text is skipped: unlike
// for rules, blanks still make a file.
int Migrava::WriteScriptObject(IMVDBObjectInfo* object, const std::string& baseName, const std::string& name,
                               const std::string& text)
{
    if (text.empty())
        return 0;
    const DbmsDescriptor target = get_TargetDbms().primary;
    ScriptFileRun run;
    run.sourceId = m_sourceVersion.primary.DbmsType;
    run.targetId = target.DbmsType;
    run.catalogueExtension =
        GetDbmsFileExtension(target.DbmsType, target.SubType, target.MajorVersion, target.MinorVersion);
    run.uiType = IniText("CS", "UI_TYPE", "WPF");
    run.asp2AspNet = IniText("COMMON", "ASP2ASPNET");
    run.sourceDb = IniText("COMMON", "SOURCE_DB", "DB2");
    run.targetDb = IniText("COMMON", "TARGET_DB", "MSSQL");
    run.apiSourceDb = IniText("COMMON", "API_SOURCE_DB", "Adaptive Server Enterprise");
    run.apiTargetDb = IniText("COMMON", "API_TARGET_DB", "MySQL");
    ScriptFileObject file;
    file.name = name;
    file.xmlName = TextParam(object, "XMLName");
    file.convertedToJava = TextParam(object, "CONVERTED_TO_JAVA") == "1";
    file.targetExt = TextParam(object, "TargetExt");
    // The attribute list may be null or lack "file"; the source file then stays empty.
    if (const auto* attributes = object->get_Attributes())
    {
        const auto found = attributes->find("file");
        if (found != attributes->end())
            file.sourceFile = found->second;
    }
    std::string extension, base = baseName;
    ScriptFileName(run, file, TextParam(object, "SourceScript").empty(), extension, base);

    auto fail = [&](int code)
    {
        LogPrint("Failed");
        LogCompilerMessage(3, "", 0, 0, "%s", m_systemError.GetErrorMessage("Creating script file", code));
        return -1;
    };
    const std::string fileName = base + "." + extension;
    // Checked before the folders are created, so a refused name leaves nothing on disk.
    if (!IsOutputPathAllowed(m_outputFolder, fileName))
        return fail(EINVAL);
    const std::string path = PathManager::JoinPath(m_outputFolder, fileName);
    SetDDLFileParam(object, path);
    // A failure to create the folder is not reported here; it is left to the write below.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const int source = run.sourceId;
    // Needs one of three sources, target 17 and the extension in any letter case, so "BMP" counts
    // as well.
    const bool bitmap = (source == 55 || source == 74 || source == 56) && run.targetId == 17 &&
                        strcasecmp(extension.c_str(), "bmp") == 0;
    std::string output = bitmap ? DecodeBitmapText(ValidateOutput(text)) : ValidateOutput(text);
    // Decoded bitmap data is binary: a carriage return added before each byte equal to a line feed
    // would corrupt the image.
    if (!bitmap && m_importSystem != 2)
        ReplaceEvery(output, "\n", "\r\n");
    if (!WriteObjectFile(path, output, false))
        return fail(errno);
    return 0;
}
