// MVDBOdbc.so loaded as the program loads it, for tests that connect a real database session.
#pragma once

#include <dlfcn.h>

#include <string>

#include "IMVDBDatabaseSession.h"
#include "MVDBManager.h"
#include "TestConnection.h"

namespace MvMigravaTest
{

class CSessionLibrary
{
public:
    // RTLD_NOW resolves every symbol at load, so an unresolved one leaves a null handle here
    // instead of stopping a later call.
    CSessionLibrary() : m_handle(dlopen(MV_BIN_DIR "/MVDBOdbc.so", RTLD_NOW | RTLD_LOCAL)) {}
    ~CSessionLibrary()
    {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    // A copy would close the same handle twice.
    CSessionLibrary(const CSessionLibrary&) = delete;
    CSessionLibrary& operator=(const CSessionLibrary&) = delete;

    // The library's factory makes a manager and the manager makes the session. A library, factory,
    // manager or session that can't be had, or a refused connection, gives an empty pointer, so
    // callers test it before use.
    IMVDBPtr<IMVDBDatabaseSession> Connect(const std::string& dsn, const std::string& user)
    {
        IMVDBPtr<IMVDBDatabaseSession> session;
        if (m_handle == nullptr)
            return session;
        auto create = reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(m_handle, "MVDBLIBCreateInstance"));
        IMVDBPtr<IMVDBManager2> manager;
        if (create == nullptr || create("IDIMVDBManager2", manager.GetVoidAddressOf(), nullptr) != 0 ||
            manager->CreateDatabaseSession(session.GetAddressOf()) != 0)
            return IMVDBPtr<IMVDBDatabaseSession>();
        session->SetDataSourceName(dsn.c_str());
        session->SetUserName(user.c_str());
        session->SetPassword(MvTest::EnvText("MV_TEST_PASSWORD").c_str());
        if (session->Connect() != 0)
            session.Clear();
        return session;
    }

private:
    // Closing it may unmap the code behind the sessions, so they must be released before this
    // object.
    void* m_handle;
};

} // namespace MvMigravaTest
