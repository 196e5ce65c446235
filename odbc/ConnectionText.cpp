#include "ConnectionText.h"

#include <odbcinst.h>

namespace
{

// Whether the data source's section of odbc.ini (user or system) gives the key a value.
bool DataSourceSets(const std::string& dataSource, const char* key)
{
    char value[64] = {0};
    return SQLGetPrivateProfileString(dataSource.c_str(), key, "", value, sizeof value, "odbc.ini") > 0 &&
           value[0] != 0;
}

std::string InBraces(const std::string& value)
{
    std::string text = "{";
    for (const char c : value)
    {
        text += c;
        if (c == '}')
            text += '}';
    }
    return text + "}";
}

} // namespace

std::string BracedConnectionValue(const std::string& value)
{
    if (value.find_first_of(";{}=") == std::string::npos && (value.empty() || value.front() != ' '))
        return value;
    return InBraces(value);
}

std::string StreamingConnectionText(const std::string& dataSource, const std::string& user,
                                    const std::string& password)
{
    // "B6" is psqlODBC's short name of the same key.
    if (DataSourceSets(dataSource, "UseDeclareFetch") || DataSourceSets(dataSource, "B6"))
        return std::string();
    if (BracedConnectionValue(dataSource) != dataSource || BracedConnectionValue(user) != user)
        return std::string();
    std::string text = "DSN=" + dataSource;
    if (!user.empty())
    {
        // Always braced: psqlODBC decodes "+" and "%" in an unbraced password.
        text += ";UID=" + user + ";PWD=" + InBraces(password);
    }
    return text + ";UseDeclareFetch=1;Fetch=10000";
}
