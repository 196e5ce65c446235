// Pieces of the per-object conversion that need no converter.
#pragma once

#include <string>

// "<SQL>" + the text + "</SQL>": text outside the marked names escaped, each marked name
// ("<qualified_sql_identifier>...</qualified_sql_identifier>") kept with its markup and its text
// escaped where needed; a mark without its closing tag is plain text.
std::string BuildMarkedNamesXml(const std::string& text);
// The block put in front of an object's text when it cannot be converted: every line from the
// heading on begins with "----".
std::string MakeConversionFailureBlock(const std::string& errorText);
// The size measure of a source text: lines of 33 bytes, a started one counted.
int LogicalLinesOf(const std::string& text);
// Whether a statement, after blanks and comments, creates a routine, trigger or event.
bool CreatesRoutine(const std::string& text);
// A MySQL script of "--MigravaSD"-marked statements with its routines, triggers and events between
// "DELIMITER //" lines.
std::string WithMySqlDelimiters(const std::string& text);
// Every line that starts with a backslash (a client's own command) as a marked comment line.
std::string WithoutClientCommands(const std::string& text);
// A MySQL script's versioned comments ("/*!50003 CREATE*/", MariaDB's "/*M!100100 ... */") opened:
// their text is what a MySQL server runs. Strings, quoted names and other comments stay as written.
std::string WithVersionedCommentsOpened(const std::string& text);
