// The record of a MicroKernel sequential load file: the field layout of a table's columns, the
// record of each row with its long values appended, and the file's framing (length, comma,
// record, CR LF, and the final 1A).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BtrieveTypeFormat.h"

class DataOutputer;
struct RSColumnDesc;

class CMicroKernelRecord
{
public:
    // Adds the next exported column's field; false when its type has no field (the column is not
    // written).
    bool AddColumn(const std::string& targetType, int size, int scale, bool nullable,
                   const std::string& name);
    // Ends the layout: a record is at least 4 bytes; the buffer is allocated and the fields placed.
    void Finish();

    // Bytes of the fixed part of a record.
    size_t FixedLength() const { return m_buffer.size(); }
    size_t ColumnCount() const { return m_fields.size(); }
    // The formatter of the column added at `index`, or null when it has none.
    CBtrieveTypeFormat* Formatter(size_t index) const { return m_fields[index].format.get(); }
    // Offset of the column's field in the record.
    size_t FieldOffset(size_t index) const { return m_fields[index].offset; }

    // Builds one row from the columns in the order they were added. A long column's value goes to
    // a file through `writeLob` (its path, empty for NULL); its field holds the length and the
    // offset where the value follows the fixed part. Throws CBtrieveFormatError.
    void BuildRow(const std::vector<RSColumnDesc*>& columns,
                  const std::function<std::string(RSColumnDesc*)>& writeLob);
    // Writes the row built last: "<length>,", the record, the long values (their files are deleted)
    // and CR LF. False with the reason in `error`.
    bool WriteRow(DataOutputer& out, std::string& error);
    // The end of the file: one byte 1A.
    static bool WriteEnd(DataOutputer& out, std::string& error);

    const std::vector<unsigned char>& Record() const { return m_buffer; }
    int64_t RowLength() const { return m_rowLength; }

private:
    struct Field
    {
        std::unique_ptr<CBtrieveTypeFormat> format;
        size_t offset = 0;
        bool nullable = false;
    };
    struct Lob
    {
        std::string path;
        int64_t length = 0;
    };

    void BuildFields(const std::vector<RSColumnDesc*>& columns,
                     const std::function<std::string(RSColumnDesc*)>& writeLob, int64_t& total);

    std::vector<Field> m_fields;
    size_t m_next = 0;
    // The byte that the next BIT column may share, and the bit it would take.
    bool m_bitOpen = false;
    size_t m_bitByte = 0;
    int m_bitPosition = 0;
    std::vector<unsigned char> m_buffer;
    std::vector<Lob> m_lobs;
    int64_t m_rowLength = 0;
};
