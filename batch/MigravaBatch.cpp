// The batch runner: parameters, the in-process ODBC manager and session, and the statement loop.
#include "MigravaBatch.h"

#include <errno.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "CODBCDatabaseSession.h"
#include "DbmsCatalog.h"
#include "IMVDBDatabaseSession.h"
#include "MVDBManager.h"
#include "MVDBModule.h"
#include "MVECodePage.h"
#include "MVECommandLine.h"
#include "MVEFile.h"

namespace
{

// The accepted switches, in the parser's order. "/P" stays known so that it is refused by name.
const char* const kSwitches[] = {"/D", "/U", "/P", "/SF", "/LOG", "/STDEL", "/OPT", nullptr};

const char kPasswordVariable[] = "MIGRAVA_PASSWORD";

// Statement kinds by the start of the statement, tried in order.
const char* const kStatementKinds[] = {"CREATE TABLE", "INSERT INTO", "SELECT",      "UPDATE",
                                       "DELETE",       "DROP TABLE",  "ALTER TABLE", "CREATE INDEX"};

const char* StatementLabel(const char* statement)
{
    for (const char* kind : kStatementKinds)
    {
        if (strncasecmp(statement, kind, strlen(kind)) == 0)
            return kind;
    }
    return "";
}

// One key from the terminal on standard input, without echo.
void WaitForKey()
{
    termios saved = {};
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char key = 0;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR)
    {
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

// Text mode: each carriage return before a line feed is dropped.
void DropCarriageReturns(std::string& text)
{
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        text[out++] = text[i];
    }
    text.resize(out);
}

} // namespace

void ConsolePrintF(const char* format, ...)
{
    if (format == nullptr)
        return;
    try
    {
        va_list args;
        va_start(args, format);
        va_list copy;
        va_copy(copy, args);
        // A progress line fits the stack; a longer text is formatted again at its size.
        char line[512];
        const int size = vsnprintf(line, sizeof line, format, copy);
        va_end(copy);
        if (size > 0 && static_cast<size_t>(size) < sizeof line)
            fwrite(line, 1, static_cast<size_t>(size), stdout);
        else if (size > 0)
        {
            std::string text(static_cast<size_t>(size) + 1, '\0');
            vsnprintf(&text[0], text.size(), format, args);
            fwrite(text.data(), 1, static_cast<size_t>(size), stdout);
        }
        va_end(args);
    }
    catch (const std::exception& error)
    {
        // The console is the batch's only output: the lost line is named on the error stream.
        fprintf(stderr, "\nA message could not be printed: %s\n", error.what());
    }
    catch (...)
    {
        fprintf(stderr, "\nA message could not be printed\n");
    }
}

size_t LastClosingBracket(const std::string& text, bool dbcs932)
{
    if (!dbcs932)
        return text.rfind(']');
    size_t last = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC))
            ++i; // a lead byte: its trail byte is no character of its own
        else if (c == ']')
            last = i;
    }
    return last;
}

CMigravaBatch::CMigravaBatch(int argc, char** argv) : m_argc(argc), m_argv(argv)
{
    MV_PROFILE_SCOPE("CMigravaBatch::CMigravaBatch");
    uint16_t major = 0, minor = 0, build = 0, revision = 0;
    if (!CFileVersionInfo("/proc/self/exe").GetFileVersion(major, minor, build, revision))
        major = minor = build = revision = 0;
    const unsigned buildNumber = static_cast<unsigned>(build) << 16 | revision;
    char banner[64];
    snprintf(banner, sizeof banner, "%s %d.%d Build %u", "MigravaBatch", major, minor, buildNumber);
    m_banner = banner;
    ConsolePrintF("\n%s - %s", m_banner.c_str(), "Migrava SQL Batch Utility.");
    m_parser = std::make_unique<CMVCommandLineParser>(m_argc, m_argv, "/OPT", kSwitches);
}

CMigravaBatch::~CMigravaBatch()
{
    MV_PROFILE_SCOPE("CMigravaBatch::~CMigravaBatch");
    m_parser.reset();
    if (m_scriptFile != nullptr)
        fclose(m_scriptFile);
    if (m_session != nullptr)
        m_session->Release();
    if (m_manager != nullptr)
        m_manager->Release();
    fflush(stdout);
}

int CMigravaBatch::Make()
{
    MV_PROFILE_SCOPE("CMigravaBatch::Make");
    if (SetParams() != 0 || CreateDatabaseSession() != 0 || Connect() != 0)
        return kBatchStopped;
    const int result = ProcessSqls();
    Disconnect();
    return result;
}

int CMigravaBatch::SetParams()
{
    MV_PROFILE_SCOPE("CMigravaBatch::SetParams");
    if (m_argc <= 1)
    {
        PrintUsage(true);
        return -1;
    }
    if (m_parser->Parse() != 0)
    {
        ShowErrorMessage(m_parser->GetErrorText());
        return -1;
    }
    // The password comes only from the environment: a command line is readable by every user.
    if (m_parser->GetValue("/P") != nullptr)
    {
        ShowErrorMessage("Parameter /P is not accepted; set the password in MIGRAVA_PASSWORD.");
        return -1;
    }
    m_dataSource = GetParameter("/D", nullptr);
    m_user = GetParameter("/U", nullptr);
    const char* password = getenv(kPasswordVariable);
    m_password = password != nullptr ? password : "";
    m_scriptPath = GetParameter("/SF", nullptr);
    if (m_scriptPath.empty())
    {
        ConsolePrintF("\nSQL file not specified");
        return -1;
    }
    struct stat info = {};
    if (stat(m_scriptPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        ConsolePrintF("\nSQL file (%s) not accessible", m_scriptPath.c_str());
        return -1;
    }
    m_delimiter = GetParameter("/STDEL", ";");
    m_logFileName = GetParameter("/LOG", "migravabatch.log");
    return 0;
}

std::string CMigravaBatch::GetParameter(const char* name, const char* defaultValue) const
{
    MV_PROFILE_SCOPE("CMigravaBatch::GetParameter");
    const char* value = m_parser->GetValue(name);
    if (value != nullptr)
        return value;
    return defaultValue != nullptr ? defaultValue : "";
}

void CMigravaBatch::PrintUsage(bool wait)
{
    MV_PROFILE_SCOPE("CMigravaBatch::PrintUsage");
    printf("\n\n%s",
           "Usage: MigravaBatch.exe /D=DataSourceName [/U=UserName] /SF=SqlFile\n\t\t   [/STDEL=StDel]\n"
           "\t\t   [/LOG=LogFile]\n");
    printf(
        "\n%s%s%s%s",
        "\nOptions can be specified in any order:\n\n\t/D      - Data source name (ODBC alias)\n\t/U      - "
        "User name\n\tMIGRAVA_PASSWORD - Password (environment variable)\n\t/SF     - SQL file\n",
        "",
        "\t/STDEL  - Statement termination string (default semicolon)\n\t/LOG    - Logging information file "
        "name (default migravabatch.log)\n\n",
        "\tMIGRAVA_PASSWORD=pwd MigravaBatch.exe /d=dsn /u=usr /sf=import.sql\n");
    // Nobody can press a key for a script or a pipe.
    if (wait && isatty(STDIN_FILENO))
    {
        printf("\nPress any key to continue...");
        fflush(stdout);
        WaitForKey();
    }
    fflush(stdout);
}

int CMigravaBatch::CreateDatabaseSession()
{
    MV_PROFILE_SCOPE("CMigravaBatch::CreateDatabaseSession");
    try
    {
        if (m_manager != nullptr)
        {
            m_manager->Release();
            m_manager = nullptr;
        }
        IMVDBErrorInfo* error = nullptr;
        if (MVDBOdbcCreateInstance(IMVDBManager2::GetIDI(), reinterpret_cast<void**>(&m_manager), &error) !=
                0 ||
            m_manager == nullptr)
        {
            if (error != nullptr)
                error->Release();
            ConsolePrintF("\n\n");
            ConsolePrintF("Error");
            ShowErrorMessage("Database manager couldn't be created.");
            return -1;
        }
        if (m_session != nullptr)
        {
            m_session->Release();
            m_session = nullptr;
        }
        if (m_manager->CreateDatabaseSession(&m_session) < 0 || m_session == nullptr)
        {
            ShowErrorMessage("Database session couldn't be created.");
            return -1;
        }
        return 0;
    }
    catch (...)
    {
        return -1;
    }
}

int CMigravaBatch::Connect()
{
    MV_PROFILE_SCOPE("CMigravaBatch::Connect");
    ConsolePrintF("\n\nConnecting to %s...", m_dataSource.c_str());
    fflush(stdout);
    m_session->SetDataSourceName(m_dataSource.c_str());
    m_session->SetUserName(m_user.c_str());
    m_session->SetPassword(m_password.c_str());
    if (m_session->Connect() == 0)
    {
        ConsolePrintF("Ok");
        unsigned length = 0;
        m_session->GetDbmsName(nullptr, 0, &length);
        std::string name(length + 1, '\0');
        m_session->GetDbmsName(&name[0], length + 1, &length);
        name.resize(length);
        std::string version;
        m_session->GetDbmsVersionText(version);
        ConsolePrintF(" (%s %s)", name.c_str(), version.c_str());
        return 0;
    }
    std::string native;
    ReadNativeError(native);
    ConsolePrintF("Failed");
    ShowErrorMessage(native.c_str());
    return -1;
}

int CMigravaBatch::ProcessSqls()
{
    MV_PROFILE_SCOPE("CMigravaBatch::ProcessSqls");
    if (!ReadScript())
        return kBatchStopped;
    ConsolePrintF("\nExecuting %s", m_scriptPath.c_str());
    const size_t zero = m_script.find('\0');
    if (zero != std::string::npos)
    {
        // A script cut short at a zero byte would run only part of what it says.
        ConsolePrintF("\nSQL file (%s) holds a zero byte at offset %lld", m_scriptPath.c_str(),
                      static_cast<long long>(zero));
        return kBatchStopped;
    }
    const SqlDialect dialect = DialectOfSession();
    // One pass finds the statements: a quote or comment left open swallows the rest of the
    // script, and then none of it runs.
    std::vector<std::pair<size_t, size_t>> statements; // start and end of each statement
    {
        CStatementSplitter splitter(m_script.data(), m_script.size(), m_delimiter, dialect);
        SqlStatementPiece last;
        for (SqlStatementPiece piece; splitter.Next(&piece);)
        {
            last = piece;
            if (!piece.empty)
                statements.emplace_back(piece.statement, piece.end);
        }
        if (last.unclosed)
        {
            ConsolePrintF("\nSQL file (%s) ends inside a quoted text or comment opened in the statement at "
                          "offset %lld: nothing was run",
                          m_scriptPath.c_str(), static_cast<long long>(last.statement));
            return kBatchStopped;
        }
    }
    OpenStatement();
    int result = kBatchAllRan;
    for (const auto& range : statements)
    {
        // The statement ends at its delimiter: cut it there in the text itself.
        if (range.second < m_script.size())
            m_script[range.second] = '\0';
        const char* statement = m_script.data() + range.first;
        ConsolePrintF("\nExecuting SQL Statement %s...", StatementLabel(statement));
        if (RunStatement(statement) >= 0)
            ConsolePrintF("Ok");
        else
        {
            result = kBatchSomeFailed;
            std::string message;
            if (GetDatabaseSessionError(message) != 0)
                ConsolePrintF("Failed");
            else
                ConsolePrintF("Failed. %s", message.c_str());
        }
        fflush(stdout);
    }
    CloseStatement();
    std::string().swap(m_script);
    return result;
}

void CMigravaBatch::OpenStatement()
{
    m_odbc = dynamic_cast<CODBCDatabaseSession*>(m_session);
    if (m_odbc == nullptr)
        return;
    // A statement's large result is read in blocks where the connection streams on request; set
    // before the handle is made, so the handle has it from the start.
    m_streamed = m_odbc->StreamResults(true) == 1;
    m_statement = m_odbc->AllocateStatement();
}

void CMigravaBatch::CloseStatement()
{
    if (m_odbc == nullptr)
        return;
    if (m_statement != SQL_NULL_HSTMT)
        m_odbc->FreeStatement(m_statement);
    m_statement = SQL_NULL_HSTMT;
    if (m_streamed)
        m_odbc->StreamResults(false);
    m_streamed = false;
}

int CMigravaBatch::RunStatement(const char* statement)
{
    // Without a handle of its own (none could be made) each statement takes the session's way.
    if (m_statement == SQL_NULL_HSTMT)
        return m_session->ExecuteDirect(statement);
    CDatabaseApi* api = m_odbc->GetApi();
    const SQLRETURN code =
        api->SQLExecDirect(m_statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(statement)), SQL_NTS);
    // The diagnostics belong to the statement: read before it is closed.
    if (code < 0)
        m_odbc->OnSQLError("Execute query failed.", m_statement, SQL_NULL_HDBC);
    // Results not read are discarded and nothing is left bound or set for the next statement.
    api->SQLFreeStmt(m_statement, SQL_CLOSE);
    api->SQLFreeStmt(m_statement, SQL_UNBIND);
    api->SQLFreeStmt(m_statement, SQL_RESET_PARAMS);
    return code < 0 ? -1 : 0;
}

bool CMigravaBatch::ReadScript()
{
    m_scriptFile = fopen(m_scriptPath.c_str(), "rb");
    if (m_scriptFile == nullptr)
    {
        ConsolePrintF("\nCan't open SQL file (%s)", m_scriptPath.c_str());
        return false;
    }
    struct stat info = {};
    if (fstat(fileno(m_scriptFile), &info) != 0 || !S_ISREG(info.st_mode))
    {
        ConsolePrintF("\nCan't determine of size SQL file (%s)", m_scriptPath.c_str());
        return false;
    }
    // One more byte than the size, so the read ends at the end of the file.
    m_script.resize(static_cast<size_t>(info.st_size) + 1);
    const size_t read = fread(&m_script[0], 1, m_script.size(), m_scriptFile);
    if (ferror(m_scriptFile))
    {
        ConsolePrintF("\nCan't read SQL file (%s)", m_scriptPath.c_str());
        return false;
    }
    m_script.resize(read);
    // A UTF-8 byte-order mark marks the file, it is no part of the first statement.
    if (m_script.compare(0, 3, "\xEF\xBB\xBF") == 0)
        m_script.erase(0, 3);
    DropCarriageReturns(m_script);
    return true;
}

bool CMigravaBatch::ReadNativeError(std::string& text)
{
    IMVDBErrorInfo* error = nullptr;
    if (m_session->get_ErrorInfo(&error) < 0 || error == nullptr)
        return false;
    int code = 0;
    error->get_Code(&code);
    unsigned length = 0;
    error->get_NativeInfo(nullptr, 0, &length);
    text.assign(length + 1, '\0');
    error->get_NativeInfo(&text[0], length + 1, &length);
    text.resize(length);
    error->Release();
    return true;
}

int CMigravaBatch::GetDatabaseSessionError(std::string& out)
{
    MV_PROFILE_SCOPE("CMigravaBatch::GetDatabaseSessionError");
    try
    {
        std::string native;
        if (!ReadNativeError(native))
            return 0;
        // [vendor][driver][server]text keeps only its text.
        const size_t bracket = LastClosingBracket(native, IsAnsiCodePage932());
        if (bracket != std::string::npos && bracket > 0)
            native.erase(0, bracket + 1);
        out += native;
        return 0;
    }
    catch (...)
    {
        return -1;
    }
}

void CMigravaBatch::ShowErrorMessage(const char* text)
{
    MV_PROFILE_SCOPE("CMigravaBatch::ShowErrorMessage");
    if (text != nullptr && text[0] != '\0')
        ConsolePrintF("\n\nError: %s\n", text);
    else
        ConsolePrintF("\n\nThe ODBC driver has no returned a diagnostic message text\n");
}

void CMigravaBatch::Disconnect()
{
    MV_PROFILE_SCOPE("CMigravaBatch::Disconnect");
    ConsolePrintF("\nDisconnected from %s.\n", m_dataSource.c_str());
}

SqlDialect CMigravaBatch::DialectOfSession()
{
    DB_VERSION_INFO version;
    if (m_session->get_DbmsVersion(&version) < 0)
        return SqlDialect::Generic;
    if (IsPostgresFamilyDbms(version.primary.DbmsType))
        return SqlDialect::PostgreSQL;
    if (version.primary.DbmsType == MVDB_DB_MySQL)
        return SqlDialect::MySQL;
    return SqlDialect::Generic;
}
