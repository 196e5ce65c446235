// Query texts converted by a child Migrava run: texts collected under identifiers and converted in
// batches of 100 scripts, or one query at once, through project files in a work folder of this
// object inside the output folder's "tmp_convert_sql".
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "CMigravaDatabaseInfo.h"
#include "DatabaseInfoVariables.h"
#include "DbmsNames.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "MVXslt.h"
#include "MVXsltResources.h"
#include "RuleFiles.h"
#include "RuleServiceBodies.h"

using disp::Variant;
using RuleArguments = std::vector<Variant>;

namespace
{

// Scripts handed to one child process at most; 250 collected texts make three runs of 100, 100 and
// 50.
constexpr size_t kBatchSize = 100;
constexpr int kDefaultTimeoutSeconds = 1800;

// Shared by the bodies of one object. The base is kept beside the folder so that WorkFolder
// notices when the output folder has changed.
struct WorkFolders
{
    std::string base;   // the "tmp_convert_sql" folder it was made in
    std::string folder; // this object's own folder inside it
};

// Turns backslashes into slashes and drops slashes at the end, so a caller can append "/" and a
// name: "out\sub\" becomes "out/sub". A lone "/" stays as it is.
std::string TrimSlashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// A file-name part of an identifier: ":" dropped, "/", "\" and NUL made "_".
std::string FileNamePart(const std::string& identifier)
{
    std::string name;
    for (char c : identifier)
    {
        if (c == ':')
            continue;
        // Without separators the identifier stays one name inside the work folder: "a:b/c" becomes
        // "ab_c".
        name += c == '/' || c == '\\' || c == '\0' ? '_' : c;
    }
    return name;
}

// The form used as the key in the maps. It keeps slashes, unlike FileNamePart, which makes the
// name on disk.
std::string WithoutColons(const std::string& identifier)
{
    std::string out;
    for (char c : identifier)
        if (c != ':')
            out += c;
    return out;
}

// Empty both without a database info and when the option gives no value, so callers test only for
// empty text.
std::string OptionText(IMVDBDatabaseInfo2* info, const char* name)
{
    std::string value;
    if (info != nullptr)
        GetParam<IMVDBDatabaseInfo2, std::string>(info, name, &value);
    return value;
}

// Empty when there is no database info or it has no version.
std::string CodeName(IMVDBDatabaseInfo2* info)
{
    const DB_VERSION_INFO* version = info != nullptr ? info->GetDbmsVersionPtr() : nullptr;
    return version != nullptr ? GetDbmsCodeNameOf(*version) : std::string();
}

// The configured execute folder, or the folder of the rule host when none is set.
std::string ProgramFolder(const CMigravaDatabaseInfo& info)
{
    const std::string folder = TrimSlashes(info.m_executeFolder);
    return folder.empty() ? GetRuleHostFolder() : folder;
}

// The option is in seconds and the result in milliseconds: "600" gives 600000. Text that is no
// number, zero, a negative value or more than a day (86400) gives the default of 1800000. The
// upper limit also keeps the product within an int.
int TimeoutMs(IMVDBDatabaseInfo2* source)
{
    const int seconds = std::atoi(OptionText(source, "NESTED_CONVERSION_TIMEOUT").c_str());
    return (seconds > 0 && seconds <= 24 * 3600 ? seconds : kDefaultTimeoutSeconds) * 1000;
}

// This object's work folder, made on first use (0700); empty when it cannot be made.
std::string WorkFolder(const CMigravaDatabaseInfo& info, WorkFolders& folders)
{
    const std::string output = TrimSlashes(info.m_outputFolder);
    const std::string base = (output.empty() ? ProgramFolder(info) : output) + "/tmp_convert_sql";
    // The folder is used again only while the base is the same and the folder still exists;
    // otherwise a new one is made, and files in the old one are no longer found.
    if (folders.base == base && !folders.folder.empty() && std::filesystem::is_directory(folders.folder))
        return folders.folder;
    // An existing base is fine, since other objects put their folders in it too. Only the last
    // level is made, so the output folder itself must already exist.
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    std::string pattern = base + "/XXXXXX";
    // Replaces the six X in place with a unique ending and makes the folder, so two objects with
    // the same base do not share files.
    if (::mkdtemp(&pattern[0]) == nullptr)
        return std::string();
    folders.base = base;
    folders.folder = pattern;
    return pattern;
}

// The read flag tells a missing file from an empty one, as both give empty text. Text is cut at
// the first zero byte.
std::string ReadUpToZero(const std::string& path, bool& read)
{
    std::string text;
    read = ReadWholeFile(text, path) == 0;
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

void RemoveIfPresent(const std::string& path)
{
    struct stat status;
    // Looks at the entry itself and not at what a link points to, so a link is removed and its
    // target stays. Folders are left alone.
    if (::lstat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
        ::unlink(path.c_str());
}

// For the log only: arguments with spaces are not quoted here, and the child gets the vector
// itself.
std::string JoinArguments(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& arg : args)
        line += (line.empty() ? "" : " ") + arg;
    return line;
}

// "Ok", or why the child gave nothing.
std::string RunChild(const std::vector<std::string>& args, const std::string& folder,
                     const std::vector<std::pair<std::string, std::string>>& environment, int timeoutMs)
{
    Mve::MVProcessStatus status;
    bool timedOut = false;
    if (!CMigravaDatabaseInfo::RunProcessAndWait(args, folder, environment, timeoutMs, &status, &timedOut))
        return "FAILED (Can't start a console process)";
    char text[96];
    // The timeout is tested first, so it is the reason given whatever signal or exit code the
    // ended child shows.
    if (timedOut)
        std::snprintf(text, sizeof text, "FAILED (no end within %d s)", timeoutMs / 1000);
    else if (status.signal != 0)
        std::snprintf(text, sizeof text, "FAILED (signal %d)", status.signal);
    else if (status.exitCode != 0)
        std::snprintf(text, sizeof text, "FAILED (exit code %d)", status.exitCode);
    else
        return "Ok";
    return text;
}

// Start of a project file, left open on purpose: it stops inside SelectedObjects, and the caller
// adds the Scripts element and the closing tags.
std::string BatchHead(IMVDBDatabaseInfo2* source)
{
    const std::string fixed = "<?xml version=\"1.0\" ?><DatabaseInfo><SelectedObjects>";
    const std::string project = OptionText(source, "DATABASE_PRJ");
    std::string text;
    if (project.empty() || ReadWholeFile(text, TrimSlashes(project)) != 0 || text.empty())
        return fixed;
    // The project named by DATABASE_PRJ is cut just before this tag, which keeps its own selected
    // objects in front of the scripts. Without the tag the fixed head is used.
    const size_t end = text.find("</SelectedObjects>");
    return end == std::string::npos ? fixed : text.substr(0, end);
}

} // namespace

// The bodies work together through shared state: CollectConvertXml stores texts,
// ConvertStrQueryFromXml converts them, and GetConvertStrNum hands out the results. They keep a
// pointer to info, so it must outlive the map.
void AddQueryConversionBodies(CMigravaDatabaseInfo& info, RuleBodyMap& bodies)
{
    CMigravaDatabaseInfo* self = &info;
    // Held by shared ownership, so the bodies see the same work folder and it lives as long as the
    // last of them.
    auto folders = std::make_shared<WorkFolders>();
    // Asked for at each call and not once here, so a source set after this setup is still seen.
    auto source = [self] { return self->m_dbHelper.GetDbInfoSource(); };
    auto target = [self] { return self->m_dbHelper.GetDbInfoTarget(); };

    // Writes one text as a "Src_" script in the work folder and puts its identifier on the list
    // for the next ConvertStrQueryFromXml. Nothing is converted yet.
    bodies["CollectConvertXml"] = [self, folders](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::CollectConvertXml");
        out = Variant::FromText(std::string());
        const std::string identifier = WithoutColons(a[1].Text);
        const std::string folder = WorkFolder(*self, *folders);
        if (folder.empty() ||
            !WriteWholeFile(folder + "/Src_" + FileNamePart(identifier) + ".sql", a[0].Text))
        {
            LogTraceF("\nTranslator> CollectConvertXml: the text of %s cannot be written",
                      identifier.c_str());
            return disp::kFalse;
        }
        VariableMaps& maps = Variables();
        std::lock_guard<std::mutex> lock(maps.lock);
        // Listed only after the file was written, so a text that could not be saved does not get
        // into a project.
        maps.files.push_back(identifier);
        return disp::kOk;
    };

    // Converts the listed texts batch by batch, each batch in its own child process, one after the
    // other. Results go to filesStr under their identifiers; the answer is only the path of the
    // report.
    bodies["ConvertStrQueryFromXml"] = [self, folders, source, target](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ConvertStrQueryFromXml");
        out = Variant::FromText(std::string());
        const std::string& sourceName = a[0].Text;
        const std::string& targetName = a[1].Text;
        const std::string& report = a[2].Text;
        LogTraceF("\nPrepare to run separate process. SOURCE=%s TARGET=%s\n", sourceName.c_str(),
                  targetName.c_str());
        IMVDBDatabaseInfo2* from = source();
        const std::string parentSource = CodeName(from);
        const std::string parentTarget = CodeName(target());
        // Read once before the loop, so the batches of this call share the same head.
        const std::string head = BatchHead(from);

        const std::string dataSource = OptionText(from, "CMD_DATASOURCE");
        const std::string user = OptionText(from, "CMD_USERNAME");
        const DB_VERSION_INFO* version = from != nullptr ? from->GetDbmsVersionPtr() : nullptr;
        const bool sybaseTwo =
            version != nullptr && version->primary.DbmsType == 3 && version->primary.SubType == 2;
        std::vector<std::string> login;
        std::vector<std::pair<std::string, std::string>> environment;
        // Three cases: data source and user give both arguments and a password in the environment;
        // a data source alone is enough only for the version tested above; everything else runs
        // with "FIXED".
        if (!dataSource.empty() && !user.empty())
        {
            login = {"/D=" + dataSource, "/U=" + user};
            // The password reaches the child only through its environment.
            environment.emplace_back("MIGRAVA_PASSWORD", OptionText(from, "CMD_PASSWORD"));
        }
        else if (!dataSource.empty() && sybaseTwo)
            login = {"/D=" + dataSource};
        else
            login = {"/D=FIXED"};

        const std::string program = ProgramFolder(*self) + "/Migrava";
        const std::string folder = WorkFolder(*self, *folders);
        if (folder.empty())
        {
            LogTrace("\nTranslator> ConvertStrQueryFromXml: no work folder");
            return disp::kFalse;
        }
        std::vector<std::string> files;
        {
            VariableMaps& maps = Variables();
            std::lock_guard<std::mutex> lock(maps.lock);
            // A copy is taken so that the lock is not held while the children run, which can last
            // up to the timeout for each batch.
            files = maps.files;
        }
        // Decides the ending of the result files: ".cs" when both code names match, in any letter
        // case, and ".sql" otherwise.
        const bool aspNet = strcasecmp(parentSource.c_str(), "ASPNET") == 0 &&
                            strcasecmp(parentTarget.c_str(), "ASPNET") == 0;
        const int timeoutMs = TimeoutMs(from);
        for (size_t start = 0; start < files.size(); start += kBatchSize)
        {
            const size_t end = std::min(files.size(), start + kBatchSize);
            // For the identifier "q:1" the project gets a script named "Src_q1" with the file
            // "Src_q1.sql" and the target "Trg_q1", the name under which the result is looked for
            // after the run.
            std::string project = head + "<Scripts>\n";
            for (size_t i = start; i < end; ++i)
            {
                // Escaped only for the attribute values. The files on disk carry the plain name,
                // which an XML reader gets back from the escaped one.
                const std::string name = MVXslt::EscapeXmlText(FileNamePart(files[i]));
                project += "<Script name=\"Src_" + name + "\" file=\"Src_" + name + ".sql\" DDLFile=\"Trg_" +
                           name + "\" />\n";
            }
            project += "</Scripts></SelectedObjects></DatabaseInfo>";
            // Each batch writes over the project file of the one before, which works because the
            // next batch starts only after the child has ended.
            if (!WriteWholeFile(folder + "/sqlsource.xml", project))
            {
                LogTrace("\nTranslator> ConvertStrQueryFromXml: sqlsource.xml cannot be written");
                return disp::kFalse;
            }
            std::vector<std::string> args = {program};
            args.insert(args.end(), login.begin(), login.end());
            // The folder and the project are given by relative names, so they depend on the work
            // folder passed to RunChild.
            const std::string list[] = {"/SOURCE=" + sourceName,
                                        "/TARGET=" + targetName,
                                        "/PARENT_SOURCE=" + parentSource,
                                        "/PARENT_TARGET=" + parentTarget,
                                        "/DIR=.",
                                        "/PRJF=sqlsource.xml",
                                        "/INI=" + self->m_iniFilePath,
                                        "/RPT=" + report + ".html",
                                        "/NODDL",
                                        "/NOCMD",
                                        "/NSTOP",
                                        "/TRACE"};
            args.insert(args.end(), std::begin(list), std::end(list));
            const std::string tables = OptionText(from, "TablesDDL");
            // The arguments from here on are added only when they have a value or their condition
            // holds, so the child does not see empty options.
            if (!tables.empty())
                args.push_back("/TBLDDL=" + tables);
            const std::string targetVersion = OptionText(from, "TARGET_DB_VERSION");
            if (!targetVersion.empty())
                args.push_back("/TVER=" + targetVersion);
            if (version != nullptr && version->primary.DbmsType == 63 && !self->m_inputFolder.empty())
                args.push_back("/INPUT_FOLDER=" + self->m_inputFolder);
            if (IsRavantorParent() != 0)
                args.push_back("/MGRVKR_WZD");
            LogTraceF("\nrun separate process: %s\n", JoinArguments(args).c_str());
            const std::string status = RunChild(args, folder, environment, timeoutMs);
            if (status != "Ok")
            {
                // The texts of this batch stay empty.
                LogTraceF("\nTranslator> separate process %s\n", status.c_str());
                VariableMaps& maps = Variables();
                std::lock_guard<std::mutex> lock(maps.lock);
                // An earlier conversion may have left a text under the same identifier; without
                // the erase GetConvertStrNum would hand out that old text.
                for (size_t i = start; i < end; ++i)
                    maps.filesStr.erase(files[i]);
                // A failed batch does not end the call; the batches after it still run.
                continue;
            }
            for (size_t i = start; i < end; ++i)
            {
                const std::string name = FileNamePart(files[i]);
                const std::string result = folder + "/Trg_" + name + (aspNet ? ".cs" : ".sql");
                bool read = false;
                const std::string text = ReadUpToZero(result, read);
                // A missing result skips this one script only, and its source file stays in the
                // work folder.
                if (!read)
                {
                    LogTraceF("\nERROR: file %s does not exist\n", result.c_str());
                    continue;
                }
                {
                    VariableMaps& maps = Variables();
                    std::lock_guard<std::mutex> lock(maps.lock);
                    // The file was read before the lock was taken, so other users of the maps wait
                    // only for this store.
                    maps.filesStr[files[i]] = text;
                }
                // With a trace mode set, source and result files stay in the work folder. The
                // report is not touched in either case.
                if (self->m_traceMode == 0)
                {
                    RemoveIfPresent(result);
                    RemoveIfPresent(folder + "/Src_" + name + ".sql");
                }
            }
        }
        {
            VariableMaps& maps = Variables();
            std::lock_guard<std::mutex> lock(maps.lock);
            // Emptied after failed batches too, so their texts must be collected again for another
            // try. The earlier returns leave the list as it was, and the next call takes those
            // texts up again.
            maps.files.clear();
        }
        // The report name must come without its ending: "r1" gives "r1.html" in the work folder.
        // The path is returned without a check that the child wrote the file.
        out = Variant::FromText(folder + "/" + report + ".html");
        return disp::kOk;
    };

    // The identifier must be given as CollectConvertXml stored it, without colons. An unknown one
    // gives empty text, the same as a text that failed to convert.
    bodies["GetConvertStrNum"] = [](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetConvertStrNum");
        VariableMaps& maps = Variables();
        std::lock_guard<std::mutex> lock(maps.lock);
        const auto found = maps.filesStr.find(a[0].Text);
        out = Variant::FromText(found != maps.filesStr.end() ? found->second : std::string());
        return disp::kOk;
    };

    // Gives the path and not the content, and only if a regular file is there; otherwise the text
    // is empty. The identifier may hold colons, since FileNamePart drops them.
    bodies["GetTmpConvertXML"] = [self, folders](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetTmpConvertXML");
        const std::string folder = WorkFolder(*self, *folders);
        const std::string path = folder + "/Trg_" + FileNamePart(a[0].Text) + ".xml";
        struct stat status;
        const bool exists = !folder.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
        out = Variant::FromText(exists ? path : std::string());
        return disp::kOk;
    };

    bodies["DeleteReportFile"] = [folders](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::DeleteReportFile");
        out = Variant::FromText(std::string());
        // Only a report of this object's work folder.
        const std::string path = std::filesystem::path(TrimSlashes(a[0].Text)).lexically_normal().string();
        // Taken as it stands and not through WorkFolder, so this call makes no folder; before the
        // first use it is empty and nothing is deleted.
        const std::string folder = folders->folder;
        // The path was normalized first, so ".." is already resolved. With the folder "/o/Ab",
        // "/o/Ab/r.html" passes; "/o/Ab/../r.html" has become "/o/r.html" and fails the prefix,
        // "/o/Abc/r.html" fails the slash test, and "/o/Ab/s/r.html" fails for its second slash.
        if (!folder.empty() && path.size() > folder.size() + 1 &&
            path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/' &&
            path.find('/', folder.size() + 1) == std::string::npos)
            RemoveIfPresent(path);
        else
            LogTraceF("\nTranslator> DeleteReportFile: %s is not a report of the work folder",
                      a[0].Text.c_str());
        return disp::kOk;
    };

    // The configured value as it is, without the fallback and the slash changes of ProgramFolder,
    // so it can be empty.
    bodies["GetExecuteFolder"] = [self](RuleArguments&, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::GetExecuteFolder");
        out = Variant::FromText(self->m_executeFolder);
        return disp::kOk;
    };

    // Converts one query at once in a child of its own, without the collected list. Returns the
    // converted text, empty on failure, and sets xmlResult to the path where an XML result would
    // be; that path is no proof that the file exists.
    auto convertQuery = [self, folders, source, target](const std::string& query,
                                                        const std::string& sourceName,
                                                        const std::string& targetName, std::string& xmlResult)
    {
        IMVDBDatabaseInfo2* from = source();
        const std::string parentSource = CodeName(from);
        const std::string parentTarget = CodeName(target());
        LogTraceF("\nTranslator> ConvertStrQuery from [%s] to [%s]...\nQuery: '%s' ", sourceName.c_str(),
                  targetName.c_str(), query.c_str());
        const std::string program = ProgramFolder(*self) + "/Migrava";
        const std::string folder = WorkFolder(*self, *folders);
        // The files are named after the current query name, so another call under the same name
        // writes over them.
        const std::string name = FileNamePart(self->m_queryName);
        const std::string escaped = MVXslt::EscapeXmlText(name);
        std::string status = "Ok";
        std::string result;
        // Tested in this order, so nothing is written without a folder, and the project is written
        // only after its script.
        if (folder.empty() || !WriteWholeFile(folder + "/" + name + "_sqlsource.sql", query) ||
            !WriteWholeFile(
                folder + "/" + name + "_sqlsource.xml",
                "<?xml version=\"1.0\" ?><DatabaseInfo><SelectedObjects><Scripts><Script name=\"" + escaped +
                    "_sqlsource\" file=\"" + escaped + "_sqlsource.sql\" DDLFile=\"" + escaped +
                    "_sqlresult\" /></Scripts></SelectedObjects></DatabaseInfo>"))
            status = "FAILED (Unknown error)";
        else
        {
            // The source is tested first, so "Pascal FRM" gives ".xaml" even when the target is
            // "CS".
            const std::string extension = sourceName == "Pascal FRM" ? ".xaml"
                                          : targetName == "CS"       ? ".cs"
                                          : targetName == "JAVA"     ? ".java"
                                                                     : ".sql";
            const std::string resultFile = folder + "/" + name + "_sqlresult" + extension;
            // Removes the result of an earlier call with the same name; otherwise a child that
            // wrote nothing would seem to have given that old text.
            RemoveIfPresent(resultFile);
            const std::string ini =
                sourceName == "Progress 4GL" && targetName == "CS" ? std::string(" ") : self->m_iniFilePath;
            std::vector<std::string> args = {program,
                                             "/D=FIXED",
                                             "/SOURCE=" + sourceName,
                                             "/TARGET=" + targetName,
                                             "/PARENT_SOURCE=" + parentSource,
                                             "/PARENT_TARGET=" + parentTarget,
                                             "/DIR=.",
                                             "/PRJF=" + name + "_sqlsource.xml",
                                             "/INI=" + ini,
                                             "/NODDL",
                                             "/NOCMD",
                                             "/TRACE"};
            const std::string tables = OptionText(from, "TablesDDL");
            if (!tables.empty())
                args.push_back("/TBLDDL=" + tables);
            if (targetName == "MSSQL")
                args.push_back("/TVER=9.x");
            LogTraceF("\nTranslator> run separate process: %s\n", JoinArguments(args).c_str());
            // No environment entries are passed: this run uses "FIXED" as its data source and
            // needs no password.
            status = RunChild(args, folder, {}, TimeoutMs(from));
            if (status == "Ok")
            {
                bool read = false;
                result = ReadUpToZero(resultFile, read);
                // A child that ended well but left no result file counts as failed too; the status
                // is only logged, and the caller gets empty text.
                if (!read)
                    status = "FAILED (Unknown error)";
            }
        }
        LogTraceF(" %s", status.c_str());
        // Empty only when there is no work folder, which ConvertStrQueryToNodesetEx tests before
        // it reads.
        xmlResult = folder.empty() ? std::string() : folder + "/" + name + "_sqlresult.xml";
        return result;
    };

    // The path of the XML result is not used here. A failure does not change the return code, so a
    // rule can tell it only by the empty text.
    bodies["ConvertStrQuery"] = [convertQuery](RuleArguments& a, Variant& out)
    {
        MV_PROFILE_SCOPE("CMigravaDatabaseInfo::ConvertStrQuery");
        std::string xmlResult;
        out = Variant::FromText(convertQuery(a[0].Text, a[1].Text, a[2].Text, xmlResult));
        return disp::kOk;
    };
    // Parses the converted text itself, so this suits conversions whose result is XML. Text that
    // gives no document is answered with the error reply.
    bodies["ConvertStrQueryToNodeset"] = [self, convertQuery](RuleArguments& a, Variant& out)
    {
        std::string xmlResult;
        std::shared_ptr<xmlDoc> document =
            xml::CreateXMLDocument(convertQuery(a[0].Text, a[1].Text, a[2].Text, xmlResult));
        out = Variant::FromDocument(document ? document : self->m_errorReply);
        return disp::kOk;
    };
    bodies["ConvertStrQueryToNodesetEx"] = [self, convertQuery](RuleArguments& a, Variant& out)
    {
        std::string xmlResult;
        // Called for the files it leaves behind: the converted text is ignored, and the nodes come
        // from the "_sqlresult.xml" file.
        convertQuery(a[0].Text, a[1].Text, a[2].Text, xmlResult);
        std::string text;
        std::shared_ptr<xmlDoc> document;
        if (!xmlResult.empty() && ReadWholeFile(text, xmlResult) == 0)
            document = xml::CreateXMLDocument(text);
        // A missing folder, an unreadable file and text that gives no document all end in the same
        // error reply.
        out = Variant::FromDocument(document ? document : self->m_errorReply);
        return disp::kOk;
    };
}
