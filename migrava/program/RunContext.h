// What a room's class takes from the run: the settings and state the rooms share (options, names,
// log, session, the object lists) and the steps of the run a room calls. The driver implements it;
// each room holds it by reference and keeps to itself what only it uses.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DbmsDescriptor.h"
#include "DependencySort.h"
#include "IMVDBList.h"
#include "MVXslt.h"

class IMVDBDatabaseSession;
class IMVDBOptionSet;
class IMVDBSQLConverter2;
class Migrava;
class ILog;
struct _xmlDoc;

// Number of object kinds (0 Table ... 16 Event).
constexpr int kObjectKindCount = 17;

class RunContext
{
public:
    typedef IMVDBPtr<IMVDBListT<IMVDBObjectInfo>> ObjectListArray[kObjectKindCount];

    virtual ~RunContext() = default;

    // The driver itself, for the helpers that keep it (report manager, comparison pairs).
    virtual Migrava* Driver() = 0;

    // Options of the command line and the INI file.
    virtual bool HasCommand(const char* name) const = 0;
    virtual const std::string& OutputFolder() const = 0;
    virtual const std::string& ReportFolder() const = 0;
    virtual const std::string& GetDataSource() const = 0;
    virtual const std::string& GetUser() const = 0;
    virtual const std::string& GetPassword() const = 0;
    virtual const std::string& GetDataSource2() const = 0;
    virtual const std::string& GetUser2() const = 0;
    virtual const std::string& GetPassword2() const = 0;
    virtual const std::string& TargetHost() const = 0;
    virtual const std::string& TargetDatabaseName() const = 0;
    virtual const std::string& GetTargetDisplayName() const = 0;
    virtual const std::string& GetTargetVersionText() const = 0;
    virtual bool& GenerateReports() = 0;
    virtual time_t GetRunStartTime() const = 0;
    virtual const std::string& GetProjectXml() const = 0;
    virtual std::string CommandValue(const char* name) const = 0;
    virtual int GetMigrationSequence() const = 0;
    virtual bool GetTrace() const = 0;
    virtual bool HasSelect() const = 0;
    virtual const std::string& SelectFileName() const = 0;
    virtual bool TwoSteps() const = 0;
    // The project XML (the structure read takes out what a selection replaces).
    virtual std::string& ProjectXml() = 0;
    // The options document every transformer that takes the options is given.
    virtual const std::shared_ptr<_xmlDoc>& OptionsDocument() const = 0;
    // The per-kind name filters (/T, /V ...) the structure read selects by.
    virtual std::vector<std::string>& ObjectFilters() = 0;

    // The source: its session, its product and the per-kind lists read from it.
    virtual IMVDBPtr<IMVDBDatabaseSession>& SourceSession() = 0;
    virtual bool SessionConnected() const = 0;
    virtual DB_VERSION_INFO& SourceVersion() = 0;
    virtual ObjectListArray& ObjectLists() = 0;
    virtual IMVDBSQLConverter2* GetConverter() const = 0;
    virtual DB_VERSION_INFO get_TargetDbms() = 0;
    // The kinds a structure read found unsupported by the source.
    virtual std::set<int>& NotSupportedKinds() = 0;
    virtual std::string GetObjectFullName(IMVDBObjectInfo* object) = 0;

    // Steps of the run.
    virtual int CreateDatabaseSession(IMVDBDatabaseSession** session) = 0;
    virtual void SetSessionParams(IMVDBOptionSet* session) = 0;
    virtual int Connect(IMVDBDatabaseSession* session, const char* dataSource, const char* user,
                        const char* password) = 0;
    virtual int SetParamsAfterConnect() = 0;
    virtual std::string GetConnectInfo(IMVDBDatabaseSession* session) = 0;
    virtual void Disconnect(IMVDBDatabaseSession* session) = 0;
    virtual void OnDatabaseSessionError(IMVDBObjectInfo* object) = 0;
    virtual int DataTypeMapping() = 0;
    virtual int BuildOptions() = 0;
    virtual int ReadDataSourceStructure() = 0;
    virtual MVDBObjectInfoList& CreateFlatObjectList(MVDBObjectInfoList& out,
                                                     IMVDBListT<IMVDBObjectInfo>* list) = 0;
    virtual void CreateGeneralCmd() = 0;
    virtual int InitTransformHelper(int resourceId,
                                    const std::shared_ptr<xml::XMLTransformer>& transformer) = 0;
    virtual std::shared_ptr<xml::XMLTransformer> GetTransformHelper(int resourceId) const = 0;
};
