// The name-list request: names split and classified, searched through the session, collected once
// each, and fresh infos for plain names that found nothing.
#include "CODBCTemplateList.h"

#include "CODBCObjectInfos.h"
#include "IMVDBIdentifierInfo.h"
#include "IdentifierRules.h"
#include "DbmsCatalog.h"
#include "MVDBModule.h"

#include <cctype>

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Products whose objects are named without a schema.
bool HasNoSchemas(int32_t dbmsType)
{
    // Decides how a name without a schema is read: for these products SplitTemplateName takes
    // ORDERS as an exact name, for all others as a search.
    switch (dbmsType)
    {
    case 36: // undefined
    case MVDB_DB_MySQL:
    case 5: // Pervasive
    case MVDB_DB_ACCESS:
    case MVDB_DB_INTERBASE:
    case MVDB_DB_FIREBIRD:
    case 38: // Excel
    case 39: // FoxPro
    case 41: // Lotus Notes
        return true;
    default:
        return false;
    }
}

// Strips all leading and trailing quotes, not just one pair, and leaves quotes inside the text
// alone.
std::string TrimDoubleQuotes(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && text[begin] == '"')
        ++begin;
    // Stopping at begin keeps the length from going negative: a text made only of quotes comes out
    // empty.
    while (end > begin && text[end - 1] == '"')
        --end;
    return text.substr(begin, end - begin);
}
} // namespace

// Cuts the text at each bar and drops empty parts, so "A||B" gives A and B. A null text gives no
// names, and Init then returns its initial -1.
std::vector<std::string> SplitTemplateNames(const char* text)
{
    std::vector<std::string> names;
    if (text == nullptr)
        return names;
    const std::string all(text);
    size_t start = 0;
    // The bound includes size() itself. After a trailing bar, as in "A|", start is 2 and equals
    // the size; find gives npos, the empty last part is dropped and start moves to 3, which ends
    // the loop.
    while (start <= all.size())
    {
        size_t bar = all.find('|', start);
        if (bar == std::string::npos)
            bar = all.size();
        std::string name = all.substr(start, bar - start);
        if (!name.empty())
        {
            // Leading blanks are removed only once a name has been kept: "A| B" gives A and B,
            // while a first name keeps its blanks. Trailing blanks stay in either case.
            if (!names.empty())
            {
                size_t first = 0;
                while (first < name.size() && IsBlank(name[first]))
                    ++first;
                name.erase(0, first);
            }
            // Tested again because trimming can use up the whole part, as in "A|  ".
            if (!name.empty())
                names.push_back(name);
        }
        start = bar + 1;
    }
    return names;
}

// Writes the search pattern and tells whether it holds a wildcard: "EMP*" becomes "EMP%" and
// answers true, "EMP" is copied and answers false. A "%" already in the name counts too; null
// gives an empty pattern and false.
bool CheckTemplateName(const char* name, std::string& pattern)
{
    pattern = name != nullptr ? name : "";
    // "*" is a single byte in UTF-8 and never part of a longer character.
    for (char& c : pattern)
        if (c == '*')
            c = '%';
    return !pattern.empty() && pattern.find('%') != std::string::npos;
}

// Besides splitting, answers true when a name has to be searched although it has no wildcard: it
// lacks a schema on a product that uses them. Init then treats it as a template and creates no
// fresh info for it.
bool SplitTemplateName(const std::string& pattern, int32_t dbmsType, std::string& schema, std::string& object)
{
    const DB_VERSION_INFO key(dbmsType, -1, -1, -1, -1, -1, 36, -1, -1, -1, -1, -1);
    SplitQualifiedName(pattern, schema, object, key);
    // Quotes go only after the split, because each part has its own pair; trimming "A"."B" as a
    // whole would leave the inner quotes behind.
    if (dbmsType == MVDB_DB_ORA)
    {
        schema = TrimDoubleQuotes(schema);
        object = TrimDoubleQuotes(object);
    }
    return schema.empty() && !HasNoSchemas(dbmsType);
}

CODBCTemplateList::CODBCTemplateList(CODBCDatabaseSession* session, int kind)
    : m_pDatabaseSession(session), m_nKind(kind), m_pItems(new CMVDBUnknownList())
{
}

// The count is read back after each Add because get_Next needs it to tell a listing that never had
// objects from one that has simply ended.
void CODBCTemplateList::Collect(IMVDBObjectInfo* info)
{
    m_pItems->Add(static_cast<IMVDBUnknown*>(info));
    m_pItems->get_Length(&m_nCount);
}

// Creates an info for a name the search did not find, collects it and files it in the session
// cache. A call that reports success but hands back no object is turned into -1.
int CODBCTemplateList::CreateFresh(const std::string& schema, const std::string& object)
{
    IMVDBPtr<IMVDBObjectInfo> info;
    int result = m_pDatabaseSession->create_new_object(info.GetAddressOf(), m_nKind);
    if (result < 0 || !info)
        return result < 0 ? result : -1;
    IMVDBIdentifierInfo* facts = m_pDatabaseSession->GetIdentifierInfo();
    // The info carries the names in normalized case, while the cache entry below is filed under
    // the schema and object exactly as passed in.
    info->set_Schema(NormalizeIdentifierCase(schema, facts, nullptr).c_str());
    info->set_Name(NormalizeIdentifierCase(object, facts, nullptr).c_str());
    IMVDBPtr<IMVDBObjectInfo> handed;
    result = info->QueryInterface(IMVDBObjectInfo::GetIDI(), handed.GetVoidAddressOf());
    if (result < 0 || !handed)
        return result < 0 ? result : -1;
    Collect(handed.Get());
    // The cache call takes a list, so the new info gets one of its own; m_pItems may also hold
    // objects of other names.
    IMVDBPtr<CMVDBUnknownList> single(new CMVDBUnknownList());
    single->Add(static_cast<IMVDBUnknown*>(handed.Get()));
    m_pDatabaseSession->AddObjectsToCache(m_nKind, "", schema.c_str(), object.c_str(), single.Get());
    return result;
}

int CODBCTemplateList::Init(const char* names, int32_t flags)
{
    MV_PROFILE_SCOPE("CODBCTemplateList::Init");
    int result = -1;
    // A kind the product does not support answers 300 for every name searched.
    bool searched = false;
    bool unsupported = true;
    const int32_t dbmsType = m_pDatabaseSession->GetDbmsVersion().primary.DbmsType;
    // With the parameter at 0 wildcards are neither translated nor looked for, yet a name without
    // a schema can still become a search through SplitTemplateName.
    int nameIsTemplate = 1;
    ::GetParam(m_pDatabaseSession.Get(), "OBJECT_NAME_IS_TEMPLATE", &nameIsTemplate);
    for (const std::string& name : SplitTemplateNames(names))
    {
        std::string pattern = name;
        bool isTemplate = false;
        if (nameIsTemplate != 0)
            isTemplate = CheckTemplateName(name.c_str(), pattern);
        std::string schema;
        std::string object;
        if (SplitTemplateName(pattern, dbmsType, schema, object))
            isTemplate = true;
        // The adjustments hold for this name only.
        int32_t nameFlags = flags;
        if (isTemplate && (nameFlags & MVDB_TEMPLATE_SEARCH_TEMPLATES_WITH_BODY) != 0)
            nameFlags |= MVDB_TEMPLATE_SEARCH;
        if (!isTemplate)
            nameFlags |= MVDB_TEMPLATE_PLAIN_NAME;
        bool found = false;
        // A plain name is searched only if the flags ask for it; otherwise it goes straight to
        // CreateFresh below.
        if (isTemplate || (nameFlags & (MVDB_TEMPLATE_SEARCH | MVDB_TEMPLATE_SEARCH_PLAIN)) != 0)
        {
            // Kind 13 is looked up in the session cache only, under the whole pattern instead of
            // its split parts. It leaves searched false, so the closing 300 rule does not apply to
            // it.
            if (m_nKind == 13)
            {
                IMVDBPtr<IMVDBListT<IMVDBUnknown>> cached;
                result = m_pDatabaseSession->FindCachedObjects(13, "", "", pattern.c_str(),
                                                               cached.GetAddressOf(), 0);
                if (cached)
                {
                    IMVDBPtr<IMVDBUnknown> entry;
                    while (cached->get_Next(entry.GetAddressOf()) == 0)
                    {
                        if (!entry)
                            continue;
                        IMVDBPtr<IMVDBObjectInfo> info;
                        if (entry->QueryInterface(IMVDBObjectInfo::GetIDI(), info.GetVoidAddressOf()) == 0 &&
                            info)
                        {
                            Collect(info.Get());
                            found = true;
                        }
                        // Emptied so that the next get_Next writes into a pointer that holds
                        // nothing.
                        entry = nullptr;
                    }
                }
            }
            else
            {
                IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> list;
                result = m_pDatabaseSession->get_Objects(m_nKind, "", schema.c_str(), object.c_str(),
                                                         list.GetAddressOf(), nameFlags);
                searched = true;
                unsupported = unsupported && result == 300;
                if (list)
                {
                    int code = 0;
                    for (;;)
                    {
                        IMVDBPtr<IMVDBObjectInfo> item;
                        code = list->get_Next(item.GetAddressOf());
                        if (code != 0)
                            break;
                        if (item)
                        {
                            Collect(item.Get());
                            found = true;
                        }
                    }
                    // The failure is kept for get_Next to report, since result still holds the
                    // answer of get_Objects. Objects already delivered for this name take
                    // precedence and the failure is not recorded.
                    if (code < 0 && !found)
                    {
                        m_pErrorInfo = nullptr;
                        m_pDatabaseSession->get_ErrorInfo(m_pErrorInfo.GetAddressOf());
                        m_nErrorCode = code;
                    }
                }
                else if (result < 0)
                {
                    m_pErrorInfo = nullptr;
                    m_pDatabaseSession->get_ErrorInfo(m_pErrorInfo.GetAddressOf());
                    m_nErrorCode = result;
                }
            }
        }
        // The result of CreateFresh replaces that of a failed search. After 300 no info is made,
        // as the product does not have this kind.
        if (!isTemplate && !found && result != 300)
            result = CreateFresh(schema, object);
    }
    m_bReady = true;
    return searched && unsupported ? 300 : result;
}

int CODBCTemplateList::get_Next(IMVDBObjectInfo** item)
{
    MV_PROFILE_SCOPE("CODBCTemplateList::get_Next");
    if (item == nullptr)
        return -4;
    *item = nullptr;
    if (!m_bReady)
        return -1;
    IMVDBPtr<IMVDBUnknown> entry;
    const int code = m_pItems->get_Next(entry.GetAddressOf());
    // An object collected for any name keeps m_nCount above 0 and so hides the failure. The flag
    // lets it out once per pass; the following call returns 100, so a caller that loops to the end
    // stops.
    if (code == 100 && m_nCount == 0 && m_pErrorInfo && !m_bErrorHandedOver)
    {
        // A listing that ends without objects after a failed search reports that failure.
        m_bErrorHandedOver = true;
        m_pDatabaseSession->set_ErrorInfo(m_pErrorInfo.Get());
        return m_nErrorCode;
    }
    if (code < 0 || code == 100)
        return code;
    if (!entry)
        return -1;
    return entry->QueryInterface(IMVDBObjectInfo::GetIDI(), reinterpret_cast<void**>(item));
}

int CODBCTemplateList::Reset()
{
    m_bReady = true;
    // Lets a kept failure be reported again in the new pass.
    m_bErrorHandedOver = false;
    return m_pItems->Reset();
}

int SessionGetNamedObjects(CODBCDatabaseSession* session, int32_t kind, const char* names,
                           IMVDBListT<IMVDBObjectInfo>** list, int32_t flags)
{
    if (list == nullptr)
        return -4;
    *list = nullptr;
    // Kinds outside this set, such as 1, 10 and 11, are refused with -3 before the session is
    // used.
    switch (kind)
    {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        break;
    default:
        return -3;
    }
    try
    {
        IMVDBPtr<CODBCTemplateList> templates(new CODBCTemplateList(session, kind));
        const int result = templates->Init(names, flags);
        // For a failure or 300 the caller's list pointer stays null.
        if (result < 0 || result == 300)
            return result;
        return templates->QueryInterface(MVDBListId<IMVDBObjectInfo>::Get(), reinterpret_cast<void**>(list));
    }
    catch (...)
    {
        // Exceptions end here and reach the caller as -1.
        return -1;
    }
}
