// The exporter component behind IMVDataExporter: the driver's wiring, the column order of the
// current table and the values the last table left for the load scripts.
#pragma once

#include <string>
#include <unordered_map>

#include "DbmsDescriptor.h"
#include "IMVDataExporter.h"

class MVDataExporter : public MVDBOptionSetT<IMVDataExporter>
{
public:
    MVDataExporter();
    ~MVDataExporter() override;

    int QueryInterface(const char* id, void** out) override;

    int set_Migrava(IMigrava* migrava) override;
    int set_DatabaseSession(IMVDBDatabaseSession* session) override;
    int set_ODBCManager(CODBCManager* manager) override;
    void set_Trace(bool trace) override;
    int set_Log(ILog* log) override;
    IMVDataExporter* get_Self() override { return this; }
    int ExportData(IMVDBObjectInfo* table, bool exportRows, std::string* query) override;
    int Execute(IMVDBObjectInfo* table, std::string* query) override;
    short ExecuteQuery(IMVDBObjectInfo* table, std::string* query) override;
    void ReWriteQueryForEndLOBs(std::string& out, IMVDBObjectInfo* table, const char* query) override;
    void GetDataFileName(std::string& name) override;
    void EncloseColumnData(std::string& out, const char* value) override;
    RSColumnDesc* GetColumnDesc(int position) override;
    int GetColumnDescOrder(int position) override;
    int get_XmlHeaderSize() override { return m_xmlHeaderSize; }
    int get_GeometryType() override { return m_geometryType; }
    int* get_LobFileCount() override { return &m_lobFileCount; }
    int* get_DataFilePartNumber() override { return &m_dataFilePartNumber; }
    short* get_ColumnCount() override { return &m_columnCount; }
    int get_InsertValueExtra() override { return m_insertValueExtra; }
    int get_InsertHeaderLength() override { return m_insertHeaderLength; }
    int get_RowBlockSize() override { return m_rowBlockSize; }
    bool get_DecodeNullChar() override { return m_decodeNullChar; }
    bool get_NoDirectPath() override { return m_noDirectPath; }
    const char* get_InsertHeader() override
    {
        return m_insertHeader.empty() ? nullptr : m_insertHeader.c_str();
    }
    int set_ErrorInfo(IMVDBErrorInfo* errorInfo) override;
    int get_ErrorInfo(IMVDBErrorInfo** errorInfo) override;

    // The target's character set for the loader: the INI value "sqlldr_character_set" of [ora],
    // upper-cased, for an Oracle target; empty for every other.
    void GetCharEncoding(std::string& out) override;
    CODBCManager* get_ODBCManager() override { return m_manager; }

    // The INSERT statement head of the current table; its length goes to length.
    const char* GetInsertHeader(int* length);

    // Result position -> descriptor index, filled when long columns move to the end of the query.
    void SetColumnDescOrder(int position, int index);
    void SetColumnDescDefaultOrder();
    // The geometry type the spatial check would find (for tests without an Oracle source).
    void set_GeometryType(int type) { m_geometryType = type; }

private:
    int PrepareColumns();
    int AllocateBuffers();
    void SetAdditioalConvertingInfo(RSColumnDesc* column);
    bool DatetimeWithFraction(RSColumnDesc* column);
    bool TimeToInteger(RSColumnDesc* column, const std::string& targetType);
    bool BooleanToChar(RSColumnDesc* column, const std::string& targetType);
    bool ConvertE2A(RSColumnDesc* column, const std::string& targetType);
    void IsExportedColumn(RSColumnDesc* column);
    void MarkSpatialColumns();
    std::string SourceTableName(IMVDBObjectInfo* table);
    int SourceDbms() const;
    // Whether a column is a MySQL BIT(n) of more than one bit read for PostgreSQL, whose value
    // the query reads as its n binary digits (the text a bit string takes).
    bool IsBitString(const RSColumnDesc& column) const;
    bool ReadsBitStrings() const;
    int TargetDbms() const;

    IMVDBObjectInfo* m_table = nullptr;
    bool m_longCharacter = false;
    IMVDBDatabaseSession* m_session = nullptr;
    CODBCManager* m_manager = nullptr;
    DB_VERSION_INFO m_target;
    DB_VERSION_INFO m_source;
    IMigrava* m_migrava = nullptr;
    bool m_trace = false;
    // ExecuteQuery only prepares a MariaDB query: Execute runs it once it knows its final form.
    bool m_describeFirst = false;
    ILog* m_log = nullptr;
    IMVDBErrorInfo* m_errorInfo = nullptr;
    std::unordered_map<int, int> m_columnOrder;

    int m_xmlHeaderSize = 0;
    int m_geometryType = 0;
    int m_lobFileCount = 0;
    int m_dataFilePartNumber = 0;
    short m_columnCount = 0;
    int m_insertValueExtra = 0;
    int m_insertHeaderLength = 0;
    int m_rowBlockSize = 0;
    bool m_decodeNullChar = false;
    bool m_noDirectPath = false;
    std::string m_insertHeader;
};
