// Loads MVDBOdbc.so the way clients do and captures the library's trace in a log file.
#pragma once

#include "IMVDBDatabaseSession.h"
#include "MVDBManager.h"
#include "MVELog.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

class CMVDBOdbcLibrary
{
public:
    CMVDBOdbcLibrary()
    {
        // RTLD_NOW makes an unresolved symbol fail the load here instead of at a later call;
        // RTLD_LOCAL keeps the library's symbols from resolving those of libraries loaded later.
        m_handle = dlopen((std::string(MV_BIN_DIR) + "/MVDBOdbc.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle != nullptr)
            m_create = reinterpret_cast<MVDBLIBCreateInstanceFn>(dlsym(m_handle, "MVDBLIBCreateInstance"));
    }
    // Objects made by the library run its code, so they must be released before this unloads it.
    ~CMVDBOdbcLibrary()
    {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    CMVDBOdbcLibrary(const CMVDBOdbcLibrary&) = delete;
    CMVDBOdbcLibrary& operator=(const CMVDBOdbcLibrary&) = delete;

    // Null when the load or the symbol lookup failed; check it before calling.
    MVDBLIBCreateInstanceFn Create() const { return m_create; }

private:
    void* m_handle = nullptr;
    MVDBLIBCreateInstanceFn m_create = nullptr;
};

// A log whose trace file the test reads back.
class CTraceCapture
{
public:
    CTraceCapture()
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char folder[] = "/tmp/mv_session_traceXXXXXX";
        m_folder = mkdtemp(folder);
        m_log = new CLog(m_folder, "session.log", "session.trc", false);
        m_log->SetTraceEnabled(true);
    }
    ~CTraceCapture()
    {
        // Gives up this reference to the log before its folder is deleted.
        m_log.Clear();
        std::system(("rm -rf '" + m_folder + "'").c_str());
    }
    ILog* Log() const { return m_log.Get(); }
    // Rereads the file from its start, so the text includes traces of earlier connections.
    std::string Text() const
    {
        std::ifstream in(m_folder + "/session.trc");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string m_folder;
    IMVDBPtr<CLog> m_log;
};

inline std::string EnvText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}
