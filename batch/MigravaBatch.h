// MigravaBatch: runs the statements of one SQL script, one after the other, against an ODBC data
// source, printing a progress line per statement; the exit code tells whether all of them ran.
#pragma once

#include <sql.h>
#include <stdio.h>

#include <memory>
#include <string>

#include "StatementSplitter.h"

class CMVCommandLineParser;
class CODBCDatabaseSession;
class IMVDBManager2;
class IMVDBDatabaseSession;

// The run's result: every statement ran, some failed, or the run stopped before the statements
// (main exits with 0, 1 and 255).
enum
{
    kBatchAllRan = 0,
    kBatchSomeFailed = 1,
    kBatchStopped = -1
};

class CMigravaBatch
{
public:
    // Prints the banner and creates the parser; nothing is parsed yet.
    CMigravaBatch(int argc, char** argv);
    // Closes the script and releases the session, then the manager (which disconnects).
    virtual ~CMigravaBatch();
    CMigravaBatch(const CMigravaBatch&) = delete;
    CMigravaBatch& operator=(const CMigravaBatch&) = delete;

    // The whole run: parameters, session, connection, statements.
    int Make();
    // Reads the command line (and its options file); 0, or -1 after printing why not.
    int SetParams();
    // The switch's value when given (also when empty), else the default ("" for a null default).
    std::string GetParameter(const char* name, const char* defaultValue) const;
    // Prints the usage text; with wait, and standard input a terminal, waits for one key.
    void PrintUsage(bool wait);
    // Creates the manager and the session; 0 or -1.
    int CreateDatabaseSession();
    // Connects with the data source, the user and the password; 0 or -1.
    int Connect();
    // Runs every statement of the script: kBatchAllRan, kBatchSomeFailed, or kBatchStopped when the
    // script cannot be read or holds a zero byte.
    int ProcessSqls();
    // Appends the session's last driver message, after its last "]", to out; 0 or -1.
    int GetDatabaseSessionError(std::string& out);
    // Prints an error block (or the no-diagnostic line for an empty text).
    void ShowErrorMessage(const char* text);
    // Prints the disconnect line.
    void Disconnect();

private:
    // Reads the script into m_script (line ends as text mode gives them); false after a message.
    bool ReadScript();
    // The session's last error as its native text; false when there is none.
    bool ReadNativeError(std::string& text);
    SqlDialect DialectOfSession();
    // The one statement handle the script's statements run on, made before the first and freed
    // after the last.
    void OpenStatement();
    void CloseStatement();
    // Runs one statement on that handle (or the session's way when there is none); 0 or negative,
    // the session's error info set as a failed statement of the session sets it.
    int RunStatement(const char* statement);

    IMVDBManager2* m_manager = nullptr;
    IMVDBDatabaseSession* m_session = nullptr;
    CODBCDatabaseSession* m_odbc = nullptr; // the same session, null when it is not an ODBC one
    SQLHSTMT m_statement = SQL_NULL_HSTMT;
    bool m_streamed = false;
    std::unique_ptr<CMVCommandLineParser> m_parser;
    int m_argc;
    char** m_argv;
    FILE* m_scriptFile = nullptr;
    std::string m_dataSource;
    std::string m_user;
    std::string m_password;
    std::string m_scriptPath;
    std::string m_delimiter;
    std::string m_logFileName;
    std::string m_banner;
    std::string m_script; // the script's text, split in place
};

// Formats like printf and writes the result to standard output as it is; nothing for a null
// format. Failures are swallowed.
void ConsolePrintF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The position of the last "]" of a driver message that is a character of its own, not the trail
// byte of a code page 932 character (with dbcs932); npos when there is none.
size_t LastClosingBracket(const std::string& text, bool dbcs932);
