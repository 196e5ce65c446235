// The run's selection: project file, /F and /FF script lists, the options document, the tests
// of what is left to convert, and output file names.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "MVEFile.h"
#include "Migrava.h"
#include "ObjectFunctions.h"
#include "ObjectKinds.h"
#include "OptionRecordList.h"

namespace
{

// Reads in binary mode, so CR LF pairs and any encoding marks reach the caller unchanged. False
// means the file couldn't be opened, and bytes then keeps its old content. An empty file gives
// true with an empty string.
bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream content;
    content << file.rdbuf();
    bytes = content.str();
    return true;
}

void TraceDebugText(const std::string& text)
{
    if (ILog* log = GetGlobalLog())
        log->TraceDetail(text.c_str());
}

} // namespace

// Settles the run's options in order: project file, script lists, merged project, options
// document. Problems with a file are only logged and the result is 0 on every path, so a caller
// can't tell from it whether a project was loaded.
int Migrava::BuildOptions()
{
    MV_PROFILE_SCOPE("Migrava::BuildOptions");
    std::string project;
    const std::string projectName = CommandValue("/PRJF");
    std::string projectPath;
    if (!projectName.empty())
    {
        std::string text;
        // A positive result is the missing-file case. The text goes to a local first, so project
        // stays empty unless the read succeeded.
        if (ReadProjectFile(projectPath, text) > 0)
            LogPrintF("\nProject file \"%s\" doesn't exist.", projectPath.c_str());
        else
            project = text;
    }

    std::string scriptList = CommandValue("/F");
    const std::string listFile = CommandValue("/FF");
    if (!listFile.empty())
    {
        std::string bytes;
        if (!ReadWholeFile(listFile, bytes))
            LogTrace("Option FF can't open file");
        else
        {
            const std::string entries = ParseObjectListText(bytes);
            // The file's entries extend the /F list instead of replacing it: "a|b" from /F and "c"
            // from the list file give "a|b|c". The bar is added only when something stands before
            // it.
            if (!entries.empty())
                scriptList += (scriptList.empty() ? "" : "|") + entries;
        }
    }

    std::string generated;
    if (!scriptList.empty())
        BuildProjFile(scriptList, generated, m_copyList);
    const bool both = !project.empty() && !generated.empty();
    project = MergeProjectText(project, generated);
    // The merged project is written to the output folder only when both sources gave text and
    // tracing is on. If the file can't be opened, the copy is skipped and the run goes on.
    if (both && m_trace)
    {
        std::ofstream copy(PathManager::JoinPath(m_outputFolder, "migrava.xml"),
                           std::ios::binary | std::ios::trunc);
        if (copy)
            copy << project;
    }

    // The parsed document serves only as a test that the text is well formed. The builder gets the
    // text itself, from the member that keeps it after this method returns.
    if (!project.empty() && xml::CreateXMLDocument(project))
    {
        m_projectXml = project;
        CXMLOptionsBuilder::Build(m_projectXml.c_str());
    }
    else if (!projectName.empty())
        LogPrintF("\nProject file \"%s\" couldn't be loaded.", projectPath.c_str());

    const std::string options = CXMLOptionsBuilder::get_Xml();
    TraceDebugText(options);
    // Parsed once: every stylesheet run that takes the options gets this document.
    m_optionsDocument = options.empty() ? nullptr : xml::CreateXMLDocument(options);
    // The text is kept only if it parsed, so m_optionsXml and m_optionsDocument are either both
    // set or both empty.
    m_optionsXml = m_optionsDocument ? options : std::string();
    return 0;
}

void Migrava::BuildProjFile(const std::string& scriptList, std::string& project, CopyList& copyList)
{
    MV_PROFILE_SCOPE("Migrava::BuildProjFile");
    BuildScriptProject(scriptList, project, copyList);
}

namespace
{

IMVDBPtr<IMVDBObjectInfo> AsObject(IMVDBObjectInfo* item)
{
    IMVDBPtr<IMVDBObjectInfo> object;
    object.Attach(item);
    return object;
}

// Overload for lists that hand out the base interface. The template picks it by the item type, and
// a null item or a refused query gives an empty pointer, which ends the walk.
IMVDBPtr<IMVDBObjectInfo> AsObject(IMVDBUnknown* item)
{
    IMVDBPtr<IMVDBUnknown> held;
    held.Attach(item);
    IMVDBPtr<IMVDBObjectInfo> object;
    if (held)
        held->QueryInterface(IMVDBObjectInfo::GetIDI(), object.GetVoidAddressOf());
    return object;
}

// True at the first dirty object, false at the end or at an object whose kind the target does
// not support; the list is reset either way.
template <class Item> bool NeedConvertInItems(IMVDBListT<Item>* list, IMVDBDatabaseInfo2* target)
{
    if (list == nullptr)
        return false;
    list->Reset();
    for (;;)
    {
        Item* raw = nullptr;
        const int result = list->get_Next(&raw);
        const IMVDBPtr<IMVDBObjectInfo> object = AsObject(raw);
        // A negative result, the end code 100 and an item without object information all end the
        // walk the same way, with nothing to convert.
        if (result < 0 || result == 100 || !object)
        {
            list->Reset();
            return false;
        }
        // Starts as true, so an object whose Dirty value isn't filled in counts as still to be
        // converted.
        bool dirty = true;
        GetParam<IMVDBObjectInfo, bool>(object.Get(), "Dirty", &dirty);
        std::string xmlName;
        GetParam<IMVDBObjectInfo, std::string>(object.Get(), "XMLName", &xmlName);
        const int kind = MVDBIdentifierStringToType(xmlName.c_str());
        if (!IsObjectKindSupported(kind, target))
        {
            list->Reset();
            return false;
        }
        if (dirty)
        {
            list->Reset();
            return true;
        }
    }
}

} // namespace

bool Migrava::NeedConvertInList(IMVDBListT<IMVDBObjectInfo>* list)
{
    MV_PROFILE_SCOPE("Migrava::NeedConvertInList");
    return NeedConvertInItems(list, m_targetDatabase.Get());
}

bool Migrava::NeedConvertInList(IMVDBListT<IMVDBUnknown>* list)
{
    MV_PROFILE_SCOPE("Migrava::NeedConvertInList");
    return NeedConvertInItems(list, m_targetDatabase.Get());
}

// Stops at the first list with a dirty object and leaves the later ones unwalked. Kinds 1, 10 and
// 11 aren't in the list, so dirty objects there don't cause another iteration.
bool Migrava::NeedConvertIteration()
{
    MV_PROFILE_SCOPE("Migrava::NeedConvertIteration");
    for (const int kind : {0, 2, 6, 7, 8, 9, 4, 5, 3, 13, 14, 12, 15, 16})
        if (NeedConvertInList(m_objectLists[kind].Get()))
            return true;
    return false;
}

// The cache is static: it is shared by all Migrava objects and lasts as long as the process. A
// name found there is returned without asking the session again.
std::string Migrava::NormalizeFileName(const std::string& name, bool keepCase)
{
    static std::map<std::string, std::string> cache;
    const auto found = cache.find(name);
    if (found != cache.end())
        return found->second;
    return cache[name] = NewFileName(name, keepCase);
}

// Replacement of non-English symbols is on only if the session says "yes" in any case, so "YES"
// works but "1" doesn't. Without a session it stays off.
std::string Migrava::NewFileName(const std::string& name, bool keepCase)
{
    std::string replace;
    if (m_session)
        GetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "REPLACE_NON_EN_SYMBOLS", &replace);
    for (char& c : replace)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return FileName(name, keepCase, replace == "yes").GetName();
}
