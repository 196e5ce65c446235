// The interface of the data exporter that MVDataProcessor.so hands to the migration driver. Slot
// order is fixed across modules: the base operations, the option set, then the exporter's own.
#pragma once

#include <cstdint>
#include <string>

#include "MVDBOptionSet.h"

class CODBCManager;
class IMigrava;
class IMVDBDatabaseSession;
class IMVDBErrorInfo;
class IMVDBObjectInfo;
class ILog;
struct RSColumnDesc;

class IMVDataExporter : public IMVDBOptionSet
{
public:
    static const char* GetIDI() { return "IDIMVDataExporter"; }

    virtual int set_Migrava(IMigrava* migrava) = 0;
    // Holds one reference to the session.
    virtual int set_DatabaseSession(IMVDBDatabaseSession* session) = 0;
    // The driver's result-set reader; not owned.
    virtual int set_ODBCManager(CODBCManager* manager) = 0;
    virtual void set_Trace(bool trace) = 0;
    // Installs the log for the whole library.
    virtual int set_Log(ILog* log) = 0;
    virtual IMVDataExporter* get_Self() = 0;
    // Exports (or only counts) the rows of one table; 0 on success.
    virtual int ExportData(IMVDBObjectInfo* table, bool exportRows, std::string* query) = 0;
    virtual int Execute(IMVDBObjectInfo* table, std::string* query) = 0;
    virtual short ExecuteQuery(IMVDBObjectInfo* table, std::string* query) = 0;
    virtual void ReWriteQueryForEndLOBs(std::string& out, IMVDBObjectInfo* table, const char* query) = 0;
    // The data file of the run: the export folder joined with /OTF, or with /OFN and ".txt".
    virtual void GetDataFileName(std::string& name) = 0;
    // The value in double quotes when it holds the column or the line delimiter; empty for null.
    virtual void EncloseColumnData(std::string& out, const char* value) = 0;
    // The descriptor of a result position through the column order; null when out of range.
    virtual RSColumnDesc* GetColumnDesc(int position) = 0;
    virtual int GetColumnDescOrder(int position) = 0;
    // Values of the last table's preparation and writing.
    virtual int get_XmlHeaderSize() = 0;
    virtual int get_GeometryType() = 0;
    virtual int* get_LobFileCount() = 0;
    virtual int* get_DataFilePartNumber() = 0;
    virtual short* get_ColumnCount() = 0;
    virtual int get_InsertValueExtra() = 0;
    virtual int get_InsertHeaderLength() = 0;
    virtual int get_RowBlockSize() = 0;
    virtual bool get_DecodeNullChar() = 0;
    virtual bool get_NoDirectPath() = 0;
    virtual const char* get_InsertHeader() = 0;
    // Holds one reference to the error info.
    virtual int set_ErrorInfo(IMVDBErrorInfo* errorInfo) = 0;
    // A new reference (null when none); -4 for a null out pointer.
    virtual int get_ErrorInfo(IMVDBErrorInfo** errorInfo) = 0;
    // The target's character set for the loader (empty but for an Oracle target).
    virtual void GetCharEncoding(std::string& out) = 0;
    // The driver's result-set reader given by set_ODBCManager (the writers read rows from it).
    virtual CODBCManager* get_ODBCManager() = 0;

protected:
    ~IMVDataExporter() = default;
};
