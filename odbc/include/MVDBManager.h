// The front door of MVDBOdbc: the manager that the factory export hands out and that creates
// database sessions.
#pragma once

#include "IMVDBDatabaseSession.h"
#include "MVDBMain.h"

class IMVDBManager : public IMVDBUnknown
{
public:
    static const char* GetIDI() { return "IDIMVDBManager"; }

    // Placeholders kept in their slots; each answers 0.
    virtual int Reserved1() = 0;
    virtual int Reserved2() = 0;
    // The last error with a reference added, or null.
    virtual IMVDBErrorInfo* GetError() = 0;
    // A new, independent session with one reference for the caller.
    virtual int CreateDatabaseSession(IMVDBDatabaseSession** session) = 0;

protected:
    ~IMVDBManager() = default;
};

class IMVDBManager2 : public IMVDBManager
{
public:
    static const char* GetIDI() { return "IDIMVDBManager2"; }

protected:
    ~IMVDBManager2() = default;
};

// The project's own operations of the manager, after the published slots; reached by
// QueryInterface, never exported.
class IMVDBManagerProject : public IMVDBManager2
{
public:
    static const char* GetIDI() { return "IDIMVDBManagerProject"; }

    // Lets "ParseObject" of this library's stylesheets parse with the parser library of folder
    // (null or empty: the folder of this library).
    virtual void InstallObjectParser(const char* folder) = 0;

protected:
    ~IMVDBManagerProject() = default;
};

class MVDBManager : public MVDBUnknownT<IMVDBManagerProject>
{
public:
    MVDBManager();

    int QueryInterface(const char* id, void** out) override;
    int Reserved1() override { return 0; }
    int Reserved2() override { return 0; }
    IMVDBErrorInfo* GetError() override;
    void InstallObjectParser(const char* folder) override;

protected:
    ~MVDBManager() override = default;

    IMVDBPtr<IMVDBErrorInfo> m_lastError;
};

class MVDBOdbc : public MVDBManager
{
public:
    int CreateDatabaseSession(IMVDBDatabaseSession** session) override;
};

// The manager factory: a new MVDBOdbc manager for the id "IDIMVDBManager" or "IDIMVDBManager2"
// (null: the first) with one reference in *out. The library's export answers with it, and a
// program that links this code calls it in place of loading the library. 0, or -1 for an unknown
// id or a null out.
int MVDBOdbcCreateInstance(const char* id, void** out, IMVDBErrorInfo** errorInfo);
