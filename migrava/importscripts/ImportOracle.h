// Oracle import commands: SQL*Plus runs the DDL files, SQL*Loader loads each data file through a
// control file of its own. The password never appears in a generated text: it is read from
// MIGRAVA_ORACLE_PWD when the script runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ImportScripts.h"

// One exported column as the control file describes it.
struct OraControlColumn
{
    std::string name;       // the result-set name
    std::string targetName; // the target's column name
    std::string targetType; // the target data type text
    int sqlType = 12;
    long columnSize = 0;
    int decimalDigits = 0;
    long displaySize = 0;
    bool nullable = true;
    bool excluded = false;
    bool lob = false;
    int lobKind = 1; // 1 character, 2 binary
    long maxLobLength = 0;
    int specialKind = 0;        // 1: written as a timestamp; 5: spatial geometry
    long longLength = 0;        // character length of a LONG target type
    bool longRawToBlob = false; // BLOB target of a LONG RAW source column
    bool fraction = false;      // date-time with fractional seconds
    std::string informixType;   // Informix source: the column's type text ("DATETIME HOUR TO MINUTE")
};

// What the control file reads of the run.
struct OraControlSettings
{
    bool banner = true;
    std::string versionText, timeText; // ctime form, newline included
    std::string tableName;             // the INTO TABLE name
    bool needCreateDDL = true;
    int direct = -1; // -1 not set, 0 yes, 1 no, 2 auto
    std::string optionsClause;
    bool unrecoverable = false;
    std::string characterSet; // sqlldr_character_set
    bool utf8Data = false;    // the data file is UTF-8
    std::string lengthSemantics;
    std::string loadOption;
    int outputFormat = 0; // CSV 0, FIX 1, TAB 2
    bool decodeNullChar = false;
    int sourceId = 7;
    bool standardLineDelimiter = true;
    std::string escapedLineDelimiter = "\\n";
    bool lobInside = false;
    std::string lobsInfile, lobsInfileLength;
    std::string dateFormat, timeFormat, datetimeFormat;
    int fixSpaceForSign = -1; // INI logic value; 1 (no) narrows integer columns by one
    int fixColumnGaps = 0;
    int geometryType = 0;
    bool crlf = false; // Windows import system
    // The run's script translation and date-time joining; identity when unset.
    std::function<std::string(const std::string&)> translate;
    std::vector<OraControlColumn> columns;
};

// What the Oracle writers read beyond the shared writer settings.
struct OracleWriterSettings
{
    std::string sqlplus = "sqlplus";
    std::string sqlloader = "sqlldr";
    std::string service;      // the connect string's service
    bool hasPassword = false; // the run has a target password: the commands read it at run time
    int maxErrors = -1, streamSize = -1;
    long rowSize = -1, bindSize = -1;
    long prefetchRows = 1000;
    long rowWidth = 0;    // the sum of the exported non-LOB columns' display sizes
    long maxLongData = 0; // the largest long column length
    // The delimiter-conflict file's terminators (placeholders, CR removed, LF as "\n").
    std::string conflictColumnTerminator, conflictRecordTerminator;
    OraControlSettings control;
    bool identityScript = false; // the table's "_id.sql" was written: the table step runs it
};

// The SQL*Plus command that runs name + suffix + ".sql".
ToolText OraDDLCommand(const WriterSettings& settings, const OracleWriterSettings& oracle,
                       const std::string& name, const std::string& suffix, bool printTool);
// One SQL*Loader command per data file (parts, then the conflict file) and their control files.
ToolText OraLoadCommands(const WriterSettings& settings, const OracleWriterSettings& oracle,
                         std::vector<GeneratedFile>& files);
// The control file text of one data file.
std::string OraControlFileText(const OraControlSettings& settings, const std::string& dataFile,
                               const std::string& columnTerminator, const std::string& recordTerminator,
                               bool append);
// "t.txt" gives "t", any other name stays.
std::string OraControlBaseName(const std::string& dataFile);
// SQL*Loader's buffer size for a row width and the largest long value.
long OraBufferSize(long rowWidth, long maxLongData);
// A LOB filler name: upper case, "_" for blanks, "_FILE" added, at most 30 characters.
std::string OraFillerName(const std::string& targetName);
// The Oracle date-time format of an Informix DATETIME qualifier ("DATETIME HOUR TO MINUTE": "HH24:MI").
std::string InformixDateTimeFormat(const std::string& typeText);
// A placeholder as a terminator: CR removed, LF written as backslash n.
std::string OraPlaceholderTerminator(const std::string& placeholder);
