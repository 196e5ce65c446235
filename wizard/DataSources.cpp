// The data-source list.
#include "DataSources.h"

#include "ODBCEnv.h"

namespace
{

// Lists the data sources known to the ODBC driver manager by stepping through them one at a time
// until a call no longer succeeds. Each pass either stores an entry or, when a text was cut,
// enlarges the buffers and starts the list afresh.
bool Succeeded(SQLRETURN r)
{
    return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO;
}

} // namespace

int CDataSources::Load()
{
    Clear();
    m_entries.reserve(100);
    // Without an allocated environment the list stays empty and the result is still 1, so look at
    // m_entries to see what was found.
    if (m_environment == nullptr || m_environment->Handle() == SQL_NULL_HANDLE)
        return 1;
    std::vector<SQLCHAR> name(256);
    std::vector<SQLCHAR> description(256);
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;)
    {
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        SQLRETURN r = m_environment->DataSources(
            direction, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLength, description.data(),
            static_cast<SQLSMALLINT>(description.size()), &descriptionLength);
        // The end of the list and an error both leave here, keeping the entries read so far.
        if (!Succeeded(r))
            break;
        // A cut text: grow the buffers to the returned lengths and read the same entry again.
        if (nameLength >= static_cast<SQLSMALLINT>(name.size()) ||
            descriptionLength >= static_cast<SQLSMALLINT>(description.size()))
        {
            // A length of 256 already counts as cut in a 256-byte buffer, since the closing null
            // needs a byte; the buffer then grows to 257.
            if (nameLength >= static_cast<SQLSMALLINT>(name.size()))
                name.resize(static_cast<size_t>(nameLength) + 1);
            if (descriptionLength >= static_cast<SQLSMALLINT>(description.size()))
                description.resize(static_cast<size_t>(descriptionLength) + 1);
            // The driver manager has moved on: list again from the first entry.
            Clear();
            direction = SQL_FETCH_FIRST;
            continue;
        }
        m_entries.push_back(
            {std::string(reinterpret_cast<const char*>(name.data()), static_cast<size_t>(nameLength)),
             std::string(reinterpret_cast<const char*>(description.data()),
                         static_cast<size_t>(descriptionLength))});
        direction = SQL_FETCH_NEXT;
    }
    return 1;
}
