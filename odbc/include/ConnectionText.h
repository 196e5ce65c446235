// Connection texts the session hands to SQLDriverConnect.
#pragma once

#include <string>

// A connection-string value in braces with "}" doubled when it holds attribute syntax, so that
// a user name or password can never add or change an attribute.
std::string BracedConnectionValue(const std::string& value);

// psqlODBC's connection attributes of UseDeclareFetch and UseServerSidePrepare, read by each
// statement as it runs.
constexpr int kDeclareFetchAttribute = 65539;
constexpr int kServerSidePrepareAttribute = 65540;

// Whether the data source's section of odbc.ini (user or system) gives a psqlODBC key a value,
// under its name or its short name.
bool DataSourceSets(const std::string& dataSource, const char* key, const char* shortKey);

// The text that opens a psqlODBC data source streaming its results (UseDeclareFetch=1 and a fetch
// size), so that a large table is read in blocks instead of whole into memory. Empty when the data
// source sets UseDeclareFetch itself, or when its name or the user name would need braces (psqlODBC
// keeps them in a user name): the caller then opens it as it is.
std::string StreamingConnectionText(const std::string& dataSource, const std::string& user,
                                    const std::string& password);
