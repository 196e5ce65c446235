// MicroKernel records and load-file framing.
#include "MicroKernelRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <limits>

#include "CODBCManager.h"
#include "DataOutputer.h"
#include "MVEUtils.h"

namespace
{

std::string SystemErrorText(const std::string& context, int code)
{
    CSystemError error;
    return error.GetErrorMessage(context.c_str(), code);
}

// Sends the data in pieces of at most 1 GiB, because Write takes a 32-bit length. A short write
// counts as a failure and is not continued. Length zero returns true without a call to Write.
bool WriteAll(DataOutputer& out, const void* data, size_t length, std::string& error)
{
    const char* p = static_cast<const char*>(data);
    while (length > 0)
    {
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(length, 1u << 30));
        uint32_t written = 0;
        if (!out.Write(p, piece, &written, nullptr) || written != piece)
        {
            // A short write may leave errno at 0; EIO then gives the message a cause.
            error = SystemErrorText("Writing to the text file", errno != 0 ? errno : EIO);
            return false;
        }
        p += piece;
        length -= piece;
    }
    return true;
}

} // namespace

// Places the next field behind the earlier ones; the order of the calls is the order of the
// columns in BuildRow. Offsets alone are kept here, since the buffer they refer to is allocated in
// Finish.
bool CMicroKernelRecord::AddColumn(const std::string& targetType, int size, int scale, bool nullable,
                                   const std::string& name)
{
    Field field;
    field.format = CreateBtrieveTypeFormat(targetType, size, scale, name);
    field.nullable = nullable;
    if (field.format == nullptr)
    {
        // The field is kept without a format so that the indexes of m_fields still match those of
        // the columns; the later loops skip it.
        m_fields.push_back(std::move(field));
        m_bitOpen = false;
        return false;
    }
    field.offset = m_next;
    if (field.format->IsBit())
    {
        auto* bit = field.format.get();
        // Non-nullable BIT columns in a row share a byte, eight to a byte; a nullable one has its
        // own null byte and bit byte.
        if (!nullable && m_bitOpen && m_bitPosition < 7)
        {
            // Position 7 is the last in a byte, so after eight BIT columns in a row the ninth
            // takes the other branch and opens a new byte.
            field.offset = m_bitByte;
            ++m_bitPosition;
        }
        else
        {
            m_next += bit->FieldBytes(nullable);
            m_bitOpen = !nullable;
            m_bitByte = field.offset;
            m_bitPosition = 0;
        }
        m_fields.push_back(std::move(field));
        return true;
    }
    // A field of another type ends the run, so a later BIT cannot join a byte that lies before
    // this field.
    m_bitOpen = false;
    m_next += static_cast<size_t>(field.format->FieldBytes(nullable));
    m_fields.push_back(std::move(field));
    return true;
}

// Call it after the last AddColumn: the formats receive raw pointers into m_buffer, which must not
// be resized afterwards. The buffer has at least 4 bytes, even without columns.
void CMicroKernelRecord::Finish()
{
    m_buffer.assign(std::max<size_t>(m_next, 4), 0);
    // Bit positions follow from the order of the fields sharing a byte.
    size_t lastByte = std::numeric_limits<size_t>::max();
    int position = 0;
    for (Field& field : m_fields)
    {
        if (field.format == nullptr)
            continue;
        field.format->SetDestination(m_buffer.data() + field.offset);
        if (!field.format->IsBit())
            continue;
        // Offsets 4, 4, 5 give positions 0, 1, 0. The starting value of lastByte is no real
        // offset, so the first BIT gets 0.
        position = (field.offset == lastByte && !field.nullable) ? position + 1 : 0;
        lastByte = field.nullable ? std::numeric_limits<size_t>::max() : field.offset;
        field.format->SetBitPosition(position);
    }
}

// Fills the fixed part and collects the files of the long values; Finish must have run. From here
// on the record owns the files writeLob returned: WriteRow deletes them after writing, the handler
// below when a field fails.
void CMicroKernelRecord::BuildRow(const std::vector<RSColumnDesc*>& columns,
                                  const std::function<std::string(RSColumnDesc*)>& writeLob)
{
    std::fill(m_buffer.begin(), m_buffer.end(), 0);
    m_lobs.clear();
    int64_t total = static_cast<int64_t>(m_buffer.size());
    try
    {
        BuildFields(columns, writeLob, total);
    }
    catch (...)
    {
        for (const Lob& lob : m_lobs)
            ::unlink(lob.path.c_str());
        m_lobs.clear();
        throw;
    }
    m_rowLength = total;
}

// Fields and columns are paired by index, up to the shorter list. Long values follow the fixed
// part in field order: with a buffer of 20 bytes and values of 100 and 50 bytes, they start at 20
// and 120 and total ends at 170.
void CMicroKernelRecord::BuildFields(const std::vector<RSColumnDesc*>& columns,
                                     const std::function<std::string(RSColumnDesc*)>& writeLob,
                                     int64_t& total)
{
    for (size_t i = 0; i < m_fields.size() && i < columns.size(); ++i)
    {
        CBtrieveTypeFormat* format = m_fields[i].format.get();
        RSColumnDesc* column = columns[i];
        if (format == nullptr)
            continue;
        if (!format->IsLong())
        {
            if (column->IsLob)
                throw CBtrieveFormatError(format->ColumnName(),
                                          "a long value cannot be written to a field of fixed length");
            column->UpdateData();
            format->Convert(column);
            continue;
        }
        int64_t length = 0;
        // A long column's value is read by writeLob, which also tells whether it is NULL.
        const bool inBuffer =
            !column->IsLob && (column->Indicator == SQL_NULL_DATA || column->Buffer == nullptr);
        std::string path = inBuffer ? std::string() : writeLob(column);
        // The indicator is tested again because writeLob may just have set it.
        if (column->Indicator == SQL_NULL_DATA)
            path.clear();
        if (!path.empty())
        {
            struct stat info;
            if (::stat(path.c_str(), &info) != 0)
                throw CBtrieveFormatError(SystemErrorText("Opening lob file - " + path, errno));
            length = info.st_size;
            // Listed before the size check, so that BuildRow also deletes this file when the check
            // throws.
            m_lobs.push_back({path, length});
        }
        if (length > std::numeric_limits<int32_t>::max() ||
            total + length > std::numeric_limits<int32_t>::max())
            throw CBtrieveFormatError(format->ColumnName(),
                                      "a long value of " + std::to_string(length) +
                                          " bytes does not fit a record (at most 2 GB)");
        // The limit above keeps both casts within int32_t.
        format->SetLob(column, static_cast<int32_t>(total), static_cast<int32_t>(length));
        total += length;
    }
}

// Writes the length as text, a comma, the fixed part, the long values and a line end. The length
// covers neither itself, the comma nor the line end: a row of 170 bytes starts with "170,".
bool CMicroKernelRecord::WriteRow(DataOutputer& out, std::string& error)
{
    const std::string head = std::to_string(m_rowLength) + ",";
    bool ok = WriteAll(out, head.data(), head.size(), error) &&
              WriteAll(out, m_buffer.data(), m_buffer.size(), error);
    std::vector<char> piece(65535);
    for (const Lob& lob : m_lobs)
    {
        if (!ok)
            break;
        FILE* file = std::fopen(lob.path.c_str(), "rb");
        if (file == nullptr)
        {
            error = SystemErrorText("Opening lob file - " + lob.path, errno);
            ok = false;
            break;
        }
        int64_t copied = 0;
        size_t n = 0;
        while (ok && (n = std::fread(piece.data(), 1, piece.size(), file)) > 0)
        {
            ok = WriteAll(out, piece.data(), n, error);
            copied += static_cast<int64_t>(n);
        }
        // The length already written in front of the row counts on the size found in BuildFields,
        // so a file that has since grown or shrunk fails the row.
        if (ok && (std::ferror(file) || copied != lob.length))
        {
            error = SystemErrorText("Reading lob file - " + lob.path, std::ferror(file) ? EIO : ENODATA);
            ok = false;
        }
        std::fclose(file);
    }
    // The files go after a failed write too; clearing the list keeps a later call from touching
    // them again.
    for (const Lob& lob : m_lobs)
        ::unlink(lob.path.c_str());
    m_lobs.clear();
    return ok && WriteAll(out, "\r\n", 2, error);
}

bool CMicroKernelRecord::WriteEnd(DataOutputer& out, std::string& error)
{
    return WriteAll(out, "\x1a", 1, error);
}
