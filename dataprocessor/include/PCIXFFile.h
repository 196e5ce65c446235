// One table written as PC/IXF file parts: every part starts with the same H, T and C records, holds
// whole rows of D records and ends with an A record; a new part starts after the row that brings the
// data records to the part size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "PCIXFDataWritter.h"

class PCIXFFile
{
public:
    // partName gives the path of a part from its number (0 first); a part size of 0 or less never splits.
    PCIXFFile(PCIXFContext& context, std::function<std::string(int)> partName, int64_t partSize);
    ~PCIXFFile();
    PCIXFFile(const PCIXFFile&) = delete;
    PCIXFFile& operator=(const PCIXFFile&) = delete;

    // Builds the H, T and C records and writes the first part's. On failure `error` holds the text
    // ("Creating ixf file" and the system's error for a part that cannot be created).
    bool Start(const std::string& tableName, const std::tm& now,
               const std::vector<PCIXFDataWritter*>& writers, std::string& error);
    // Writes the current row's D records. A value the records cannot carry fails with the writer's
    // text, a short write or a part that cannot be created with the system's error.
    bool WriteRow(std::string& error);
    // Ends the current part with its A record and starts the next with the same H, T and C records.
    bool NextPart(std::string& error);
    // Ends the current part with its A record and closes it.
    bool Finish(std::string& error);

    // Bytes of every record written, of all parts.
    int64_t TotalBytes() const { return m_totalBytes; }
    // Data-record bytes of the current part.
    int64_t PartBytes() const { return m_partBytes; }
    int PartCount() const { return m_part + 1; }
    // The writer whose value failed the last WriteRow, or null.
    const PCIXFDataWritter* FailedWriter() const { return m_failedWriter; }

private:
    bool OpenPart(std::string& error);
    bool Write(const void* data, size_t length, std::string& error);
    bool ClosePart(std::string& error);

    PCIXFContext& m_context;
    std::function<std::string(int)> m_partName;
    int64_t m_partSize;
    std::vector<PCIXFDataWritter*> m_writers;
    std::vector<unsigned char> m_header;
    std::vector<unsigned char> m_table;
    std::FILE* m_file = nullptr;
    int m_part = 0;
    int64_t m_partBytes = 0;
    int64_t m_totalBytes = 0;
    const PCIXFDataWritter* m_failedWriter = nullptr;
};
