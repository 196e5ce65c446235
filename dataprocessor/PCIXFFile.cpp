// PC/IXF file parts of one table.
#include "PCIXFFile.h"

#include <cerrno>

#include "MVEUtils.h"

namespace
{
std::string SystemErrorText(const char* context, int code)
{
    // The reason text comes from CSystemError, built from the context phrase and the errno value;
    // callers read errno in the same expression, before any other library call can change it.
    CSystemError error;
    return error.GetErrorMessage(context, code);
}
} // namespace

PCIXFFile::PCIXFFile(PCIXFContext& context, std::function<std::string(int)> partName, int64_t partSize)
    : m_context(context), m_partName(std::move(partName)), m_partSize(partSize)
{
}

PCIXFFile::~PCIXFFile()
{
    // ClosePart sets m_file to null, so this closes only a part that was left open, and it does so
    // without writing an application record.
    if (m_file != nullptr)
        std::fclose(m_file);
}

bool PCIXFFile::Start(const std::string& tableName, const std::tm& now,
                      const std::vector<PCIXFDataWritter*>& writers, std::string& error)
{
    m_writers = writers;
    // The header and table records are built once and kept, because OpenPart writes the same bytes
    // at the head of each part.
    m_header.assign(PCIXF::kHeaderRecordSize, 0);
    m_table.assign(PCIXF::kTableRecordSize, 0);
    try
    {
        MakePCIXFHeaderRecord(m_header.data(), writers.size(), now, m_context);
        MakeTableRecord(m_table.data(), tableName, writers.size());
    }
    catch (const PCIXFError& e)
    {
        error = e.what();
        return false;
    }
    m_part = 0;
    return OpenPart(error);
}

bool PCIXFFile::OpenPart(std::string& error)
{
    // Only row data counts towards the part size; m_totalBytes also takes in the header, table,
    // column and application records.
    m_partBytes = 0;
    const std::string path = m_partName(m_part);
    m_file = std::fopen(path.c_str(), "w+b");
    if (m_file == nullptr)
    {
        error = SystemErrorText("Creating ixf file", errno);
        return false;
    }
    if (!Write(m_header.data(), m_header.size(), error) || !Write(m_table.data(), m_table.size(), error))
        return false;
    unsigned char record[PCIXF::kColumnRecordSize];
    for (PCIXFDataWritter* writer : m_writers)
    {
        writer->GetColumnRecord(record);
        if (!Write(record, sizeof record, error))
            return false;
    }
    return true;
}

bool PCIXFFile::Write(const void* data, size_t length, std::string& error)
{
    if (m_file == nullptr)
    {
        error = "Writing ixf file\nThe file is not open";
        return false;
    }
    if (std::fwrite(data, 1, length, m_file) != length)
    {
        error = SystemErrorText("Writing ixf file", errno != 0 ? errno : EIO);
        return false;
    }
    m_totalBytes += static_cast<int64_t>(length);
    return true;
}

bool PCIXFFile::WriteRow(std::string& error)
{
    // Set only when a writer refuses its value. After an output error it stays null, which lets a
    // caller tell the two failures apart.
    m_failedWriter = nullptr;
    for (PCIXFDataWritter* writer : m_writers)
    {
        size_t length = 0;
        const unsigned char* record = nullptr;
        try
        {
            record = writer->GetColumnData(length);
        }
        catch (const PCIXFError& e)
        {
            m_failedWriter = writer;
            error = e.what();
            return false;
        }
        if (!Write(record, length, error))
            return false;
        m_partBytes += static_cast<int64_t>(length);
    }
    // The check comes after the whole row, so a row is not split between parts. With a size of
    // 1000 and rows of 300 bytes, the fourth row brings 1200 and closes the part. Zero or less
    // keeps one part.
    if (m_partSize > 0 && m_partBytes >= m_partSize)
        return NextPart(error);
    return true;
}

bool PCIXFFile::NextPart(std::string& error)
{
    if (!ClosePart(error))
        return false;
    ++m_part;
    return OpenPart(error);
}

bool PCIXFFile::ClosePart(std::string& error)
{
    unsigned char record[PCIXF::kApplicationRecordSize];
    MakeApplicationRecord(record, m_header.data());
    bool ok = Write(record, sizeof record, error);
    if (m_file != nullptr)
    {
        // Buffered data may reach the disk only in fclose, so its result counts too. Clearing
        // errno keeps an older code out of the message, and an earlier write error is not
        // overwritten.
        errno = 0;
        if (std::fclose(m_file) != 0 && ok)
        {
            error = SystemErrorText("Writing ixf file", errno != 0 ? errno : EIO);
            ok = false;
        }
        // The stream is gone even when fclose fails, so the pointer must not be used or closed
        // again.
        m_file = nullptr;
    }
    return ok;
}

bool PCIXFFile::Finish(std::string& error)
{
    return ClosePart(error);
}
