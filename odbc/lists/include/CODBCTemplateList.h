// The list behind a request for the objects of one kind named by several names ("|a|s.b*|"):
// each name is searched through the session (templates always, plain names on request), the found
// objects are collected once each, and a plain name that found nothing gets a fresh info that
// the session caches.
#pragma once

#include <string>
#include <vector>

#include "CMVDBUnknownList.h"
#include "CODBCDatabaseSession.h"
#include "IMVDBObjectInfo.h"

// Search flags of the name-list request.
enum MVDB_TEMPLATE_LIST_FLAGS : int
{
    MVDB_TEMPLATE_SEARCH = 1,
    MVDB_TEMPLATE_SEARCH_TEMPLATES_WITH_BODY = 2,
    MVDB_TEMPLATE_SEARCH_PLAIN = 4,
    MVDB_TEMPLATE_PLAIN_NAME = 8,
};

// The names of a name text: split at runs of "|", leading white space removed from every name after
// the first.
std::vector<std::string> SplitTemplateNames(const char* text);

// The name with every "*" turned into "%"; true when the result is not empty and holds "%".
bool CheckTemplateName(const char* name, std::string& pattern);

// Schema and object parts of one name as the session's product writes them; Oracle parts lose
// their double quotes. True when the name asks for a search over all schemas.
bool SplitTemplateName(const std::string& pattern, int32_t dbmsType, std::string& schema,
                       std::string& object);

class CODBCTemplateList : public CMVDBListT<IMVDBObjectInfo>
{
public:
    CODBCTemplateList(CODBCDatabaseSession* session, int kind);

    int Init(const char* names, int32_t flags);

    int get_Next(IMVDBObjectInfo** item) override;
    int Reset() override;
    int get_Length(int*) override { return -3; }
    int Add(IMVDBObjectInfo*) override { return -3; }
    int Clear() override { return -3; }
    int get_Statistics(int* first, int*) override
    {
        if (first == nullptr)
            return -4;
        *first = m_nCount;
        return 0;
    }

protected:
    ~CODBCTemplateList() override = default;

private:
    void Collect(IMVDBObjectInfo* info);
    int CreateFresh(const std::string& schema, const std::string& object);

    IMVDBPtr<CODBCDatabaseSession> m_pDatabaseSession;
    int m_nKind;
    IMVDBPtr<CMVDBUnknownList> m_pItems;
    int m_nCount = 0;
    bool m_bReady = false;
    bool m_bErrorHandedOver = false;
    IMVDBPtr<IMVDBErrorInfo> m_pErrorInfo;
    int m_nErrorCode = 0;
};

// The session's name-list request: a template list of the kind over the names, handed out as an
// object list; the kinds without such a list answer -3.
int SessionGetNamedObjects(CODBCDatabaseSession* session, int32_t kind, const char* names,
                           IMVDBListT<IMVDBObjectInfo>** list, int32_t flags);
