// Command line, INI file and product names: the run settings of the driver.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <utf8.h>

#include "DbmsCatalog.h"
#include "MVDBModule.h"
#include "MVECodePage.h"
#include "MVEFile.h"
#include "MVProfile.h"
#include "MVXslt.h"
#include "Migrava.h"
#include "OptionRecordList.h"

namespace
{

// The longest login values a connection text carries (user names of the servers are far shorter).
constexpr size_t kMaxUserNameBytes = 256;
// Both limits count bytes, not characters: a user name of 200 Cyrillic letters takes 400 bytes in
// UTF-8 and is over its limit of 256.
constexpr size_t kMaxPasswordBytes = 1024;

// An empty text counts as well formed, so object patterns that were not given pass the check in
// SetParamsBody.
bool IsWellFormedUtf8(const std::string& text)
{
    return utf8::find_invalid(text.begin(), text.end()) == text.end();
}

// The text with every byte outside printable ASCII written as \xNN, for a line about it.
std::string EscapedBytes(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        // Where char is signed, the byte 0xE9 is a negative number and would be printed as
        // FFFFFFE9; as an unsigned value it comes out as \xE9.
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F)
            out += c;
        else
        {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

// Compares the whole text, unlike the prefix tests of IniYes and IniNo: "UNIX " with a trailing
// blank is not equal to "UNIX".
bool EqualsNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

std::string ToUpper(std::string text)
{
    // toupper is defined for unsigned char values and EOF only, hence the inner cast for bytes
    // above 0x7F.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string EnvText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Tells a variable that is set but empty from one that is not set, which EnvText cannot.
// SetParamsBody relies on it to let an empty MIGRAVA_PASSWORD win over the INI password.
bool EnvGiven(const char* name)
{
    return std::getenv(name) != nullptr;
}

// The folder with a trailing separator in the style of the import system (2: "/", else "\").
std::string WithSeparator(const std::string& folder, bool slashStyle)
{
    // An empty folder stays empty; with a separator added it would name the root instead of no
    // folder.
    if (folder.empty())
        return folder;
    return IncludePathSeparator(folder, slashStyle);
}

// Knows both path styles, since folders may be meant for either import system: "/data", "\data"
// and "C:\data" are not relative, "data" and the empty text are. A drive letter counts as absolute
// even without a separator behind the colon.
bool IsRelativePath(const std::string& path)
{
    if (path.empty())
        return true;
    if (path[0] == '/' || path[0] == '\\')
        return false;
    return !(path.size() > 1 && path[1] == ':');
}

// The path of the program that started this process ("" when unknown).
std::string GetParentProcessPath()
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%d/exe", static_cast<int>(getppid()));
    std::vector<char> buffer(4096);
    // readlink does not terminate its text, so the string is built from the returned length. The
    // call fails when the parent has gone or belongs to another user, and the path is then
    // unknown.
    const ssize_t length = readlink(link, buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return std::string();
    return std::string(buffer.data(), static_cast<size_t>(length));
}

// A whole number, optionally negative.
bool IsWholeNumber(const std::string& text, bool negative)
{
    // "-5" passes only when negative is true; the empty text, a lone "-" and "+5" never do. The
    // size of the number is not looked at, so callers check the range themselves.
    size_t at = negative && !text.empty() && text[0] == '-' ? 1 : 0;
    if (at == text.size())
        return false;
    for (; at < text.size(); ++at)
    {
        if (!std::isdigit(static_cast<unsigned char>(text[at])))
            return false;
    }
    return true;
}

} // namespace

std::string UnknownValueText(const std::string& value, const std::string& where, const std::string& known)
{
    return "Unknown value '" + value + "' for " + where + "; known: " + known;
}

std::string FileFailureText(const std::string& what, const std::string& path, int code)
{
    char buffer[512];
    // This is the GNU strerror_r: it returns the text and may leave the buffer untouched, so the
    // returned pointer has to be used and not the buffer.
    const char* reason = strerror_r(code, buffer, sizeof buffer);
    return what + " - " + path + " - OS Error: " + std::to_string(code) + " - " + (reason ? reason : "");
}

// The parser answers null for an option that was not given. An option given without a value is
// present with an empty text and counts as given.
bool Migrava::HasCommand(const char* name) const
{
    return m_parser->GetValue(name) != nullptr;
}

// Returns the empty text both for a missing option and for one without a value; where the
// difference matters, callers ask HasCommand first.
std::string Migrava::CommandValue(const char* name) const
{
    const char* value = m_parser->GetValue(name);
    return value != nullptr ? value : "";
}

// Reads from m_iniPath, so SetParamsBody has to set that path before the first setting is fetched.
std::string Migrava::IniText(const char* section, const char* key, const std::string& def)
{
    return ReadProfileString(section, key, def, m_iniPath);
}

// Tests the first three letters in any case, so "Yes" and "YES, always" both count. A missing key
// is not a yes: settings read as IniYes are off by default.
bool Migrava::IniYes(const char* section, const char* key)
{
    return strncasecmp(IniText(section, key).c_str(), "YES", 3) == 0;
}

// Only the first two letters are compared, so "none" counts as a no too. A missing key is not a
// no, which makes settings read as !IniNo on by default.
bool Migrava::IniNo(const char* section, const char* key)
{
    return strncasecmp(IniText(section, key).c_str(), "NO", 2) == 0;
}

// The command line wins as soon as the option is present, even without a value: a bare /TVER
// yields an empty version although the INI file names one.
std::string Migrava::ValueOrIni(const char* option, const char* section, const char* key,
                                const std::string& def)
{
    if (HasCommand(option))
        return CommandValue(option);
    return IniText(section, key, def);
}

// Follows the same precedence as ValueOrIni, so that a message about a bad value names the place
// it was taken from, such as "/OF" or "[common] outformat".
std::string Migrava::ValueSource(const char* option, const char* section, const char* key) const
{
    if (HasCommand(option))
        return option;
    return std::string("[") + section + "] " + key;
}

// Returns the failure code of SetParams, so a caller can print the message and leave in one return
// statement.
int Migrava::RejectValue(const std::string& value, const std::string& where, const std::string& known)
{
    LogPrint(UnknownValueText(value, where, known).c_str());
    return -1;
}

// Maps a setting to 0 for yes, 1 for no and 2 for auto; -1 covers a missing key and any other
// text. As only the start is compared, "automatic" reads as auto.
int Migrava::GetIniValueLogic(const char* section, const char* key)
{
    const std::string value = IniText(section, key).substr(0, 9);
    if (strncasecmp(value.c_str(), "YES", 3) == 0)
        return 0;
    if (strncasecmp(value.c_str(), "NO", 2) == 0)
        return 1;
    if (strncasecmp(value.c_str(), "AUTO", 4) == 0)
        return 2;
    return -1;
}

// Rebuilds the command line from the parsed options, in the order of the option name table and not
// in the order typed. The text passed in is overwritten, and the same string is returned so that
// the call can be used in an expression.
std::string& Migrava::GetCmdLineString(std::string& text, bool mask)
{
    text.clear();
    for (const char* const* name = GetMigravaOptionNames(); *name != nullptr; ++name)
    {
        const char* value = m_parser->GetValue(*name);
        if (value == nullptr)
            continue;
        text += " ";
        text += *name;
        if (*value == '\0')
            continue;
        // These three options carry passwords. Another option that does so has to be added here
        // and to the option list in GetSecrets, or its value appears in the log header.
        const bool secret =
            strcasecmp(*name, "/P") == 0 || strcasecmp(*name, "/P2") == 0 || strcasecmp(*name, "/TP") == 0;
        text += "=";
        text += mask && secret ? "*****" : value;
    }
    return text;
}

// Collects passwords from every place they can come from, not only those in use: with /P given,
// the INI password is unused but could still turn up in a line. It needs m_iniPath and the loaded
// option records, so it belongs after SetParams. InitLogSystem hands the result to the log.
std::vector<std::string> Migrava::GetSecrets() const
{
    std::vector<std::string> secrets = {m_password, m_password2, m_targetPassword};
    for (const char* name : {"MIGRAVA_PASSWORD", "MIGRAVA_PASSWORD2", "MIGRAVA_TARGET_PASSWORD"})
        secrets.push_back(EnvText(name));
    for (const char* option : {"/P", "/P2", "/TP"})
        secrets.push_back(CommandValue(option));
    for (const std::string& password : OptionRecordList::GetPasswords())
        secrets.push_back(password);
    // INI keys named PWD or PWD2 in any section, including those the store does not keep.
    for (const std::string& section : ReadProfileSectionNames(m_iniPath))
    {
        for (const std::string& key : ReadProfileKeys(section, m_iniPath))
        {
            if (IsPasswordKey(key))
                secrets.push_back(ReadProfileString(section, key, "", m_iniPath));
        }
    }
    std::vector<std::string> result;
    // Empty entries, such as variables that are not set, hold nothing to mask and are dropped.
    // Duplicates stay.
    for (const std::string& secret : secrets)
    {
        if (!secret.empty())
            result.push_back(secret);
    }
    return result;
}

// Resolves a product name in three steps: the alias table gives a canonical name, the row table
// gives type and display name, and a name without a row goes to the product catalog. "C#" becomes
// "CS", whose row gives type 17 and the display name "C#"; "PowerBuilder" becomes "PBScripts",
// which has no row and is looked up in the catalog.
void Migrava::SetOut(const std::string& given, DB_VERSION_INFO* info, std::string* displayName)
{
    struct Alias
    {
        const char* from;
        const char* to;
    };
    static const Alias aliases[] = {
        {"SYBASEASA", "Adaptive Server Anywhere"},
        {"Sybase Adaptive Server Anywhere", "Adaptive Server Anywhere"},
        {"SYBASEASE", "Adaptive Server Enterprise"},
        {"Sybase Adaptive Server Enterprise", "Adaptive Server Enterprise"},
        {"Sybase IQ", "SybaseIQ"},
        {"Microsoft SQL Server", "MSSQL"},
        {"DELPHI", "Pascal"},
        {"DELPHI FRM", "Pascal FRM"},
        {"DB2/400", "DB2"},
        {"PB", "PBScripts"},
        {"PBScript", "PBScripts"},
        {"PowerBuilder", "PBScripts"},
        {"Power Builder", "PBScripts"},
        {"C#", "CS"},
        {"Visual Basic", "VB"},
        {"Visual Basic.NET", "VBNET"},
        {"ASP.NET", "ASPNET"},
        {"ASP", "ASPNET"},
        {"ANSI SQL", "Ansi"},
        {"IBM DB2", "DB2"},
        {"HiRDB", "HiRDB"},
        {"Sybase CTLIB", "Sybase"},
        {"Oracle OCI", "Oracle"},
        {"Oracle Pro*C", "Oracle"},
        {"MySQL API", "MySQL"},
        {"Delphi DFM", "Pascal FRM"},
        {"Vertica Analytic Database", "VerticaAnalyticDatabase"},
        {"SAP HANA", "SAPHANA"},
        {"SAPHANA", "SAPHANA"},
        {"Ingres", "Ingres"},
        {"ADABAS", "ADABAS"},
        {"SQL4D", "SQL4D"},
        {"WEB4D", "WEB4D"},
        {"BL4D", "BL4D"},
    };
    std::string name = given;
    // The first match ends the search and its result is not looked up again, so an alias must
    // point straight at the final name.
    for (const Alias& alias : aliases)
    {
        if (EqualsNoCase(name, alias.from))
        {
            name = alias.to;
            break;
        }
    }

    struct Row
    {
        const char* name;
        int type;
        int subType;
        // True replaces the caller's whole version record; false sets type and subtype only and
        // keeps the rest, such as version numbers.
        bool full;
        const char* display; // null: the name as given
    };
    static const Row rows[] = {
        {"BL4D", 75, -1, true, "BL4D"},
        {"ORA", 1, -1, true, "Oracle"},
        {"Oracle", 1, -1, true, "Oracle"},
        {"MSSQL", 2, -1, true, "Microsoft SQL Server"},
        {"Sybase", 3, -1, true, "Sybase"},
        {"MySQL", 4, -1, true, "MySQL"},
        {"Ingres", 35, -1, true, "Ingres"},
        {"Postgre", 7, -1, true, "PostgreSQL"},
        {"vPostgres", 32, -1, true, "vPostgres"},
        {"CACHE", 31, -1, true, "CACHE"},
        {"Greenplum", 9, -1, true, "Greenplum"},
        {"EnterpriseDB", 8, -1, true, "EnterpriseDB"},
        {"ANTS", 13, -1, true, "ANTS"},
        {"Solid", 14, -1, true, "Solid"},
        {"Neoview", 19, -1, true, "Neoview"},
        {"NonStopSQLMX", 24, -1, true, "HPNonStop"},
        {"HPNonStop", 24, -1, true, "HPNonStop"},
        {"VerticaAnalyticDatabase", 25, -1, true, "VerticaAnalyticDatabase"},
        {"Progress WSM", 70, -1, true, "ProgressWSM"},
        {"Pervasive", 5, -1, true, "Pervasive"},
        {"ODBC", 11, -1, true, "Ansi SQL"},
        {"Access", 12, -1, true, "Access"},
        {"Java", 42, -1, true, "Java"},
        {"JPL", 71, -1, true, "JPL"},
        {"SQR", 72, -1, true, "SQR"},
        {"Crystal", 74, -1, true, "Crystal"},
        {"VBForCrystal", 73, -1, true, "VBForCrystal"},
        {"C++", 43, -1, false, nullptr},
        {"C", 43, -1, false, nullptr},
        {"iPhone", 80, -1, false, nullptr},
        {"ObjectiveC", 79, -1, false, nullptr},
        {"Objective C", 79, -1, false, nullptr},
        {"Informix", 6, -1, true, "Informix"},
        {"Android", 81, -1, true, "Android"},
        {"TelonCOBOL", 84, -1, true, "Telon COBOL"},
        {"Windows Phone XNA", 82, -1, true, "Windows Phone XNA"},
        {"WindowsPhoneXNA", 82, -1, true, "Windows Phone XNA"},
        {"Windows Phone Silverlight", 83, -1, true, "Windows Phone Silverlight"},
        {"WindowsPhoneSilverlight", 83, -1, true, "Windows Phone Silverlight"},
        {"CS", 17, -1, true, "C#"},
        {"Pascal FRM", 56, -1, true, "Delphi DFM"},
        {"SAPHANA", 30, -1, true, "SAPHANA"},
        {"Informix 4GL", 45, 0, false, "Informix 4GL"},
    };
    // Rows are compared in any case and the first match wins; several rows may share a type, as
    // "ORA" and "Oracle" do.
    for (const Row& row : rows)
    {
        if (!EqualsNoCase(name, row.name))
            continue;
        if (row.full)
        {
            *info = DB_VERSION_INFO();
            info->primary.DbmsType = row.type;
            info->primary.SubType = row.subType;
        }
        else
        {
            info->primary.DbmsType = row.type;
            info->primary.SubType = row.subType;
        }
        *displayName = row.display != nullptr ? row.display : given;
        return;
    }
    *info = FindDbmsByName(name.c_str()).version;
    *displayName = name;
}

// Splits a name such as "Java\Oracle" at the first backslash: the part before it fills the primary
// product (type 42), the part after it the secondary one (type 1). Without a backslash only the
// first part is resolved, and a null product leaves all outputs as they were. Either display name
// may be null when the caller has no use for it.
void Migrava::SetDBVersionInfo(const char* product, DB_VERSION_INFO* info, std::string* displayName,
                               std::string* innerDisplayName)
{
    if (product == nullptr)
        return;
    std::string scratchName;
    std::string text = product;
    const size_t backslash = text.find('\\');
    const std::string first = backslash == std::string::npos ? text : text.substr(0, backslash);
    SetOut(first, info, displayName != nullptr ? displayName : &scratchName);
    if (backslash == std::string::npos)
        return;
    // The second name is resolved into a record of its own, because SetOut always writes to the
    // primary product. Its fields are copied only after the first SetOut, which may replace the
    // whole of *info and would wipe them.
    DB_VERSION_INFO inner;
    inner.primary = DbmsDescriptor();
    SetOut(text.substr(backslash + 1), &inner, innerDisplayName != nullptr ? innerDisplayName : &scratchName);
    info->secondary.DbmsType = inner.primary.DbmsType;
    info->secondary.SubType = inner.primary.SubType;
    info->secondary.MajorVersion = inner.primary.MajorVersion;
    info->secondary.MinorVersion = inner.primary.MinorVersion;
}

// Returns 0 when the run can start, 1 when help was asked for, 2 when there are no arguments, and
// -1 after printing what is wrong. One case in SetParamsBody throws instead.
int Migrava::SetParams()
{
    MV_PROFILE_SCOPE("Migrava::SetParams");
    if (m_argc <= 1)
        return 2;
    if (m_parser->Parse() != 0)
    {
        LogPrint(m_parser->GetErrorText());
        return -1;
    }
    return SetParamsBody();
}

// Turns options and INI keys into the run's settings. The order matters: the INI path comes before
// any INI value, the code page before the pattern check, and the target type before the
// delimiters, output format and option records that depend on it. A bad value ends the method at
// once, leaving the later settings untouched.
int Migrava::SetParamsBody()
{
    // Step 3: the user's working folder of the product.
    GetProductFolder();

    m_developerMode = HasCommand("/DEVELOPERMODE");
    m_parseOnly = HasCommand("/PARSEONLY");
    m_twoSteps = HasCommand("/TWOSTEPS");
    // Leaves before the INI file is opened, so help also works without one.
    if (HasCommand("/HELP"))
        return 1;

    // INI file
    std::string iniName = CommandValue("/INI");
    if (iniName.empty())
        iniName = "migrava.ini";
    m_iniPath = MakeAbsolutePath(GetCurrentDir(), iniName);
    // Opened only to find out whether it can be read. A failure is reported but does not stop the
    // run, since the command line can supply the settings.
    if (FILE* probe = std::fopen(m_iniPath.c_str(), "r"))
    {
        std::fclose(probe);
    }
    else
    {
        // Saved at once, because building the strings below may change errno.
        const int code = errno;
        const std::string context = "Opening initialization file - " + iniName;
        // Lines of their own: the system's text carries no line break here as it does on Windows.
        LogPrint(("\n" + std::string(m_systemError.GetErrorMessage(context.c_str(), code)) + "\n").c_str());
    }

    // The ANSI code page: script text that is not UTF-8 is read in it.
    const std::string codePage = IniText("common", "ansi_codepage");
    std::string page;
    if (!AnsiCodePageFromSetting(codePage, page))
        return RejectValue(codePage, "[common] ansi_codepage", "a code-page number, UTF-8");
    // Has to be set before the object patterns are read: their UTF-8 check asks
    // IsAnsiCodePageUtf8.
    SetAnsiCodePage(page);

    const std::string importSystem = ValueOrIni("/IMPS", "common", "import_system", "");
    if (!importSystem.empty() && !EqualsNoCase(importSystem, "UNIX") &&
        !EqualsNoCase(importSystem, "WINDOWS"))
        return RejectValue(importSystem, ValueSource("/IMPS", "common", "import_system"), "UNIX, Windows");
    // 1 is Windows and 2 is Unix; with no setting at all the import system is Unix.
    m_importSystem = EqualsNoCase(importSystem, "WINDOWS") ? 1 : 2;
    const bool unixImport = m_importSystem == 2;

    const std::string sequence = ValueOrIni("/MIGS", "common", "migration_sequence", "");
    static const char* const sequenceNames[] = {"Clean", "Fast", "Ready", "Replication"};
    // 0 means no match yet. "Fast" sits at index 1 and gives 2; an empty setting becomes 1,
    // "Clean", further down, while any other text is refused.
    m_migrationSequence = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (EqualsNoCase(sequence, sequenceNames[i]))
            m_migrationSequence = i + 1;
    }
    if (m_migrationSequence == 0 && !sequence.empty())
        return RejectValue(sequence, ValueSource("/MIGS", "common", "migration_sequence"),
                           "Clean, Fast, Ready, Replication");
    if (m_migrationSequence == 0)
        m_migrationSequence = 1;
    m_migrationSequenceName = sequenceNames[m_migrationSequence - 1];

    m_pdqPriority = IniText("informix", "pdqpriority");

    // Connection
    const bool hasSource = HasCommand("/SOURCE");
    // An explicit /D wins over the dsn key. With neither, a source type is enough to work without
    // a connection and the alias becomes "FIXED"; without that too there is nothing to read from,
    // and the run is refused.
    if (HasCommand("/D"))
    {
        m_dataSource = CommandValue("/D");
    }
    else
    {
        m_dataSource = IniText("common", "dsn");
        if (m_dataSource.empty())
        {
            if (!hasSource)
            {
                LogPrint("Source type not defined (/SOURCE option).");
                return -1;
            }
            m_dataSource = "FIXED";
            // The parser gets the value as well, so that code asking for the option agrees with
            // m_dataSource.
            m_parser->SetValue("/D", "FIXED");
        }
    }
    m_user = ValueOrIni("/U", "common", "user", "");
    // The order is /P, then the environment, then the INI file. Each is taken when present, even
    // if empty, so an empty /P means an empty password and not the next source.
    if (HasCommand("/P"))
        m_password = CommandValue("/P");
    else if (EnvGiven("MIGRAVA_PASSWORD"))
        m_password = EnvText("MIGRAVA_PASSWORD");
    else
        m_password = IniText("common", "pwd");
    m_dataSource2 = CommandValue("/D2");
    m_user2 = CommandValue("/U2");
    // The second password, like the target password further down, has no INI key here: the option
    // wins, then the environment variable.
    m_password2 = HasCommand("/P2") ? CommandValue("/P2") : EnvText("MIGRAVA_PASSWORD2");
    // The driver manager aborts the process on a connection text it cannot hold: a login longer
    // than any connection carries is refused here, its length named, never its text.
    const struct
    {
        const std::string& value;
        const char* what;
        size_t limit;
    } logins[] = {{m_user, "user name (/U)", kMaxUserNameBytes}, {m_password, "password", kMaxPasswordBytes}};
    // A login of exactly the limit still passes; 257 bytes of user name do not.
    for (const auto& login : logins)
        if (login.value.size() > login.limit)
        {
            LogPrint(("The " + std::string(login.what) + " is " + std::to_string(login.value.size()) +
                      " bytes long: a connection carries at most " + std::to_string(login.limit) + ".")
                         .c_str());
            return -1;
        }

    // Object name patterns
    const bool hasAll = HasCommand("/O");
    const std::string all = CommandValue("/O");
    struct Pattern
    {
        const char* option;
        int kind;
        bool fromAll;
    };
    // Each row ties an option to its slot in m_objectFilters. The last field tells whether /O
    // fills in when the option is missing: with /O=A% and /T=B%, slot 0 gets B%, slot 2 gets A%,
    // and slot 5 of /SQ stays empty.
    static const Pattern patterns[] = {
        {"/T", 0, true},   {"/V", 2, true},     {"/SP", 6, true},   {"/FN", 7, true},
        {"/TG", 8, true},  {"/PKG", 9, true},   {"/UA", 4, false},  {"/SQ", 5, false},
        {"/SN", 3, false}, {"/UDF", 12, false}, {"/EX", 15, false}, {"/EV", 16, false},
    };
    bool anyPattern = false;
    for (const Pattern& pattern : patterns)
    {
        std::string value;
        if (HasCommand(pattern.option))
            value = CommandValue(pattern.option);
        else if (pattern.fromAll && hasAll)
            value = all;
        // A pattern of bytes no name in a UTF-8 run can hold would select nothing without a word.
        if (IsAnsiCodePageUtf8() && !IsWellFormedUtf8(value))
        {
            // Names the option the bad text was typed under, which is /O when the pattern was
            // inherited.
            const std::string given = HasCommand(pattern.option) ? pattern.option : "/O";
            LogPrint(("The " + given + " pattern \"" + EscapedBytes(value) +
                      "\" is not UTF-8 text: no object name can match it.")
                         .c_str());
            return -1;
        }
        // Written for each kind, also when empty, so no filter from before this call survives.
        m_objectFilters[pattern.kind] = value;
        anyPattern = anyPattern || !value.empty();
    }

    // Select clause
    m_hasSelect = HasCommand("/S");
    m_selectClause = CommandValue("/S");
    m_selectFileName = CommandValue("/SF");
    // The query file is the last resort: it is read only when neither /S nor any object pattern,
    // /O included, selects something.
    if (!m_hasSelect && !anyPattern && HasCommand("/SF"))
    {
        FILE* file = std::fopen(m_selectFileName.c_str(), "rb");
        struct stat status;
        if (file != nullptr && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode))
        {
            // A folder opens for reading here; it is no file to read a query from.
            std::fclose(file);
            file = nullptr;
            // Set by hand, because the open succeeded; the message below then gives the reason as
            // a directory.
            errno = EISDIR;
        }
        if (file == nullptr)
        {
            LogPrint(FileFailureText("Open file containing query", m_selectFileName, errno).c_str());
            return -1;
        }
        // Stays -1 when the file cannot be positioned, as with a pipe. That and an empty file are
        // both refused below.
        long size = -1;
        if (std::fseek(file, 0, SEEK_END) == 0)
            size = std::ftell(file);
        if (size <= 0)
        {
            std::fclose(file);
            LogPrint(("Invalid size of the file containing query - " + m_selectFileName).c_str());
            return -1;
        }
        std::rewind(file);
        std::string content(static_cast<size_t>(size), '\0');
        const size_t read = std::fread(&content[0], 1, content.size(), file);
        // Taken before fclose, which may overwrite errno, so that the message gives the reason of
        // the read.
        const int code = errno;
        std::fclose(file);
        // A partly read query is never used: it could still be valid SQL and select something
        // else.
        if (read != content.size())
        {
            LogPrint(FileFailureText("Read file containing query", m_selectFileName, code).c_str());
            return -1;
        }
        m_selectClause = content;
        m_hasSelect = true;
    }

    // Folders
    m_outputFolder = WithSeparator(ValueOrIni("/DIR", "common", "dir", ""), true);
    m_lobDir = WithSeparator(ValueOrIni("/LOBDIR", "common", "lobdir", ""), true);
    // Output folder "out/" gives "out/lobs/"; without an output folder this is "lobs/" under the
    // current one.
    if (m_lobDir.empty())
        m_lobDir = m_outputFolder + "lobs/";
    m_importDir = WithSeparator(ValueOrIni("/IMPDIR", "common", "import_dir", ""), unixImport);
    // On Windows an import folder is always filled in: ".\" when the output folder is relative,
    // else the output folder itself. For Unix it may stay empty.
    if (m_importDir.empty() && !unixImport)
        m_importDir = IsRelativePath(m_outputFolder) ? ".\\" : m_outputFolder;
    if (HasCommand("/OFN"))
        m_outFilesName = CommandValue("/OFN");
    m_hasOutTextFile = HasCommand("/OTF");
    m_outTextFileName = CommandValue("/OTF");
    m_importLobDir = ValueOrIni("/IMPLOB", "common", "import_lobdir", "");
    if (m_importLobDir.empty())
    {
        // LOB files inside the output folder keep their place relative to it: with "out/" and
        // "out/lobs/" the rest is "lobs/", which is used alone or joined to the import folder.
        if (!m_outputFolder.empty() && m_lobDir.compare(0, m_outputFolder.size(), m_outputFolder) == 0)
        {
            const std::string rest = m_lobDir.substr(m_outputFolder.size());
            m_importLobDir = m_importDir.empty() ? rest : CombinePath(m_importDir, rest, unixImport);
        }
        else
        {
            // LOB files outside the output folder are not moved along with it, so the import side
            // is given the same path as the export side.
            m_importLobDir = m_lobDir;
        }
    }
    m_importLobDir = WithSeparator(m_importLobDir, unixImport);

    if (HasCommand("/SROW"))
    {
        m_startRow = static_cast<int>(std::atol(CommandValue("/SROW").c_str()));
        if (m_startRow < 0)
            m_startRow = 1;
    }
    if (HasCommand("/CNROWS"))
    {
        const std::string rows = CommandValue("/CNROWS");
        // The text is checked before it is converted, because atol would read "ten" as 0. -1
        // passes as the mark for all rows; -2 and below do not.
        if (!IsWholeNumber(rows, true) || std::atol(rows.c_str()) < -1)
            return RejectValue(rows, "/CNROWS", "a number of rows, -1 for all");
        m_rowCount = static_cast<int>(std::atol(rows.c_str()));
    }

    // Source and target
    std::string sourceName;
    if (hasSource)
    {
        std::string sourceDisplay;
        SetDBVersionInfo(CommandValue("/SOURCE").c_str(), &m_sourceVersion, &sourceDisplay, nullptr);
        const std::string value = CommandValue("/SOURCE");
        // "C" and "C++" both resolve to type 43, so this flag is what keeps them apart. Without a
        // backslash, find returns npos and the whole name is compared.
        m_sourceIsC = EqualsNoCase(value.substr(0, value.find('\\')), "C");
        if (m_sourceVersion.primary.DbmsType == MVDB_DB_UNKNOWN)
        {
            LogPrint("Wrong source database/application type is specified");
            return -1;
        }
    }
    // The target comes from /TARGET, then from the INI file, and last from the source, which means
    // a move within the same product. An empty /TARGET skips the INI key and goes straight to the
    // source.
    std::string target = CommandValue("/TARGET");
    if (!HasCommand("/TARGET"))
        target = IniText("common", "target");
    if (target.empty())
        target = CommandValue("/SOURCE");
    m_targetVersion = DB_VERSION_INFO();
    if (!target.empty())
    {
        SetDBVersionInfo(target.c_str(), &m_targetVersion, &m_targetDisplayName, nullptr);
        m_targetIsC = EqualsNoCase(target.substr(0, target.find('\\')), "C");
        // With a backslash in the name both halves must be known; a known first half does not make
        // up for an unknown second one.
        const bool inner = target.find('\\') != std::string::npos;
        if (m_targetVersion.primary.DbmsType == MVDB_DB_UNKNOWN ||
            (inner && m_targetVersion.secondary.DbmsType == MVDB_DB_UNKNOWN))
        {
            // The target may have been borrowed from the source, and the message then has to point
            // at /SOURCE, the option the user did type.
            const bool fromSource = !HasCommand("/TARGET") && IniText("common", "target").empty();
            // Runs a candidate name through the same lookup as the user's value, so that names
            // this lookup would refuse can be told apart when the list for the message is made.
            auto known = [this](const char* name)
            {
                DB_VERSION_INFO info;
                std::string display;
                SetDBVersionInfo(name, &info, &display, nullptr);
                return info.primary.DbmsType != MVDB_DB_UNKNOWN;
            };
            return RejectValue(target, fromSource ? "/SOURCE" : ValueSource("/TARGET", "common", "target"),
                               GetKnownTargetNames(known));
        }
    }
    // A reference into m_targetVersion: the edition and version steps below change the record
    // itself, and they must be done before CMVDBDatabaseInfo and CExportDelimiters are built from
    // it.
    DbmsDescriptor& t = m_targetVersion.primary;

    const std::string product = ValueOrIni("/TPROD", "common", "target_product", "");
    struct Edition
    {
        const char* name;
        int subType; // -1: unchanged
        int dbms;
        const char* display;
    };
    static const Edition editions[] = {
        {"DB2LUW", -1, 0, "IBM DB2"},
        {"DB2zOS", 1, 0, "IBM DB2 for z/OS and OS/390"},
        {"DB2iSeries", 3, 0, "IBM DB2 for iSeries and AS/400"},
        {"SybaseASE", 1, 3, "Sybase Adaptive Server Enterprise"},
        {"SybaseASA", 2, 3, "Sybase Adaptive Server Anywhere"},
        {"SybaseIQ", 3, 3, "Sybase IQ"},
    };
    for (const Edition& edition : editions)
    {
        if (!EqualsNoCase(product, edition.name))
            continue;
        // DB2LUW carries -1 and so keeps the subtype that the name lookup found.
        if (edition.subType >= 0)
            t.SubType = edition.subType;
        // The display name changes only when the edition belongs to the target's type: target
        // Sybase, type 3, with SybaseASE is shown as "Sybase Adaptive Server Enterprise".
        if (t.DbmsType == edition.dbms)
            m_targetDisplayName = edition.display;
    }

    m_targetVersionText = ValueOrIni("/TVER", "common", "target_version", "");
    if (!m_targetVersionText.empty())
    {
        const char* text = m_targetVersionText.c_str();
        // "11.2.4" gives 11, 2 and 4. A part that is missing or has no digits leaves its field as
        // it was, because sscanf then stores nothing.
        std::sscanf(text, "%d", &t.MajorVersion);
        if (const char* dot = std::strchr(text, '.'))
        {
            std::sscanf(dot + 1, "%d", &t.MinorVersion);
            if (const char* dot2 = std::strchr(dot + 1, '.'))
                std::sscanf(dot2 + 1, "%d", &t.Spare1);
        }
    }
    m_targetDatabase = IMVDBPtr<CMVDBDatabaseInfo>(new CMVDBDatabaseInfo(m_targetVersion));
    m_delimiters = std::make_unique<CExportDelimiters>(m_targetVersion);
    m_targetHost = CommandValue("/TH");
    m_targetDatabaseName = CommandValue("/TD");
    m_targetUser = CommandValue("/TU");
    m_targetPassword = HasCommand("/TP") ? CommandValue("/TP") : EnvText("MIGRAVA_TARGET_PASSWORD");

    const int id = t.DbmsType;
    CExportDelimiters& d = *m_delimiters;
    // For a Unix import and for these targets a line ends with a bare line feed; otherwise the
    // choice made by CExportDelimiters stands until /LDEL overrides it.
    if (unixImport || id == 0 || id == 30 || id == 10)
    {
        d.lineDelimiter = "\n";
        // The text form is the two characters backslash and n, kept beside the real line feed; the
        // length below counts the real one.
        d.lineDelimiterText = "\\n";
        d.shortLineDelimiter = "\n";
        d.lineDelimiterLength = 1;
    }

    // Output format
    if (id == 2 || id == 3 || id == 4 || id == 35 || id == 6)
        m_outputFormat = 2;
    else if (id == 5)
        m_outputFormat = 6;
    else if (id == 0 && (t.SubType == 1 || t.SubType == 3))
        m_outputFormat = 7;
    else if (id == 11 || id == 12)
        m_outputFormat = 4;
    else
        m_outputFormat = 0;
    // The position in this table is the value of m_outputFormat, so the order must not change.
    // Read against it, the defaults above mean TAB for target type 2, BTR for type 5 and CSV where
    // no case matched.
    static const char* const formats[] = {"CSV", "FIX", "TAB", "AUTO", "INS", "XML", "BTR", "IXF"};
    const std::string format = ValueOrIni("/OF", "common", "outformat", "");
    // An empty setting counts as known and keeps the default chosen from the target.
    bool formatKnown = format.empty();
    for (int i = 0; i < 8; ++i)
    {
        if (EqualsNoCase(format, formats[i]))
        {
            m_outputFormat = static_cast<int16_t>(i);
            formatKnown = true;
        }
    }
    if (!formatKnown)
        return RejectValue(format, ValueSource("/OF", "common", "outformat"),
                           "CSV, FIX, TAB, AUTO, INS, XML, BTR, IXF");

    m_nonStop = HasCommand("/NSTOP") || IniYes("common", "nonstop");
    m_ddlOnly = HasCommand("/DDL");

    // The length is fixed at 1, so this may be used for single characters only, as the calls below
    // do.
    auto setColumnDelimiter = [&d](const std::string& value)
    {
        d.columnDelimiter = value;
        d.columnDelimiterText = value;
        d.columnDelimiterLength = 1;
    };
    switch (m_outputFormat)
    {
    case 0:
    {
        // The configured column delimiter is looked up for CSV alone; the other formats below use
        // a fixed one or keep what CExportDelimiters chose.
        const std::string raw = ValueOrIni("/CDEL", "data", "column_delimiter", "");
        if (!raw.empty())
        {
            d.columnDelimiter = UnescapeControlChars(raw);
            d.columnDelimiterText = raw;
            // Counted on the decoded delimiter, since the setting as written can be longer than
            // what it stands for.
            d.columnDelimiterLength = static_cast<int>(d.columnDelimiter.size());
        }
        else
        {
            setColumnDelimiter(",");
        }
        break;
    }
    case 1:
        setColumnDelimiter(" ");
        break;
    case 2:
        // Tab is the rule here, with a comma for subtypes 2 and 3. For a Sybase target these are
        // SybaseASA and SybaseIQ of the edition table.
        setColumnDelimiter(t.SubType == 2 || t.SubType == 3 ? "," : "\t");
        break;
    case 4:
        setColumnDelimiter(",");
        break;
    default:
        break;
    }

    const std::string lineRaw = ValueOrIni("/LDEL", "data", "line_delimiter", "");
    if (!lineRaw.empty())
    {
        d.lineDelimiter = UnescapeControlChars(lineRaw);
        d.lineDelimiterText = lineRaw;
        d.lineDelimiterLength = static_cast<int>(d.lineDelimiter.size());
        // Records that the user chose the delimiter, also when it happens to equal the default
        // one.
        d.lineDelimiterIsDefault = false;
    }
    m_removeTrailSpacesVarchar = IniYes("data", "remove_trail_spaces_varchar");

    const std::string decimal = ValueOrIni("/DECPT", "data", "decimal_point", "");
    if (!decimal.empty())
        m_decimalPoint = ParseCharValue(decimal.c_str());

    // GO is recognised only on a line of its own, so for types 2 and 3 the delimiter begins with a
    // line break.
    if (id == 2 || id == 3)
        m_statementDelimiter = "\nGO";
    else if (id == 5)
        m_statementDelimiter = "#";
    else
        m_statementDelimiter = ";";
    const std::string statement = ValueOrIni("/STDEL", "ddl", "statement_delimiter", "");
    if (!statement.empty())
    {
        const std::string decoded = UnescapeControlChars(statement);
        // The user's delimiter gets the same leading line break for these two types: "go" becomes
        // a line break followed by "go".
        m_statementDelimiter = (id == 2 || id == 3) ? "\n" + decoded : decoded;
    }

    m_resolveDelimiterConflicts = !IniNo("data", "resolve_delimiter_conflicts");
    if (m_outputFormat == 5)
        m_resolveDelimiterConflicts = false;
    // Conflicts are resolved for these targets only. For any other, such as MySQL with type 4, the
    // switch goes off whatever the INI file says.
    if (!(id == 2 || id == 1 || id == 7 || id == 32 || id == 9 || id == 8 ||
          (id == 3 && (t.SubType == 1 || t.SubType == 3))))
        m_resolveDelimiterConflicts = false;

    m_dateTimeFormat = IniText("data", "datetime_format");
    m_dateFormat = IniText("data", "date_format");
    m_timeFormat = IniText("data", "time_format");

    m_tableListFile = CommandValue("/TABLST");
    m_generalCommandFile = CommandValue("/GCMD");
    if (!CommandValue("/LOG").empty())
        m_logName = CommandValue("/LOG");
    // Reports are on unless the option's value starts with "no"; /GENRPT without a value leaves
    // them on.
    if (HasCommand("/GENRPT") && strncasecmp(CommandValue("/GENRPT").c_str(), "NO", 2) == 0)
        m_generateReports = false;
    if (!CommandValue("/RPT").empty())
        m_reportFolder = CommandValue("/RPT");
    m_errorFile = CommandValue("/ERRFILE");
    const std::string prefetch = ValueOrIni("/R", "common", "prefetchrows", "");
    if (!prefetch.empty())
    {
        // A minus sign fails the first test and 0 the second, so the row count is above 0 when it
        // is stored.
        if (!IsWholeNumber(prefetch, false) || std::atol(prefetch.c_str()) <= 0)
            return RejectValue(prefetch, ValueSource("/R", "common", "prefetchrows"),
                               "a number of rows above 0");
        m_prefetchRows = static_cast<int>(std::atol(prefetch.c_str()));
    }
    const std::string cacheCount = ValueOrIni("/CNCACHE", "common", "cache_objects_count", "");
    if (!cacheCount.empty())
    {
        // At most nine digits, which keeps the value below the int limit of 2147483647. Leading
        // zeros count as digits too.
        if (!IsWholeNumber(cacheCount, false) || cacheCount.size() > 9)
            return RejectValue(cacheCount, ValueSource("/CNCACHE", "common", "cache_objects_count"),
                               "an object count from 0 to 999999999");
        m_cacheObjectsCount = static_cast<int>(std::atol(cacheCount.c_str()));
    }

    m_convertIdentity = !IniNo("ddl", "convert_identity_columns");
    // Anything but "auto" keeps the conversion on, a missing key included.
    m_convertIndexes = strncasecmp(IniText("ddl", "convert_indexes").c_str(), "auto", 4) != 0;
    m_insertCommitCount = static_cast<int>(std::atol(IniText("ddl", "insert_commit_count").c_str()));
    m_odbcFloatConversion = !IniNo("data", "odbc_float_conversion");

    // Any one of these conditions is enough. The flag is only raised here, so for the listed
    // targets no setting in this method can turn it off.
    if (id == 2 || id == 3 || id == 4 || id == 35 || id == 7 || id == 32 || id == 9 || id == 8 ||
        m_outputFormat == 5 || (id == 12 && m_outputFormat == 0) || HasCommand("/LOBIN") ||
        IniYes("data", "lobs_infile"))
        m_lobInside = true;

    m_db2TimestampFormat = !EqualsNoCase(IniText("db2", "timestamp_format"), "ISO");
    m_sqlplusExitCmd = !IniNo("oracle", "sqlplus_exit_cmd");
    m_sqlplusToDate = !IniNo("oracle", "sqlplus_to_date");

    const std::string replaceNewline = IniText("data", "replace_newline");
    if (!replaceNewline.empty())
        m_replaceNewline = UnescapeControlChars(replaceNewline);
    m_booleanRepresentation = IniText("data", "boolean_representation");
    if (m_booleanRepresentation.empty())
        m_booleanRepresentation = "Default";
    m_removeNewline = IniYes("data", "remove_newline");

    if (HasCommand("/NODDL"))
        m_ddlScripts = false;
    if (HasCommand("/NOCMD"))
        m_commandFiles = false;

    // Statistics: asked for, or started by the assessment program.
    const std::string parent = GetParentProcessPath();
    // Compares the file name of the parent's executable alone, in any case. An unknown parent
    // gives an empty name and does not match.
    const bool fromAssessment = EqualsNoCase(ExtractFileName(parent), "MigravaRavantor");
    if (HasCommand("/STATS") || fromAssessment)
    {
        const std::string mode = CommandValue("/STATS");
        // DETAIL gives 2 and LOC gives 4; every other value, also the empty one when the parent
        // program started the run, gives 1.
        m_statisticsMode = EqualsNoCase(mode, "DETAIL") ? 2 : EqualsNoCase(mode, "LOC") ? 4 : 1;
        m_ddlScripts = false;
        m_commandFiles = false;
        // Brings the DDL scripts back for a statistics run, but only when the INI key and both
        // options are there together.
        if (IniYes("common", "DETAIL_REPORT") && HasCommand("/MGRVKR_WZD") && HasCommand("/TRACE"))
            m_ddlScripts = true;
    }
    // Comes after /STATS on purpose: with both given, mode 3 replaces the statistics mode and the
    // DDL scripts are off again even if the step above had turned them on.
    if (HasCommand("/ASSESS"))
    {
        m_statisticsMode = 3;
        m_ddlScripts = false;
        m_commandFiles = false;
    }

    m_replicationConvert = HasCommand("/RC") || IniYes("common", "REPLICATION_CONVERT");
    m_versionTimestamps = !IniNo("common", "GENERATE_VERSION_TIMESTAMP");
    m_shellLocation = IniText("unix", "shell_location");
    if (m_shellLocation.empty())
        m_shellLocation = "/bin/sh";

    m_trace = HasCommand("/TRACE");
    m_profile = HasCommand("/PROFILE");
    // Profiling needs /TRACE and /PROFILE together. With one missing the profiler is released
    // here, and the global pointer is reset so that it does not outlive the object.
    if (!(m_trace && m_profile))
    {
        m_profiler.Clear();
        SetGlobalProfiler(nullptr);
    }
    // Called in both cases, after the decision above, so the XML layer gets either the live
    // profiler or null.
    xml::InitProfiler(m_profiler.Get());

    m_fixFmtColumnGaps = static_cast<int>(std::atol(IniText("data", "fixfmt_column_gaps").c_str()));

    m_removeNotAllowed = IniYes("ddl", "remove_not_allowed_chars");
    // Removing wins over replacing: when characters are to be removed, the replacement text is
    // left empty and the INI key for it is not read. The pair for the first position below works
    // alike.
    m_replaceNotAllowed = m_removeNotAllowed ? std::string() : IniText("ddl", "replace_not_allowed_chars");
    m_removeNotAllowedFirst = IniYes("ddl", "remove_not_allowed_chars_fpos");
    m_replaceNotAllowedFirst =
        m_removeNotAllowedFirst ? std::string() : IniText("ddl", "replace_not_allowed_chars_fpos");

    // Takes the target type as well as the path, so it has to follow the target lookup.
    OptionRecordList::LoadIni(m_iniPath, id);

    m_mssqlCodePage = IniText("mssql", "code_page");
    m_mssqlBatchSize = std::atoi(IniText("mssql", "batch_size").c_str());
    // atoi gives 0 for a missing key as well as for text that is no number, so both end up at 1000
    // rows.
    if (m_mssqlBatchSize == 0)
        m_mssqlBatchSize = 1000;

    m_dataFilePartSizeText = IniText("data", "datafile_part_size");
    m_dataFilePartSize = 0;
    if (!m_dataFilePartSizeText.empty())
    {
        // Reads the leading digits and stops at the unit: "2GB" gives 2, multiplied by 1073741824
        // to 2147483648. Text without digits gives 0, the same as no setting.
        const int64_t number = std::strtoll(m_dataFilePartSizeText.c_str(), nullptr, 10);
        const std::string& s = m_dataFilePartSizeText;
        int64_t unit = 1;
        // The letters are searched in the order G, M, K anywhere in the text; a number without any
        // of them is taken as bytes.
        if (s.find_first_of("Gg") != std::string::npos)
            unit = int64_t(1) << 30;
        else if (s.find_first_of("Mm") != std::string::npos)
            unit = int64_t(1) << 20;
        else if (s.find_first_of("Kk") != std::string::npos)
            unit = int64_t(1) << 10;
        // A size beyond the range of a file size is the largest one of its sign.
        if (__builtin_mul_overflow(number, unit, &m_dataFilePartSize))
            m_dataFilePartSize = number < 0 ? INT64_MIN : INT64_MAX;
    }
    m_dataFilePartSize2 = m_dataFilePartSize;

    m_skipExportIfDataFilesExist = IniYes("data", "skip_export_if_datafiles_exist");
    const std::string load = ToUpper(IniText("mysql", "data_load_option"));
    m_mysqlLoadOption.clear();
    // Passes on the setting in upper case with a blank in front and a line break behind, ready to
    // stand in a statement: "ignore" becomes " IGNORE" and a line break. Text with neither word
    // leaves the option empty.
    if (load.find("REPLACE") != std::string::npos || load.find("IGNORE") != std::string::npos)
        m_mysqlLoadOption = " " + load + "\n";
    m_exportConstraintsForQueries = !IniNo("ddl", "export_constraints_for_queries");
    m_columnNamesFirstRow = IniYes("data", "column_names_first_row");
    m_excludedColumns = IniText("ddl", "excluded_columns");
    m_hasExcludedColumns = !m_excludedColumns.empty();
    // Compares the whole value, so only "yes" itself in any case turns this on; IniYes would also
    // accept longer words that begin with it.
    m_convertEmptyStringsToNull = EqualsNoCase(IniText("data", "convert_empty_strings_to_null"), "Yes");

    // Reached when the user names "FIXED" through /D or the dsn key but gives no /SOURCE. The
    // check at the connection step lets this by because the alias is not empty, so the caller has
    // to be ready for an exception as well as for -1.
    if (!hasSource && m_dataSource == "FIXED")
        throw std::runtime_error("Invalid args");
    return 0;
}
