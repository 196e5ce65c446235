// The PC/IXF writer of the exporter: each table as PC/IXF file parts (see PCIXFFile), one column
// writer per exported column whose target type PC/IXF carries.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ExportData.h"
#include "PCIXFDataWritter.h"
#include "PCIXFFile.h"

class CConvertPCIXF : public CExportData
{
public:
    CConvertPCIXF(IMigrava* migrava, IMVDataExporter* exporter);
    ~CConvertPCIXF() override;

    // The base's fetch loop; the table names the file's T record.
    int compute(IMVDBObjectInfo* table) override;
    int InitExport() override;
    int ConvertRow(std::vector<RSColumnDesc*>& columns, int format, CExportDelimiters* delimiters,
                   DataOutputer* outputer) override;
    int PostFetchRow(std::vector<RSColumnDesc*>& columns, int format, DataOutputer* outputer) override;
    // Ends the current part and starts the next; 0 or -1. Parts also start from ConvertRow when
    // the part size is reached.
    virtual int ReopenFile();

    // Creates the writer of one column; false when its type is not written (or, with `failed`
    // set, when the column cannot be described).
    bool SetUpColumn(RSColumnDesc* column, int recordNumber, int order, bool& failed);
    // Ends the current part with its A record and closes it; 0 or -1.
    int WriteApplicationData();

    size_t WriterCount() const { return m_writers.size(); }

private:
    void ReportFailure(const std::string& text);
    void AddBytes();

    // The whole value of a long column for a writer that is not a LOB file writer; false after a
    // reported failure.
    bool ReadLongValue(RSColumnDesc* column, std::string& value, bool& isNull);

    std::unique_ptr<PCIXFContext> m_context;
    std::vector<std::unique_ptr<PCIXFDataWritter>> m_writers;
    // The column of each writer.
    std::vector<RSColumnDesc*> m_writerColumns;
    std::unique_ptr<PCIXFFile> m_file;
    std::string m_tableName;
    std::string m_typeTableName;
    IMVDBObjectInfo* m_table = nullptr;
    int m_singleByteCodePage = 1252;
    int m_doubleByteCodePage = 1200;
    int64_t m_countedBytes = 0;
    bool m_open = false;
};
