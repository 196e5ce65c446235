// The driver's functions over objects, names and kinds.
#include "ObjectFunctions.h"

#include <strings.h>

#include <set>
#include <utility>

#include "IMVDBDatabaseInfo.h"
#include "IMVDBObjectInfo.h"
#include "IdentifierRules.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "ObjectKinds.h"
#include "OptionRecordList.h"

// Gives the conversion driver small answers about objects, names and products, with nothing
// changeable kept between calls. Texts are built or escaped in one pass, and an object's
// descendants are collected by asking the database info for each child id. Supported kinds,
// statement terminators and owner rules are chosen by the DbmsType number, in one case with the
// major version too. The option look-ups only forward to the option functions.
std::string BuildProjectFileXml(const std::string& project, const std::string& databaseInfo)
{
    std::string text = "<ROOT><ProjectFile>" + project + "</ProjectFile>" + databaseInfo + "</ROOT>";
    static const std::string declaration = "<?xml version=\"1.0\" ?>";
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    // The declaration is matched exactly, so one with an encoding or other spacing stays. The
    // search resumes behind each removed piece, and text that a removal joins is not searched
    // again.
    for (size_t at = text.find(declaration); at != std::string::npos; at = text.find(declaration, from))
    {
        out.append(text, from, at - from);
        from = at + declaration.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

namespace
{

bool IsListedChild(const std::string& xmlName)
{
    // A result of -1 means that the name is no kind; the three literal names are let in on top of
    // the kinds.
    return MVDBIdentifierStringToType(xmlName.c_str()) != -1 || xmlName == "DropTable" ||
           xmlName == "DropIndex" || xmlName == "TableData";
}

} // namespace

std::vector<IMVDBPtr<IMVDBObjectInfo>> MVDBGetChildObjectsList(IMVDBObjectInfo* object)
{
    MV_PROFILE_SCOPE("MVDBGetChildObjectsList");
    std::vector<IMVDBPtr<IMVDBObjectInfo>> result;
    if (object == nullptr)
        return result;
    IMVDBDatabaseInfo2* database = object->get_DatabaseInfo();
    if (database == nullptr)
        return result;
    // Each level keeps its children and the position of the next one; a child list that reaches
    // an object twice lists it once, so a looped list ends.
    struct Level
    {
        std::vector<int32_t> ids;
        size_t next = 0;
    };
    std::set<int32_t> seen;
    std::vector<Level> stack;
    stack.push_back({{object->get_ChildObjects()->begin(), object->get_ChildObjects()->end()}, 0});
    while (!stack.empty())
    {
        // This reference holds only until the push_back at the end of the round, which may move
        // the levels. The position is therefore advanced before that, and the level is fetched
        // anew each round.
        Level& level = stack.back();
        if (level.next == level.ids.size())
        {
            stack.pop_back();
            continue;
        }
        const int32_t id = level.ids[level.next++];
        // The id is marked before the look-up, so one that cannot be fetched is not asked for
        // again.
        if (!seen.insert(id).second)
            continue;
        IMVDBObjectInfo* raw = nullptr;
        if (database->get_ObjectId(id, &raw) != 0 || raw == nullptr)
            continue;
        IMVDBPtr<IMVDBObjectInfo> child;
        child.Attach(raw);
        std::string xmlName;
        ::GetParam(child.Get(), "XMLName", &xmlName);
        if (IsListedChild(xmlName))
            result.push_back(child);
        // Runs for a child that was not listed too. The new level goes on top and is finished
        // before the siblings: children A and B, with A1 below A, come out as A, A1, B.
        MVDBChildObjectList* children = child->get_ChildObjects();
        if (children != nullptr && !children->empty())
            stack.push_back({{children->begin(), children->end()}, 0});
    }
    return result;
}

bool IsObjectKindSupported(int kind, IMVDBDatabaseInfo2* database)
{
    DB_VERSION_INFO version;
    if (database != nullptr)
        database->get_DbmsVersion(&version);
    const int id = version.primary.DbmsType;
    switch (kind)
    {
    // Product 2 needs major version 9 or later, the other four have the kind at any version. The
    // cast turns -1 into 4294967295, which passes the test, while 8 does not.
    case 3:
        // An unknown major version (-1) counts as a new one.
        return id == 6 || id == 1 || id == 4 || id == 35 ||
               (id == 2 && static_cast<unsigned>(version.primary.MajorVersion) >= 9u);
    case 5:
        for (const int with : {7, 32, 9, 8, 1, 0, 30, 10, 13, 2, 4, 35, 6})
            if (id == with)
                return true;
        return false;
    case 10:
    case 11:
        return id == 2;
    // A kind without a case of its own is reported as supported for every product.
    default:
        return true;
    }
}

std::string EscapeRegexChars(const std::string& text)
{
    static const std::string special = "*+?{^.$|()[";
    std::string out;
    // Twice the length covers the worst case, a backslash before every character; "a.b" becomes
    // "a\.b".
    out.reserve(text.size() * 2);
    for (const char c : text)
    {
        if (special.find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

std::string GetStatementDelimiter(const DB_VERSION_INFO& version)
{
    switch (version.primary.DbmsType)
    {
    case 0:
    case 5:
    case 10:
    case 30:
        return std::string();
    default:
        return ";";
    }
}

void GetTargetOwnerQualifiedName(const std::string& owner, const std::string& name, std::string& schemaOut,
                                 std::string& nameOut, const DB_VERSION_INFO& target)
{
    const int id = target.primary.DbmsType;
    const bool sqlServerLike = id == 2 || id == 3;
    std::string ownerText = owner;
    if (!owner.empty() && sqlServerLike && strcasecmp(owner.c_str(), "sa") == 0)
        ownerText = "dbo";
    // Both outputs are cleared before name is read, so name must not be the same string as either
    // of them.
    schemaOut.clear();
    nameOut.clear();
    SplitQualifiedName(name, schemaOut, nameOut, target);
    // The owner only fills a schema that the split left empty, and only for these targets; for
    // others it stays empty. Owner "scott" gives "SCOTT" on target 1 but stays "scott" on target
    // 2, and "SA" in any case of letters gives "dbo" there.
    if (schemaOut.empty() && !owner.empty() && (id == 1 || id == 0 || id == 30 || id == 10 || sqlServerLike))
        schemaOut = sqlServerLike ? ownerText : UpperCaseText(ownerText);
}

std::string GetOptionName(int option)
{
    return GetOptionKeyName(option);
}

std::string GetOptionIniSection(int option)
{
    return GetOptionSectionName(option);
}
