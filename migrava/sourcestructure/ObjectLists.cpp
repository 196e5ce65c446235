// Selections of objects, the converter's statement marker, and reading the structure of tables.
#include "ObjectLists.h"

#include "IMVDBObjectInfo.h"
#include "ILog.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "Migrava.h"
#include "SourceStructureReader.h"
#include "ObjectInfoList.h"

// Picks objects by their parameters, chooses the statement marker for a target, and drives the
// reading of a table list's structure. The selections return new lists and leave it to the caller
// to walk them. ReadTableObjects makes one pass over the tables per kind of object, in a fixed
// order, and writes a progress line to the global log when there is one.
std::string GetTargetInternalDelimeter(int targetId, int subType)
{
    MV_PROFILE_SCOPE("GetTargetInternalDelimeter");
    if (targetId == 0 || targetId == 2 || targetId == 5 || (targetId == 3 && subType == 1))
        return "--MigravaSD";
    return ";--MigravaSD";
}

bool ConvertStatusOkP(IMVDBObjectInfo* object)
{
    MV_PROFILE_SCOPE("ConvertStatusOkP::operator ()");
    int status = -1;
    if (object == nullptr || !::GetParam<IMVDBObjectInfo, int>(object, "ConvertStatus", &status))
        return false;
    return status == 0;
}

MVDBObjectInfoList GetObjectList(const MVDBObjectInfoList& list, const std::string& kindName)
{
    MV_PROFILE_SCOPE("Migrava::GetObjectList");
    MVDBObjectInfoList selected;
    for (const auto& object : list)
    {
        // Declared inside the loop so that an object without the parameter compares as empty, not
        // with the name of the object before it.
        std::string xmlName;
        ::GetParam<IMVDBObjectInfo, std::string>(object.Get(), "XMLName", &xmlName);
        if (xmlName == kindName)
            selected.push_back(object);
    }
    return selected;
}

IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> MarkedCachedObjects(IMVDBDatabaseInfo2* source, int kind)
{
    IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list(new CObjectInfoList());
    IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
    if (source == nullptr || source->GetObjectsFromCache(cached.GetAddressOf(), kind, false) != 0 || !cached)
        return list;
    cached->Reset();
    for (;;)
    {
        IMVDBPtr<IMVDBUnknown> item;
        // A failing read ends the loop just like the end of the list, and what was gathered so far
        // is returned.
        if (cached->get_Next(item.GetAddressOf()) != 0 || !item)
            break;
        IMVDBPtr<IMVDBObjectInfo> object;
        if (item->QueryInterface(IMVDBObjectInfo::GetIDI(), object.GetVoidAddressOf()) == 0 && object)
            list->Add(object.Get());
    }
    // Puts the cursor at the start for the caller's first get_Next.
    list->Reset();
    return list;
}

void SourceStructureReader::ReadTableObjects(IMVDBListT<IMVDBUnknown>* list, bool unknownList)
{
    MV_PROFILE_SCOPE("Migrava::ReadTableObjects");
    if (list == nullptr)
        return;
    auto write = [](const std::string& text)
    {
        if (ILog* log = GetGlobalLog())
            log->WriteLog(text.c_str());
    };
    auto read = [&](int kind, std::string* status)
    { ReadTableObjectStructure(list, unknownList, kind, status); };
    const DbmsDescriptor& source = m_run.SourceVersion().primary;
    const DbmsDescriptor target = m_run.get_TargetDbms().primary;
    write("\nReading columns info:  ");
    // The status texts of kinds 18 and 19 are kept, because these are read before the columns but
    // reported under their own headings after them.
    std::string defaults, identities;
    read(18, &defaults);
    read(19, &identities);
    read(20, nullptr);
    write("\nReading columns...");
    read(17, nullptr);
    write("\nReading default values...");
    write(defaults);
    // The identity heading is left out for source type 1 and when the read answered "Not
    // supported"; the read itself has been made in either case.
    if (source.DbmsType != 1 && identities != "Not supported")
    {
        write("\nReading identity properties...");
        write(identities);
    }
    const std::pair<const char*, int> steps[] = {
        {"\nReading primary keys...", 21},
        {"\nReading foreign keys...", 22},
        {"\nReading unique constraints...", 24},
        {"\nReading check constraints...", 25},
        {"\nReading indexes...", 32},
        {"\nReading comments...", 26},
    };
    for (const auto& step : steps)
    {
        write(step.first);
        read(step.second, nullptr);
    }
    const bool sourceAse = source.DbmsType == 3 && source.SubType == 1;
    const bool targetAse = target.DbmsType == 3 && target.SubType == 1;
    // Rule bindings depend on the source alone, whereas default bindings are read just for the
    // pairs ASE to type 2 and type 2 to ASE.
    if (source.DbmsType == 2 || source.DbmsType == 28 || source.DbmsType == 29 || sourceAse)
    {
        write("\nReading rule bindings...");
        read(29, nullptr);
    }
    if ((sourceAse && target.DbmsType == 2) || (targetAse && source.DbmsType == 2))
    {
        write("\nReading default bindings...");
        read(30, nullptr);
    }
}
