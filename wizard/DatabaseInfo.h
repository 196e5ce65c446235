// The source-database loader: connects a session of the database manager library to the chosen
// data source and builds the DatabaseInfo XML that the object pages work on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MVDBManager.h"
#include "XMLDatabaseInfoBuilder.h"

class ILog;
class IProfiler;

// One object picked on a page: an id (-1 when unset) and five texts.
struct CDBObjectInfo
{
    int Id = -1;
    std::string Texts[5];
};

class CDatabaseInfo
{
public:
    CDatabaseInfo() = default;
    ~CDatabaseInfo();
    CDatabaseInfo(const CDatabaseInfo&) = delete;
    CDatabaseInfo& operator=(const CDatabaseInfo&) = delete;

    // Holds a reference on the manager (the previous one released).
    void SetManager(IMVDBManager* manager);
    // Forgets the last load's data source, user, password and DBMS id (36).
    void Clear();
    // Connects and builds the XML of the kinds in kindMask (bit 1 << kind). False with the error
    // as XML in error ("<ConnectionError>..." when the connection failed).
    bool Load(const std::string& dataSource, const std::string& user, const std::string& password,
              uint32_t kindMask, std::string& xml, std::string& error, ILog* log = nullptr,
              IProfiler* profiler = nullptr);
    // Appends <Errors><ErrorInfo Description="..."/></Errors> with the description escaped.
    static void FormatErrorMsg(const std::string& description, std::string& text);
    // Ends the session of the last load.
    void Disconnect();

    const std::string& GetDataSource() const { return m_dataSource; }
    const std::string& GetUserName() const { return m_userName; }
    int GetDbmsType() const { return m_dbmsType; }
    IMVDBDatabaseSession* GetSession() const { return m_session.Get(); }
    CXMLDatabaseInfoBuilder& GetBuilder() { return m_builder; }

private:
    IMVDBPtr<IMVDBManager> m_manager;
    CXMLDatabaseInfoBuilder m_builder;
    std::string m_dataSource;
    std::string m_userName;
    std::string m_password;
    int m_dbmsType = 36;
    std::vector<CDBObjectInfo> m_lists[13];
    IMVDBPtr<IMVDBDatabaseSession> m_session;
};
