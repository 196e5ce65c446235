// The driver's interfaces: IMigravaCallback names output tables and schemas for the script writers
// and reports; IMigrava hands the run's options and state to the data exporter. Neither counts
// references: the driver lives until the process ends. Slot order is fixed across modules.
#pragma once

#include <cstdint>
#include <string>

#include "DbmsDescriptor.h"

class CExportDelimiters;
class CODBCManager;
class IMVDBDatabaseSession;
class IMVDBObjectInfo;
struct RSColumnDesc;

class IMigravaCallback
{
public:
    // The object's name as written in the target's SQL, with its schema when asked.
    virtual std::string GetOutTableName(IMVDBObjectInfo* object, int nameOnly, bool withSchema) = 0;
    // The object's schema (its parent's for an object with a "Parent" option).
    virtual std::string GetSchemaName(IMVDBObjectInfo* object) = 0;
    virtual ~IMigravaCallback() = default;
};

class IMigrava
{
public:
    virtual CExportDelimiters* get_ExportDelimiters() = 0;
    virtual char get_DecimalPoint() = 0;
    virtual const char* get_LobDir() = 0;
    virtual const char* get_SelectClause() = 0;
    virtual const char* get_IniFilePath() = 0;
    virtual const char* get_OutFilesName() = 0;
    virtual const char* get_OutTextFileName() = 0;
    virtual const char* get_ImportLobDir() = 0;
    virtual const char* get_ExportDir() = 0;
    virtual const char* get_DateFormat() = 0;
    virtual const char* get_TimeFormat() = 0;
    virtual const char* get_DateTimeFormat() = 0;
    virtual const char* get_ReplaceNewline() = 0;
    virtual const char* get_StatementDelimiter() = 0;
    virtual const char* get_BooleanRepresentation() = 0;
    virtual const char* get_ExcludedColumns() = 0;
    virtual bool get_OdbcFloatConversion() = 0;
    virtual int get_PrefetchRows() = 0;
    virtual int get_InsertCommitCount() = 0;
    virtual bool get_DDLOnly() = 0;
    virtual bool get_NonStop() = 0;
    virtual bool get_ResolveDelimiterConflicts() = 0;
    virtual bool get_ConvertEmptyStringsToNull() = 0;
    virtual bool get_ColumnNamesFirstRow() = 0;
    virtual bool get_LobInside() = 0;
    virtual bool get_RemoveTrailSpacesVarchar() = 0;
    virtual bool get_SqlplusToDate() = 0;
    virtual bool get_RemoveNewline() = 0;
    virtual bool get_SqlplusExitCmd() = 0;
    virtual bool get_Db2TimestampFormat() = 0;
    // The run's output format code; the exporter may change it.
    virtual int16_t* get_OutputFormat() = 0;
    // 2: UNIX, 1: Windows.
    virtual int get_ImportSystem() = 0;
    virtual int64_t get_DataFilePartSize() = 0;
    virtual int64_t get_DataFilePartSize2() = 0;
    virtual int get_StartRow() = 0;
    virtual int get_RowCount() = 0;
    virtual int get_FixFmtColumnGaps() = 0;
    virtual void set_HasLastDataFilePart(bool value) = 0;
    // The data-file part number of the current table; the exporter advances it.
    virtual int* get_DataFilePartCount() = 0;
    virtual IMVDBObjectInfo** get_CurrentTableInfo() = 0;
    virtual CODBCManager* get_ODBCManager() = 0;
    // A new reference to the session; the caller releases it.
    virtual IMVDBDatabaseSession* get_DatabaseSession() = 0;
    virtual DB_VERSION_INFO* get_SourceDBVersionInfo() = 0;
    virtual DB_VERSION_INFO get_TargetDbms() = 0;
    virtual int CreatePriKeyScriptBuild(IMVDBObjectInfo* table, const char* tableName) = 0;
    virtual std::string GetOutputDataFileFullName(int partMode) = 0;
    // 0 yes, 1 no, 2 auto, -1 missing or anything else.
    virtual int GetIniValueLogic(const char* section, const char* key) = 0;
    virtual std::string GetObjectFullName(IMVDBObjectInfo* object) = 0;
    virtual std::string GetOutTableName(IMVDBObjectInfo* object, int nameOnly, bool withSchema) = 0;
    virtual int GetTranslatedName(std::string& text, const char* name, const char* parentName, int kind) = 0;
    virtual int GetTableColumnType(std::string& text, const char* tableName, const RSColumnDesc* column) = 0;
    // The current table's output base name, as its data, format and import files are named.
    virtual std::string GetOutputFileBaseName() = 0;
    // True once the run was asked to stop (a stop signal): the exporter ends the table it writes.
    virtual bool get_StopRequested() = 0;

protected:
    ~IMigrava() = default;
};
