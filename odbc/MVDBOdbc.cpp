// The manager of MVDBOdbc and its factory.
#include "MVDBManager.h"

#include <new>

#include "CODBCDatabaseSession.h"
#include "ParserLoader.h"

MVDBManager::MVDBManager()
{
    MV_PROFILE_SCOPE("MVDBManager::MVDBManager");
}

// The three manager ids share one pointer, so IMVDBManagerProject must remain usable as each of
// the other two interfaces. On success the caller owns the added reference; other ids go to the
// base class.
int MVDBManager::QueryInterface(const char* id, void** out)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    if (MVDBIdEquals(id, IMVDBManager::GetIDI()) || MVDBIdEquals(id, IMVDBManager2::GetIDI()) ||
        MVDBIdEquals(id, IMVDBManagerProject::GetIDI()))
    {
        *out = static_cast<IMVDBManagerProject*>(this);
        AddRef();
        return 0;
    }
    return MVDBUnknownT<IMVDBManagerProject>::QueryInterface(id, out);
}

void MVDBManager::InstallObjectParser(const char* folder)
{
    InstallDatabaseInfoObjectParser(folder != nullptr ? folder : "");
}

// The caller must release the returned object; null means that no error is stored.
IMVDBErrorInfo* MVDBManager::GetError()
{
    MV_PROFILE_SCOPE("MVDBManager::GetError");
    IMVDBErrorInfo* error = m_lastError.Get();
    if (error != nullptr)
        error->AddRef();
    return error;
}

int MVDBOdbc::CreateDatabaseSession(IMVDBDatabaseSession** session)
{
    MV_PROFILE_SCOPE("MVDBOdbc::CreateDatabaseSession");
    if (session == nullptr)
        return -1;
    *session = nullptr;
    CODBCDatabaseSession* created = new CODBCDatabaseSession();
    const int result =
        created->QueryInterface(IMVDBDatabaseSession::GetIDI(), reinterpret_cast<void**>(session));
    // On failure no reference was handed out, so the new session is destroyed here.
    if (result < 0)
    {
        created->Destroy();
        *session = nullptr;
    }
    return result;
}

// A null id asks for IMVDBManager. The id of IMVDBManagerProject is refused here, although
// QueryInterface answers it on an existing manager.
int MVDBOdbcCreateInstance(const char* id, void** out, IMVDBErrorInfo** errorInfo)
{
    if (out == nullptr)
        return -1;
    if (errorInfo != nullptr)
        *errorInfo = nullptr;
    *out = nullptr;
    if (id == nullptr)
        id = IMVDBManager::GetIDI();
    if (!MVDBIdEquals(id, IMVDBManager::GetIDI()) && !MVDBIdEquals(id, IMVDBManager2::GetIDI()))
        return -1;
    MVDBOdbc* manager = new (std::nothrow) MVDBOdbc();
    // Thanks to nothrow, a failed allocation gives -1 instead of an exception.
    if (manager == nullptr)
        return -1;
    const int result = manager->QueryInterface(id, out);
    if (result < 0)
        manager->Destroy();
    return result;
}
