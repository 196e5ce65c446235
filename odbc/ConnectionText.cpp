/*
 * Builds the ODBC connection text that has psqlODBC read rows through a cursor, 10000 at a time,
 * and braces values that would break such a text. StreamingConnectionText first looks in the data
 * source's odbc.ini section and answers an empty text if the option is set there under either key.
 * It also answers an empty text when the data source or user would need braces, so callers must
 * handle that case.
 */
#include "ConnectionText.h"

#include <odbcinst.h>

namespace
{

std::string InBraces(const std::string& value)
{
    std::string text = "{";
    for (const char c : value)
    {
        text += c;
        // A closing brace inside the value is doubled so that it does not end the value: a}b
        // becomes {a}}b}.
        if (c == '}')
            text += '}';
    }
    return text + "}";
}

} // namespace

bool DataSourceSets(const std::string& dataSource, const char* key, const char* shortKey)
{
    for (const char* name : {key, shortKey})
    {
        char value[64] = {0};
        if (SQLGetPrivateProfileString(dataSource.c_str(), name, "", value, sizeof value, "odbc.ini") > 0 &&
            value[0] != 0)
            return true;
    }
    return false;
}

std::string BracedConnectionValue(const std::string& value)
{
    if (value.find_first_of(";{}=") == std::string::npos && (value.empty() || value.front() != ' '))
        return value;
    return InBraces(value);
}

std::string StreamingConnectionText(const std::string& dataSource, const std::string& user,
                                    const std::string& password)
{
    if (DataSourceSets(dataSource, "UseDeclareFetch", "B6"))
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
