// Connection facts of the source and the target (command line, session, INI product section) and
// the command path of a target tool for the generated scripts.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "Migrava.h"

namespace
{

// Stores at most 1023 characters of the value (the callers' buffers hold 1024).
void Store(std::string* out, const std::string& value)
{
    // A null out is skipped, so GetTargetPort and GetTargetServerName can pass their pointer on
    // unchecked.
    if (out != nullptr)
        *out = value.substr(0, 1023);
}

// Compares exactly, case included, and a null section matches nothing. Section names therefore
// have to arrive in lower case, as the lists below write them.
bool IsOneOf(const char* section, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (section != nullptr && std::strcmp(section, name) == 0)
            return true;
    return false;
}

// Empty without a session. The callers take an empty text as "not set" and go on to their next
// source.
std::string SessionText(IMVDBDatabaseSession* session, const char* name)
{
    std::string value;
    if (session != nullptr)
        GetParam<IMVDBDatabaseSession, std::string>(session, name, &value);
    return value;
}

// A tool found as an executable file in a folder of PATH.
bool IsOnPath(const std::string& tool)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    const std::string folders = path;
    size_t start = 0;
    // Walks the folders between the colons. The last one has no colon after it, so end is npos and
    // the loop stops after trying it.
    for (;;)
    {
        const size_t end = folders.find(':', start);
        std::string folder =
            folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty entry, as between the colons of "/usr/bin::/opt", stands for the current folder
        // by the POSIX rule.
        if (folder.empty())
            folder = ".";
        const std::string file = folder + "/" + tool;
        struct stat st;
        // The file type is tested too, because a folder of the tool's name can also carry the
        // execute permission.
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

// The text as one word of the POSIX shell: every character outside a safe set escaped with a
// backslash (a line break quoted), so that "$", "`", blanks and quotes stay literal.
std::string ShellWord(const std::string& text)
{
    // An empty word has to be written as quotes, or the shell would drop the argument and shift
    // those after it.
    if (text.empty())
        return "''";
    std::string word;
    for (const char c : text)
    {
        // The cast keeps std::isalnum defined for bytes above 0x7F. Those bytes pass unescaped, so
        // a UTF-8 letter is not torn apart.
        if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+=:,@%", c) != nullptr ||
            static_cast<unsigned char>(c) >= 0x80)
            word += c;
        else if (c == '\n')
            word += "'\n'";
        else
        {
            word += '\\';
            word += c;
        }
    }
    return word;
}

} // namespace

// Looks up each fact the caller gave a pointer for. Host, database and port come from the session
// first, user and password from the driver's own fields; the INI section fills in whatever is
// empty there.
void Migrava::GetSourceDBConnectionInfo(const char* section, std::string* host, std::string* database,
                                        std::string* port, std::string* user, std::string* password)
{
    MV_PROFILE_SCOPE("Migrava::GetSourceDBConnectionInfo");
    const char* s = section != nullptr ? section : "";
    IMVDBDatabaseSession* session = m_session.Get();
    auto sessionOrIni = [&](const char* param, const char* key)
    {
        const std::string value = SessionText(session, param);
        return value.empty() ? IniText(s, key) : value;
    };
    if (host != nullptr)
        Store(host, sessionOrIni("HOST_NAME", "host"));
    if (database != nullptr)
        Store(database, sessionOrIni("DATABASE_NAME", "database"));
    if (port != nullptr)
        Store(port, sessionOrIni("PORT_NUMBER", "port"));
    if (user != nullptr)
        Store(user, m_user.empty() ? IniText(s, "user") : m_user);
    if (password != nullptr)
        Store(password, m_password.empty() ? IniText(s, "pwd") : m_password);
}

// The driver's target fields win over the INI section. An Oracle section names its database under
// "service_name", the others under "database".
void Migrava::GetTargetDBLoginInfo(const char* section, std::string* database, std::string* user,
                                   std::string* password)
{
    MV_PROFILE_SCOPE("Migrava::GetTargetDBLoginInfo");
    const char* s = section != nullptr ? section : "";
    if (database != nullptr)
        Store(database, !m_targetDatabaseName.empty()
                            ? m_targetDatabaseName
                            : IniText(s, strcasecmp(s, "oracle") == 0 ? "service_name" : "database"));
    if (user != nullptr)
        Store(user, !m_targetUser.empty() ? m_targetUser : IniText(s, "user"));
    if (password != nullptr)
        Store(password, !m_targetPassword.empty() ? m_targetPassword : IniText(s, "pwd"));
}

// For a section outside the list *port is left unchanged, so the caller has to give it a starting
// value.
void Migrava::GetTargetPort(const char* section, std::string* port)
{
    MV_PROFILE_SCOPE("Migrava::GetTargetPort");
    if (IsOneOf(section, {"mysql", "ingres", "postgre", "vpostgres", "cache", "greenplum", "enterprisedb",
                          "hirdb", "adabas", "4dsqlserver", "sybase", "saphana"}))
        Store(port, IniText(section, "port"));
}

// A target host already known to the driver wins for any section. Otherwise the section decides
// which INI key is read, and for a section in neither list *server stays as it was.
void Migrava::GetTargetServerName(const char* section, std::string* server)
{
    MV_PROFILE_SCOPE("Migrava::GetTargetServerName");
    if (!m_targetHost.empty())
        Store(server, m_targetHost);
    else if (IsOneOf(section, {"mssql", "sybase", "informix"}))
        Store(server, IniText(section, "server_name"));
    else if (IsOneOf(section, {"mysql", "ingres", "postgre", "vpostgres", "cache", "greenplum",
                               "enterprisedb", "neoview", "hirdb", "adabas", "4dsqlserver", "saphana"}))
        Store(server, IniText(section, "host"));
}

void Migrava::GetBinDirectory(const char* section, std::string& command, const char* tool,
                              const char* subfolder)
{
    MV_PROFILE_SCOPE("Migrava::GetBinDirectory");
    const bool unix = m_importSystem == 2;
    std::string folder = section != nullptr ? IniText(section, "bin") : std::string();
    // The fallbacks apply only outside Unix and when no INI folder is given. A missing
    // RUN_IMPORT_REMOTLY counts as -1, which is not 0, so they are on by default.
    if (folder.empty() && !unix && GetIniValueLogic("_WZD_COMMON", "RUN_IMPORT_REMOTLY") != 0)
    {
        folder = SessionText(m_session.Get(), "BIN");
        if (folder.empty())
        {
            DB_VERSION_INFO target = get_TargetDbms();
            // The lookup leaves this text empty, so command then gets the bare tool name. What the
            // call adds is the log line about the tool.
            folder = GetBINOption(target);
            if (m_session)
                SetParam<IMVDBDatabaseSession, std::string>(m_session.Get(), "BIN", &folder);
        }
    }
    const char separator = unix ? '/' : '\\';
    auto append = [&](const char* part)
    {
        if (part == nullptr || *part == '\0')
            return;
        // A separator goes in only between two parts. With an empty folder the tool stays a bare
        // name found through PATH instead of turning into "\sqlcmd".
        if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
            folder += separator;
        folder += part;
    };
    // The subfolder means something only below a known folder, so it is left out in front of a
    // bare tool name.
    if (!folder.empty())
        append(subfolder);
    append(tool);
    if (unix)
    {
        for (char& c : command)
            if (c == '\\')
                c = '/';
        // Done before ShellWord, whose backslashes are escapes: turned into slashes afterwards,
        // they would change the path.
        for (char& c : folder)
            if (c == '\\')
                c = '/';
        command += folder.empty() ? std::string() : ShellWord(folder);
    }
    else
        command += folder.find(' ') != std::string::npos ? "\"" + folder + "\"" : folder;
    // The limit covers the whole command, including the part the caller passed in.
    command = command.substr(0, 1023);
}

// The first call looks the tool up and logs the result. Later calls return the stored text at
// once, whatever target they pass, so the message appears once per driver.
std::string Migrava::GetBINOption(DB_VERSION_INFO target)
{
    MV_PROFILE_SCOPE("Migrava::GetBINOption");
    if (m_binOptionKnown)
        return m_binOption;
    struct ToolRow
    {
        int type;
        const char* tool;
        const char* product; // null: no messages
        // Sets the message off with an empty line before it.
        bool newlines;
    };
    static const ToolRow rows[] = {
        {2, "sqlcmd", nullptr, false},      {4, "mysql", nullptr, false},    {7, "psql", "PostgreSQL", true},
        {8, "psql", "EnterpriseDB", false}, {9, "psql", "Greenplum", false}, {23, "nzsql", "Netezza", false},
        {32, "psql", "vPostgres", false},   {35, "ingres", nullptr, false},
    };
    // No registry here: the tool is looked up on PATH, never started; scripts call it by name.
    for (const ToolRow& row : rows)
    {
        if (row.type != target.primary.DbmsType)
            continue;
        const bool found = IsOnPath(row.tool);
        // Rows without a product name are looked up but say nothing, and a target outside the
        // table has no lookup at all.
        if (row.product != nullptr)
        {
            const char* format = row.newlines ? "\n%s\n" : "%s\n";
            const std::string line = std::string(row.product) + " Software: " + row.tool +
                                     (found ? " - found" : " not found on PATH");
            // A tool that was found is only traced; a missing one is printed, because the
            // generated scripts will need it.
            if (found)
                LogTraceF(format, line.c_str());
            else
                LogPrintF(format, line.c_str());
        }
        break;
    }
    // Set even when no row matched, so the table is not searched again.
    m_binOptionKnown = true;
    m_binOption.clear();
    return m_binOption;
}
