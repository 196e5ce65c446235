// The MicroKernel writer of the exporter: each table as a MicroKernel sequential load file (see
// CMicroKernelRecord), with the field of every column chosen by its mapped target type.
#pragma once

#include <string>
#include <vector>

#include "ExportData.h"
#include "MicroKernelRecord.h"

class CConvertRowsToMicroKernelFormat : public CExportData
{
public:
    CConvertRowsToMicroKernelFormat(IMigrava* migrava, IMVDataExporter* exporter);
    ~CConvertRowsToMicroKernelFormat() override;

    int compute(IMVDBObjectInfo* table) override;
    int InitExport() override;
    int PreFetchRow(std::vector<RSColumnDesc*>& columns, int format, DataOutputer* outputer) override;
    int ConvertRow(std::vector<RSColumnDesc*>& columns, int format, CExportDelimiters* delimiters,
                   DataOutputer* outputer) override;
    int PostFetchRow(std::vector<RSColumnDesc*>& columns, int format, DataOutputer* outputer) override;

private:
    // Lays out the record's fields; the exported columns in result order.
    void BuildLayout(CMicroKernelRecord& record, std::vector<RSColumnDesc*>& exported);
    // The row loop: the last fetch result, or -1 after a reported failure.
    int WriteRows(CMicroKernelRecord& record, const std::vector<RSColumnDesc*>& exported);
    // The local path of the long-value file WriteLOB wrote last.
    std::string LobFilePath(RSColumnDesc* column);
};
