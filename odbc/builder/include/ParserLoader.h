// Loading the SQL parser for a database info and parsing one text with it.
#pragma once

#include <string>

#include "DbmsDescriptor.h"
#include "IMVDBSQLParser.h"

// Gives *parser the database info and normal parsing mode: a parser passed in is kept when it
// accepts the info, else (or when none is passed) one is loaded from folder + "MVParser.dll"
// (an empty folder: the folder of the library that holds this code). 0 or a negative code.
int CreateParser(IMVDBDatabaseInfo* info, IMVDBSQLParser** parser, std::string folder);

// The grammar library name of a product ("MVParserOracle.dll"); only DbmsType and SubType count.
std::string GetParserLibraryName(DB_VERSION_INFO version);

// Parses text: result receives the parse XML, message "OK!" or the parser's error. The parse
// result, or -4 without a parser.
int RawParseQuery(const char* text, IMVDBSQLParser** parser, std::string* result, std::string* message);

// Parses text with the parser of a product named as in the DBMS catalogue; out receives the
// parse XML or an error element. Always 0.
int ParseSqlToXml(const char* text, const char* productName, std::string& out);
// The same with the parser library of folder.
int ParseSqlToXml(const char* text, const char* productName, std::string& out, const std::string& folder);

// Lets the dependency stylesheet's "ParseObject" parse through ParseSqlToXml, with the parser
// library of folder (empty: the folder of the library that holds this code).
void InstallDatabaseInfoObjectParser(const std::string& folder = std::string());
