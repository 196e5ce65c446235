// The parser component: grammar configuration from the database info, the parse in its three
// modes, the varying-parsing retry, failure reports and the in-process tree-to-serial step.
#include "CMVDBSQLParser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

#include "MVDBOptionAccess.h"
#include "MVECodePage.h"
#include "MVEException.h"
#include "MVEProcess.h"
#include "MVStatementSerial.h"
#include "MVParserTrace.h"
#include "MVXslt.h"
#include "MVXsltResources.h"

namespace
{

// Process-wide, not per parser: the last set_DatabaseInfo that reaches its end decides it for
// every instance, and the translator command line reads it.
bool g_parentTool = false;
// Guards g_childFolder only, which any thread may set or read.
std::mutex g_childFolderLock;
std::string g_childFolder;

// Asks the dynamic loader which file holds this very function, so the answer is the folder of the
// library and not that of the program using it. Empty when neither the loader nor the fallback
// gives a path with a slash.
std::string LibraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    std::string path = info.dli_fname;
    // The loader may know the file by a bare name without a folder; the link of the running
    // program is then the only source of a full path.
    if (path.find('/') == std::string::npos)
    {
        char buffer[4096];
        // readlink writes no terminating zero, so the string is built from the returned length; a
        // negative or zero result leaves the path empty.
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        path = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }
    const size_t cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string BaseName(const std::string& path)
{
    const size_t cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A private configuration file for the parser program (mode 0600); empty when it cannot be made.
std::string WriteChildConfiguration(const std::string& text)
{
    const char* tmp = std::getenv("TMPDIR");
    // mkstemp overwrites the six X in place, so the name must be a writable string, and afterwards
    // it holds the path of the file really made.
    std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/MVParserCmd.XXXXXX";
    const int fd = ::mkstemp(&name[0]);
    if (fd < 0)
        return std::string();
    size_t done = 0;
    // A single write may take fewer bytes than offered, so the loop carries on from what is done.
    // An error or a zero count ends it early, and the length check below then removes the
    // incomplete file.
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done != text.size())
    {
        ::unlink(name.c_str());
        return std::string();
    }
    // From here on the caller owns the file and has to delete it; RunParserProgram does so once
    // the child has ended.
    return name;
}

// The sizes are compared first, so the walk cannot run past the end of b. The casts matter because
// tolower is undefined for negative char values, which bytes from 0x80 up can be.
bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// Keeps empty pieces: "a;;b" gives "a", "" and "b", and an empty text gives one empty piece.
// GetErrorPlace depends on this, since a dropped blank line would shift every later line number.
std::vector<std::string> SplitAll(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t from = 0;
    for (;;)
    {
        const size_t at = text.find(separator, from);
        if (at == std::string::npos)
        {
            pieces.push_back(text.substr(from));
            return pieces;
        }
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

std::string ExecutablePath()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

std::string ToAnsi(const std::string& text)
{
    std::string out;
    return Utf8ToAnsi(text.c_str(), out);
}

} // namespace

// Each distinct text enters the detail list once; a repeat only raises its count. The same text
// added three times gives one list entry and a count of 3.
void CParserErrorInfo::AddErrorText(const std::string& text)
{
    const auto it = m_counts.find(text);
    if (it != m_counts.end())
    {
        ++it->second;
        return;
    }
    m_counts.emplace(text, 1);
    MVDBErrorDetailList* list = nullptr;
    if (get_List(&list) == 0)
        list->push_back(text);
}

bool CMVDBSQLParser::ParentToolFlag()
{
    return g_parentTool;
}

// Searches the whole path of the running program, so a folder name that contains one of the two
// words counts as well.
bool CMVDBSQLParser::PatternToolFlag()
{
    const std::string exe = ExecutablePath();
    return exe.find("MVStyleForge") != std::string::npos || exe.find("MVLogicForge") != std::string::npos;
}

// The lexer and parser load the grammar of the same name and are checked as a pair before they are
// bound. The pattern tool flag is read once here and stays fixed for the object's life; RunParser
// and TreeToSerial use it to keep all work in process.
CMVDBSQLParser::CMVDBSQLParser(const std::string& grammarName, const std::string& baseFolder)
{
    m_patternTool = PatternToolFlag();
    LogTraceF("\nMVParser%s : Creation...", grammarName.c_str());
    m_lexer = std::make_unique<CSQLGrammarLexer>(grammarName, m_patternTool, baseFolder);
    m_parser = std::make_unique<CSQLGrammarParser>(grammarName, m_patternTool, baseFolder);
    MVGrammarKeeper::CheckGrammarPair(m_lexer->Grammar(), m_parser->Grammar());
    // Bound from the start, so a Parse before set_Mode has a lexer.
    if (!m_parser->Bind(m_lexer.get()))
        throw MVGrammarKeeper::CGrammarError("parser stacks cannot be allocated");
    LogTraceF("OK");
}

CMVDBSQLParser::~CMVDBSQLParser()
{
    m_object.Clear();
    m_lastError.Clear();
    m_dbInfo.Clear();
    // The parser goes before the lexer it was bound to, so it does not outlive the object it
    // points at.
    m_parser.reset();
    m_lexer.reset();
}

// A pointer answered here carries a reference that the caller must release. An unknown id gives -1
// and a null pointer.
int CMVDBSQLParser::QueryInterface(const char* id, void** out)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    if (MVDBIdEquals(id, IMVDBUnknown::GetIDI()) || MVDBIdEquals(id, IMVDBSQLParser::GetIDI()))
    {
        *out = static_cast<IMVDBSQLParser*>(this);
        AddRef();
        return 0;
    }
    return -1;
}

// Falls back to 36 when no database info is set or its version cannot be read.
// BuildParserCommandLine uses the same fallback, so a parse in process and one in the child agree.
int CMVDBSQLParser::DbmsId()
{
    DB_VERSION_INFO version;
    if (m_dbInfo && m_dbInfo->get_DbmsVersion(&version) >= 0)
        return version.primary.DbmsType;
    return 36;
}

// Copies the options and the version into the lexer's extension and this object, so it has to run
// before Parse. A null info only drops the reference and leaves earlier settings as they are; -4
// means the lexer has no start state for this database type, and options read up to then stay set.
int CMVDBSQLParser::set_DatabaseInfo(IMVDBDatabaseInfo2* info)
{
    m_dbInfo = info;
    if (!info)
        return 0;
    IMVDBPtr<IMVDBDatabaseInfo2> options;
    // The options are read through the queried interface when the object offers it, otherwise
    // through the info itself.
    if (info->QueryInterface(IMVDBDatabaseInfo2::GetIDI(), options.GetVoidAddressOf()) != 0 || !options)
        options = info;
    IMVDBDatabaseInfo2* set = options.Get();

    std::string pr4gl;
    GetParam(set, "PARSER_PR_4GL", &pr4gl);
    // Only switches the flag off: an option that is empty or holds another text than WIN counts as
    // not Windows, and WIN leaves the flag as it was.
    if (pr4gl != "WIN")
        m_lexer->m_Extension.windowsPlatform = false;
    std::string varying = "NO";
    GetParam(set, "OPTION_VARYING_PARSING", &varying);
    m_varying = EqualsNoCase(varying, "YES");
    // One option sets two limits: the byte size from which a query goes to the parser program, and
    // the size from which a tree goes to the translator program. At 102400, a query of 102399
    // bytes is still parsed in process and one of 102400 is not.
    int size = 102400;
    GetParam(set, "EXT_PARSER_SIZE", &size);
    m_parseSize = m_serialSize = size;
    int timeout = 0;
    GetParam(set, "EXT_PARSER_TIMEOUT", &timeout);
    // Zero, which negative values also become, makes ChildTimeout work out the time from the input
    // size.
    m_childTimeout = std::max(timeout, 0);
    std::string api;
    if (GetParam(set, "API_SOURCE_DB", &api))
        m_lexer->m_Extension.apiSource = api;

    DB_VERSION_INFO version;
    info->get_DbmsVersion(&version);
    const DbmsDescriptor& d = version.primary;
    if (m_lexer->ComputeNativeStartState(d.DbmsType) == -1)
        return -4;
    auto& ext = m_lexer->m_Extension;
    auto readQuotedOption = [&]()
    {
        bool quoted = false;
        if (GetParam(set, "ANSI_QUOTED_IDENTIFIERS", &quoted))
            ext.quotedIdentifiers = quoted;
    };
    // For type 3 with a subtype other than 1 only the directives are switched off; the quoted
    // identifier setting stays untouched.
    if (d.DbmsType == 3 && d.SubType != 1)
        ext.cDirectives = false;
    else
    {
        if (d.DbmsType == 3)
        {
            const unsigned major = static_cast<unsigned>(d.MajorVersion);
            const unsigned minor = static_cast<unsigned>(d.MinorVersion);
            // Versions 11.x, 12.50 and later start with quoted identifiers off; 12.0 to 12.49 and
            // those below 11 keep the current setting.
            if (major == 11 || (major == 12 && minor >= 50) || major > 12)
                ext.quotedIdentifiers = false;
            // Read after the version's default, so that an explicit option wins over it.
            readQuotedOption();
        }
        else if (d.DbmsType == 6)
        {
            ext.quotedIdentifiers = false;
            readQuotedOption();
        }
        else if (d.DbmsType == 45)
            ext.quotedIdentifiers = false;
        ext.cDirectives = d.DbmsType == 43;
    }
    m_lexer->m_majorVersion = d.MajorVersion;
    m_lexer->m_minorVersion = d.MinorVersion;

    // The defines are kept in two forms: the whole text for the child's configuration file, and
    // the pieces as symbols for the lexer in this process. "A;;B" adds just A and B.
    m_defines.clear();
    if (d.DbmsType == 55)
    {
        std::string defines;
        GetParam(set, "DEFINES", &defines);
        m_defines = defines;
        for (const std::string& piece : SplitAll(defines, ';'))
            if (!piece.empty())
                ext.symbols.push_back(piece);
    }
    bool parent = false;
    GetParam(set, "RavantorIsParent", &parent);
    g_parentTool = parent;
    return 0;
}

// The pointer handed out carries a reference for the caller to release. With nothing set the
// answer is 1 and a null pointer; -4 means there was no place to put it.
int CMVDBSQLParser::get_DatabaseInfo(IMVDBDatabaseInfo2** info)
{
    if (info == nullptr)
        return -4;
    *info = m_dbInfo.Get();
    if (*info == nullptr)
        return 1;
    (*info)->AddRef();
    return 0;
}

int CMVDBSQLParser::set_Log(ILog* log)
{
    m_log = log;
    if (log != nullptr)
    {
        SetGlobalLog(log);
        // The sink captures nothing of this object, so it may stay installed after the parser is
        // gone. A null log leaves the earlier global log and sink in place.
        MVParserTrace::SetSink([](const std::string& text) { LogTrace(text.c_str()); });
    }
    return 0;
}

// The two switches add up: "-cl" does not end the block mode, nor "-cb" the colouring. Any other
// text, or null, clears both.
int CMVDBSQLParser::set_Mode(const char* mode)
{
    const std::string text = mode != nullptr ? mode : "";
    if (EqualsNoCase(text, "-cl"))
        m_coloring = true;
    else if (EqualsNoCase(text, "-cb"))
        m_block = true;
    else
        m_coloring = m_block = false;
    try
    {
        // Binds again on each change of mode; an exception from the binding is turned into -1, so
        // none leaves this interface.
        return m_parser->Bind(m_lexer.get()) ? 0 : -1;
    }
    catch (const std::exception&)
    {
        return -1;
    }
}

// Clearing the prepared text makes get_Query answer the new query until the next Parse, and
// clearing the result keeps the previous query's output from being taken for this one's.
int CMVDBSQLParser::set_Query(const char* query)
{
    m_query = query != nullptr ? query : "";
    m_prepared.clear();
    m_result.clear();
    return 0;
}

// Replaces the whole error object instead of changing it, so a caller still holding the one from
// get_LastError keeps its old content. Parse passes an empty description at its start to drop the
// previous failure.
void CMVDBSQLParser::SetLastError(const std::string& description, const UnexpectedTokens* tokens)
{
    auto* error = new CParserErrorInfo(0, description.c_str());
    if (tokens != nullptr)
        for (const auto& token : *tokens)
            error->AddErrorText(token.second);
    m_lastError = error;
}

// One run over m_prepared, by the child program or in process. Answers 0 with m_result filled; on
// any other value m_result still holds what it held before. Parse and RetryParse look at
// m_childRunFailed first, because it tells a broken child from a text that does not parse.
int CMVDBSQLParser::RunParser(bool showErrors)
{
    m_childRunFailed = false;
    // Raising a negative limit to 0 before the cast is needed: cast directly it would become a
    // huge number that no text reaches. With a limit of 0 every text goes to the child, except in
    // the pattern tools.
    if (!m_patternTool && m_prepared.size() >= static_cast<size_t>(std::max(m_parseSize, 0)))
        return RunParserProgram(showErrors);
    const int dbms = DbmsId();
    if (m_coloring || m_block)
    {
        // The lexer actions collect their text in this buffer across all tokens, so it must be
        // empty before the scan.
        m_lexer->m_Extension.output.clear();
        m_parser->m_Extension.tree.Reset(&m_parser->m_Extension.input);
        try
        {
            m_lexer->SetInput(m_prepared, dbms);
            // Set after SetInput and before the first yylex, so that the scan begins in the
            // comment-finding state.
            if (m_block)
                m_lexer->yystart = m_lexer->StartStateOf("SS_FIND_COMMENT");
            // The tokens themselves are ignored, as colouring and block mode need only what the
            // actions write; 0 is the end-of-input token.
            while (m_lexer->yylex() != 0)
            {
            }
        }
        catch (const std::exception&)
        {
            SetLastError("Exception in yylex on coloring");
            LogTraceF("\nFAILED: %s\n", "Exception in yylex");
            return -1;
        }
        m_result = m_lexer->m_Extension.output;
        LogTraceF("OK\n");
        return 0;
    }
    // The parser's state and the lexer's output are emptied before yyparse, so nothing of an
    // earlier run, such as the first one of a retry, gets into this tree.
    m_parser->m_Extension.Reset(m_prepared);
    m_lexer->m_Extension.output.clear();
    int r = 0;
    try
    {
        m_lexer->SetInput(m_prepared, dbms);
        r = m_parser->yyparse();
        m_parser->m_Extension.tree.ReleaseFragments();
    }
    catch (const std::exception&)
    {
        SetLastError("Exception in yyparse");
        LogTraceF("\nFAILED: %s\n", "Exception in yyparse");
        return -1;
    }
    if (r == 0)
    {
        // The tree is the parse's largest text: moved, not copied.
        m_result = std::move(m_parser->m_Extension.tree.output);
        m_parser->m_Extension.tree.output.clear();
    }
    return r;
}

// Runs the steps in a fixed order: prepare the query, parse it, retry if allowed, convert the code
// page, then turn the tree into serial text in m_result. Answers 0 or a negative value, with the
// reason in the last error. Needs a database info and a query that is not empty.
int CMVDBSQLParser::Parse(bool showErrors)
{
    LogTraceF("\nParsing...");
    SetLastError("");
    m_parser->m_Extension.unexpected.clear();
    m_parser->m_Extension.showErrors = showErrors;
    m_parser->m_Extension.tree.showErrors = showErrors;
    if (!m_dbInfo || m_query.empty())
    {
        LogTraceF("\nFAILED: %s\n", "DatabaseInfo or query is empty");
        return -1;
    }
    // Kept for a failing last step. It is empty right after set_Query, but holds the earlier
    // serial text when the same query is parsed again.
    const std::string previous = m_result;
    PrepareQuery();
    int r = RunParser(showErrors);
    if (m_childRunFailed)
        return -1; // the last error names the child program and its status
    // With varying parsing on, a run that recovered (0, yet with unexpected tokens) is retried as
    // well as one that threw. A plain failure of 1 without any token goes to the report below.
    // Without the option, a recovered tree is accepted as it is.
    if (m_varying && (HasUnexpectedTokens() || r < 0))
    {
        m_firstRun = r;
        r = RetryParse(showErrors);
        if (r != 0 || m_result.empty())
            return -1;
    }
    else if (r != 0)
    {
        ReportParseError();
        return -1;
    }
    // The check for valid UTF-8 keeps a result already in the code page from being converted a
    // second time.
    if (IsAnsiCodePage932() && MVXslt::IsValidUtf8(m_result))
        m_result = ToAnsi(m_result);
    const int rc = TreeToSerial();
    if (rc >= 0)
    {
        LogTraceF("OK\n");
        return 0;
    }
    // By now m_result may hold the bare tree, which callers would take for serial text, so the
    // earlier result is put back.
    m_result = previous;
    SetLastError("can't transform tree to serial");
    LogTraceF("\n");
    LogTraceF("FAILED: %s\n", "can't transform tree to serial");
    return rc;
}

// Parses once more with the quoted identifier setting reversed. A clean second run wins and leaves
// the setting reversed for later parses; otherwise the first run's tree, tokens and setting come
// back. If the first run gave 0 with two unexpected tokens and the second fails too, the answer is
// 0 and Parse goes on with the first tree; if the first had failed, it is -1.
int CMVDBSQLParser::RetryParse(bool showErrors)
{
    const std::string keptResult = m_result;
    const UnexpectedTokens keptTokens = m_parser->m_Extension.unexpected;
    // A reference into the lexer's extension, so the change reaches both the scan in process and
    // the child's command line.
    auto& quoted = m_lexer->m_Extension.quotedIdentifiers;
    quoted = !quoted;
    m_parser->m_Extension.unexpected.clear();
    const int firstResult = m_firstRun == 0 ? 0 : -1;
    const int r = RunParser(showErrors);
    // The child's failure is already the last error, so no parse report is made here that would
    // replace it.
    if (m_childRunFailed)
    {
        m_result = keptResult;
        quoted = !quoted;
        return -1;
    }
    if (HasUnexpectedTokens() || r != 0)
    {
        m_result = keptResult;
        quoted = !quoted;
        // Has to come before ReportParseError, which lists these tokens in the last error.
        m_parser->m_Extension.unexpected = keptTokens;
        ReportParseError();
        return firstResult;
    }
    return 0;
}

bool CMVDBSQLParser::HasUnexpectedTokens()
{
    return !m_parser->m_Extension.unexpected.empty();
}

// Expects the error text to begin with the line number and a blank: "12 unexpected word" gives 12.
// A text without a blank, or whose first word is not a number, gives -1.
int ExtractLineNumber(const std::string& errorText)
{
    if (errorText.empty())
    {
        LogTraceF("\nMVParser: ExtractLineNumber(): errorMessage == Empty\n");
        return -1;
    }
    const std::vector<std::string> pieces = SplitAll(errorText, ' ');
    if (pieces.size() < 2 || pieces[0].empty())
        return -1;
    const std::string& first = pieces[0];
    // A leading sign is accepted, but a sign alone is not a number. Zero and negative numbers may
    // pass here; GetErrorPlace answers an empty excerpt for them.
    size_t i = first[0] == '-' || first[0] == '+' ? 1 : 0;
    if (i == first.size() || first.size() > 10)
        return -1;
    for (; i < first.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(first[i])))
            return -1;
    return std::stoi(first);
}

std::string GetErrorPlace(int line, const std::string& query)
{
    if (line == -1)
    {
        LogTraceF("\nMVParser: GetErrorPlace(): numLine == -1\n");
        return std::string();
    }
    if (query.empty())
        return std::string();
    const std::vector<std::string> lines = SplitAll(query, '\n');
    const int n = static_cast<int>(lines.size());
    if (line < 1 || line > n)
        return std::string();
    int from = line - 1;
    int to = line + 1;
    if (n == 1)
        from = to = 1;
    else if (line == 1)
        from = 1, to = 2;
    else if (line == n)
        from = n - 1, to = n;
    std::string excerpt;
    for (int k = from; k <= to; ++k)
        excerpt += (k == from ? "" : "\n") + lines[static_cast<size_t>(k - 1)];
    return "Code lines:\n<<<<\n" + excerpt + "\n>>>>\n";
}

// Builds the last error from the parser's error text, the code lines around it and the unexpected
// tokens. The excerpt comes from m_prepared, since that is the text whose lines the parser
// counted.
void CMVDBSQLParser::ReportParseError()
{
    std::string errorText = m_parser->m_Extension.lastError;
    const int line = ExtractLineNumber(errorText);
    std::string codeLines = GetErrorPlace(line, m_prepared);
    if (IsAnsiCodePage932())
    {
        errorText = ToAnsi(errorText);
        codeLines = ToAnsi(codeLines);
    }
    const std::string description = errorText + " " + codeLines;
    UnexpectedTokens tokens;
    for (const auto& token : m_parser->m_Extension.unexpected)
        tokens.emplace(token.first, ToAnsi(token.second));
    SetLastError(description, &tokens);
    LogTraceF("\nFAILED: %s\n", description.c_str());
}

// Parses the query as set, not the prepared one, and in process whatever its size or the mode. It
// leaves m_result and the last error alone and ignores yyparse's answer, so after a failure the
// caller gets whatever output there is.
std::string CMVDBSQLParser::ParseToString()
{
    m_parser->m_Extension.Reset(m_query);
    const int dbms = DbmsId();
    try
    {
        m_lexer->SetInput(m_query, dbms);
        m_parser->yyparse();
        m_parser->m_Extension.tree.ReleaseFragments();
    }
    catch (const std::exception&)
    {
        LogTraceF("\nFAILED: %s\n", "Exception in yyparse");
    }
    return m_parser->m_Extension.Output();
}

// The colouring element is added only on the way out; m_result and get_SerialText stay without it.
int CMVDBSQLParser::get_ParseResult(std::string& result)
{
    result = m_coloring ? "<Coloring>" + m_result + "</Coloring>" : m_result;
    return 0;
}

int CMVDBSQLParser::get_SerialText(std::string& text)
{
    text = m_result;
    return 0;
}

int CMVDBSQLParser::set_ConvertingObject(IMVDBObjectInfo* object)
{
    m_object = object;
    return 0;
}

int CMVDBSQLParser::get_ConvertingObject(IMVDBObjectInfo** object)
{
    MV_PROFILE_SCOPE("CMVDBSQLParser::get_ConvertingObject");
    if (object == nullptr)
        return -4;
    *object = m_object.Get();
    if (*object == nullptr)
        return 1;
    (*object)->AddRef();
    return 0;
}

// Unlike the other getters, this answers 0 even when there is no error object; the caller has to
// test the pointer.
int CMVDBSQLParser::get_LastError(IMVDBErrorInfo** error)
{
    if (error == nullptr)
        return -4;
    *error = m_lastError.Get();
    if (*error != nullptr)
        (*error)->AddRef();
    return 0;
}

int CMVDBSQLParser::SetGrammarFlag(bool flag)
{
    m_parser->m_Extension.grammarFlag = flag;
    return 0;
}

// After a parse this is the prepared text, the one that line numbers in error reports refer to.
int CMVDBSQLParser::get_Query(std::string& query)
{
    // Before a parse prepared it, the query as set.
    query = m_prepared.empty() ? m_query : m_prepared;
    return 0;
}

namespace
{
// Compiled tree-to-serial stylesheets not in use, with the text each was compiled from; shared by
// the process's threads and released when the library is unloaded.
class CTreeToSerialPool
{
public:
    // Takes the transformer out of the pool, so one thread at a time works with it. Entries are
    // matched by the full stylesheet text, and null means none is free. The lock covers just the
    // search, not the transformation.
    std::shared_ptr<xml::XMLTransformer> Take(const std::string& stylesheet)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_free.begin(); it != m_free.end(); ++it)
            if (it->first == stylesheet)
            {
                std::shared_ptr<xml::XMLTransformer> transformer = std::move(it->second);
                m_free.erase(it);
                return transformer;
            }
        return nullptr;
    }
    void Give(const std::string& stylesheet, std::shared_ptr<xml::XMLTransformer> transformer)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_free.emplace_back(stylesheet, std::move(transformer));
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<std::string, std::shared_ptr<xml::XMLTransformer>>> m_free;
};

// A static inside the function is created at first use, and the language makes that creation
// happen once even when several threads arrive together.
CTreeToSerialPool& TreeToSerialPool()
{
    static CTreeToSerialPool pool;
    return pool;
}
} // namespace

// Replaces text by its serial form only when the whole transformation succeeded; otherwise it
// answers -1 without the swap.
int TransformTreeInProcess(std::string& text)
{
    // The stylesheet is compiled only for a tree the native walk does not read.
    std::string stylesheet;
    std::shared_ptr<xml::XMLTransformer> transformer;
    // Captures by reference, so one transformer, once obtained, serves all further calls for this
    // tree.
    auto transform = [&](const std::string& tree, std::string& out)
    {
        if (!transformer)
        {
            stylesheet = MVXslt::LoadXslt(MVXslt::kTree2SerialId);
            if (stylesheet.empty())
                return false;
            transformer = TreeToSerialPool().Take(stylesheet);
            if (!transformer)
                transformer = xml::CreateXMLTransformer(0);
            if (!transformer || !transformer->LoadStylesheet(stylesheet))
            {
                // A transformer that could not load the stylesheet is dropped, so it does not get
                // into the pool and a later call starts afresh.
                transformer.reset();
                return false;
            }
        }
        bool transformed = transformer->LoadInput(tree, "");
        if (!transformed)
            LogTraceF("MVParser> ERROR: wrong tree");
        else
            transformed = transformer->Transform();
        if (transformed)
            out = transformer->GetResult();
        // Neither the tree nor the result is kept for the next use.
        transformer->SetInputDocument(nullptr);
        transformer->Reset();
        return transformed;
    };
    std::string serial;
    const bool transformed = SerialiseByStatements(text, NativeOrStylesheet(transform), serial);
    // Goes back even after a failed transformation, because each use ends with its input and state
    // cleared.
    if (transformer)
        TreeToSerialPool().Give(stylesheet, std::move(transformer));
    if (!transformed)
        return -1;
    text.swap(serial);
    return 0;
}

// Turns the tree in m_result into serial text, by size either in the translator program or in
// process. The size that counts is the tree's, so a query small enough to be parsed in process may
// still need the child here.
int CMVDBSQLParser::TreeToSerial()
{
    // The colouring and block outputs are no trees: they are handed back as they are.
    if (m_coloring || m_block)
        return 0;
    int rc = 0;
    if (!m_result.empty() && !m_patternTool &&
        m_result.size() >= static_cast<size_t>(std::max(m_serialSize, 0)))
    {
        // The child folds the tree's lists a batch of statements at a time.
        std::vector<std::string> args{ChildProgramFolder() + "/MVTranslator"};
        BuildTranslatorCommandLine(args, static_cast<int>(m_result.size()));
        std::string out, err;
        rc = ExecuteCmdTool(args, m_result, out, err);
        // A positive exit or an empty text is no serial text either.
        if (rc != 0 || out.empty())
        {
            if (m_childFailure.empty())
                m_childFailure = "MVTranslator gave an empty result";
            LogTraceF("\nFAILED: %s\n", m_childFailure.c_str());
            return -1;
        }
        m_result.swap(out);
    }
    else if (!m_result.empty())
    {
        rc = TransformTreeInProcess(m_result);
        if (rc < 0)
            return rc;
    }
    // Everything up to the end of the first XML declaration is cut and a fixed one put in front,
    // so the result begins with the same declaration whichever way it was made. A declaration
    // without an end empties the text, and an empty result becomes the declaration alone.
    const size_t declaration = m_result.find("<?xml");
    if (declaration != std::string::npos)
    {
        const size_t end = m_result.find("?>", declaration);
        m_result.erase(0, end == std::string::npos ? m_result.size() : end + 2);
    }
    m_result.insert(0, "<?xml version=\"1.0\" ?>");
    return rc;
}

// The folder that was set wins over the library's own. The inner block releases the lock before
// the loader is asked.
std::string CMVDBSQLParser::ChildProgramFolder()
{
    {
        std::lock_guard<std::mutex> lock(g_childFolderLock);
        if (!g_childFolder.empty())
            return g_childFolder;
    }
    return LibraryFolder();
}

// An empty folder brings back the default, the library's own folder.
void CMVDBSQLParser::SetChildProgramFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_childFolderLock);
    g_childFolder = folder;
}

// Passes the lexer's settings as "/NAME=value" arguments. A new setting that changes how text is
// scanned or parsed must be added here too, or large queries would be parsed differently from
// small ones.
void CMVDBSQLParser::BuildParserCommandLine(std::vector<std::string>& args, bool showErrors, int querySize)
{
    const CLexerExtension& ext = m_lexer->m_Extension;
    auto add = [&](const char* name, const std::string& value)
    { args.push_back(std::string("/") + name + "=" + value); };
    auto number = [&](const char* name, long long value) { add(name, std::to_string(value)); };
    DB_VERSION_INFO version;
    unsigned dbType = 36;
    if (m_dbInfo && m_dbInfo->get_DbmsVersion(&version) >= 0)
        dbType = static_cast<unsigned>(version.primary.DbmsType);
    add("DBNAME", m_lexer->GrammarName());
    number("DBTYPE", dbType);
    number("SHOWERR", showErrors ? 1 : 0);
    number("COLORING", m_coloring ? 1 : 0);
    number("COMMENT", m_block ? 1 : 0);
    number("PARSER_PR4GL", ext.windowsPlatform ? 1 : 0);
    number("MSSQL_QID", ext.quotedIdentifiers ? 1 : 0);
    number("CURCOLOR", ext.currentColor);
    number("LLINE", ext.lastLine);
    number("PRCHAR", ext.previousChar);
    number("CHAR", ext.position);
    number("SSTATE", ext.m_nStartState);
    number("LBRACKETS", ext.brackets);
    number("PATTERNVER", m_lexer->PatternTool() ? 1 : 0);
    number("QUERYSIZE", querySize);
    number("MVPCMD_OPT_PARSE_DIRECTIVES", ext.cDirectives ? 1 : 0);
    if (!ext.apiSource.empty())
        add("APISOURCEDB", ext.apiSource);
    // Grammar actions may depend on the source's version: the child parses as this process would.
    number("DBMAJOR", m_lexer->m_majorVersion);
    number("DBMINOR", m_lexer->m_minorVersion);
}

void CMVDBSQLParser::BuildTranslatorCommandLine(std::vector<std::string>& args, int textSize)
{
    args.push_back("/XSLTPATH=.Precompiled\\tree2serial.crs");
    args.push_back("/QUERYSIZE=" + std::to_string(textSize));
    if (g_parentTool)
        args.push_back("/MGRVKRWZD");
}

// In seconds. A configured time is used as it is; otherwise it is a minute plus one second per
// 10000 bytes, at most a day. An input of 102400 bytes gets 60 + 10 = 70 seconds.
int CMVDBSQLParser::ChildTimeout(size_t inputSize) const
{
    if (m_childTimeout > 0)
        return m_childTimeout;
    const size_t seconds = 60 + inputSize / 10000;
    return seconds > 86400 ? 86400 : static_cast<int>(seconds);
}

// Runs the program in args[0] with input on its standard input and collects both outputs. Answers
// 0, the exit code, or -1 for a failed start, a signal or input left unread. m_childFailure gives
// the reason and is empty exactly on success; out and err may hold text even after a failure.
int CMVDBSQLParser::ExecuteCmdTool(const std::vector<std::string>& args, const std::string& input,
                                   std::string& out, std::string& err)
{
    out.clear();
    err.clear();
    m_childFailure.clear();
    const std::string commandLine = Mve::JoinArguments(args);
    const std::string program = BaseName(args.empty() ? std::string() : args[0]);
    LogTraceF("\nMVParser: starting %s\n", commandLine.c_str());
    Mve::MVEProcess process;
    process.SetStreams(Mve::MVStream::Pipe, Mve::MVStream::Pipe, Mve::MVStream::Pipe);
    const int timeout = ChildTimeout(input.size());
    process.SetTimeout(timeout * 1000);
    try
    {
        if (args.empty())
            throw new Mve::MVException(-994, "no program", __FILE__, __LINE__);
        process.Start(args);
    }
    catch (Mve::MVException* e)
    {
        // The exception arrives as a pointer this handler owns, so its message is copied before
        // the delete. An empty argument list takes the same way out as a program that cannot
        // start.
        m_childFailure = program + " could not be started: " + e->GetMessage();
        delete e;
        LogTraceF("\nFAILED: StartCmdTool error. Command line %s\n", commandLine.c_str());
        return -1;
    }
    // The data arrives in pieces and is appended: stream 1 to out, any other to err.
    const int code = process.Communicate(input, [&](int stream, const char* data, size_t length)
                                         { (stream == 1 ? out : err).append(data, length); });
    // The causes are tested from the most telling down: a child that ran out of time is reported
    // as such even if its status also shows a signal, and unread input counts only when the exit
    // looked normal.
    const Mve::MVProcessStatus status = process.GetStatus();
    if (process.TimedOut())
        m_childFailure = program + " did not answer within " + std::to_string(timeout) +
                         " s (EXT_PARSER_TIMEOUT) and was ended";
    else if (status.signal != 0)
        m_childFailure = program + " was ended by signal " + std::to_string(status.signal) + " (" +
                         strsignal(status.signal) + ")";
    else if (code != 0)
        m_childFailure = program + " ended with exit code " + std::to_string(code == -1 ? 255 : code);
    else if (process.GetInputWritten() != input.size())
        m_childFailure = program + " did not read its input (" + std::to_string(process.GetInputWritten()) +
                         " of " + std::to_string(input.size()) + " bytes)";
    if (m_childFailure.empty())
        return 0;
    if (process.GetInputWritten() != input.size())
        LogTraceF("\nFAILED: MVParser WriteFile error. %zu of %zu bytes written\n", process.GetInputWritten(),
                  input.size());
    LogTraceF("\nFAILED: MVParser error. %s\n", m_childFailure.c_str());
    // An answer of -1 can mean several things. RunParserProgram recognises exit code 255 by the
    // words "exit code 255" in m_childFailure, so that wording must stay in step with its test.
    return status.signal != 0 || code == 0 ? -1 : code;
}

// Makes a run in the child look like one in process: 0 with m_result filled, 1 for a syntax error
// with lastError and the tokens set, and -1 with m_childRunFailed when the program itself failed.
int CMVDBSQLParser::RunParserProgram(bool showErrors)
{
    std::vector<std::string> args{ChildProgramFolder() + "/MVParser"};
    BuildParserCommandLine(args, showErrors, static_cast<int>(m_prepared.size()));
    std::string configuration;
    // Only the defines travel by file; without them no file is made. If it cannot be written the
    // child is not started, since it would parse without its symbols.
    if (!m_defines.empty())
    {
        configuration = WriteChildConfiguration("DEFINES=" + m_defines + "\n");
        if (configuration.empty())
        {
            m_childFailure = "MVParser: the configuration file cannot be written";
            m_childRunFailed = true;
            SetLastError(m_childFailure);
            LogTraceF("\nFAILED: %s\n", m_childFailure.c_str());
            return -1;
        }
        args.push_back("/CFGNAME=" + configuration);
    }
    std::string out, err;
    const int rc = ExecuteCmdTool(args, m_prepared, out, err);
    // Done right after the child has ended and before its result is judged, so no later return can
    // leave the file behind.
    if (!configuration.empty())
        ::unlink(configuration.c_str());
    std::string records;
    std::vector<ChildReport> reports;
    bool recovered = false;
    SplitChildErrors(err, records, reports, recovered);
    LogTraceF("%s", records.c_str());
    // The child's reports reach the log and the trace as those of a parse in process do.
    auto replayReports = [&]
    {
        for (const ChildReport& report : reports)
            if (report.toLog)
                LogPrintF("%s", report.text.c_str());
            else
                LogTraceF("%s", report.text.c_str());
    };
    auto& ext = m_parser->m_Extension;
    // Exit 255 with error records: a syntax error the child reported, recovered from or not.
    const bool syntaxError = rc == -1 && m_childFailure.find("exit code 255") != std::string::npos &&
                             (!records.empty() || !reports.empty() || recovered);
    // The child recovered and delivered a tree, so this counts as success. The tokens stay
    // recorded, and Parse may still retry because of them.
    if (syntaxError && recovered && !out.empty())
    {
        m_childFailure.clear();
        ext.unexpected.clear();
        ParseErrorRecords(records, ext.unexpected);
        replayReports();
        m_result.swap(out);
        return 0;
    }
    if (syntaxError)
    {
        LogTraceF("\nFAILED: MVParser ExecuteCmdTool error. Command Line: %s\n",
                  Mve::JoinArguments(args).c_str());
        ext.unexpected.clear();
        ParseErrorRecords(records, ext.unexpected);
        replayReports();
        // The child's output is the error text, a blank and the code lines around its line.
        const std::string place = " " + GetErrorPlace(ExtractLineNumber(out), m_prepared);
        // The excerpt is cut off because ReportParseError adds it again; otherwise it would appear
        // twice. An output that does not end with it is taken whole as the error text.
        ext.lastError =
            out.size() >= place.size() && out.compare(out.size() - place.size(), place.size(), place) == 0
                ? out.substr(0, out.size() - place.size())
                : out;
        return 1;
    }
    // A tree is never empty; colouring and comment records may be.
    if (m_childFailure.empty() && out.empty() && !m_coloring && !m_block)
        m_childFailure = "MVParser gave an empty result";
    if (!m_childFailure.empty())
    {
        // Keeps Parse from retrying or reporting a syntax error for a query the child never
        // judged.
        m_childRunFailed = true;
        SetLastError(m_childFailure);
        LogTraceF("\nFAILED: %s\n", m_childFailure.c_str());
        return -1;
    }
    ext.unexpected.clear();
    ParseErrorRecords(records, ext.unexpected);
    replayReports();
    m_result.swap(out);
    return 0;
}

// Undoes EscapeAt: "a@>b" becomes "a@b". An "@" followed by anything else stays as it is.
std::string UnescapeAt(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        out += text[i];
        if (text[i] == '@' && i + 1 < text.size() && text[i + 1] == '>')
            ++i;
    }
    return out;
}

// Puts ">" after each "@", so an escaped text can contain neither "@!" nor "@<", the marks that
// separate reports and records. "a@!b" becomes "a@>!b".
std::string EscapeAt(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        out += c;
        if (c == '@')
            out += '>';
    }
    return out;
}

// Writes the form that SplitChildErrors reads back: "@!L" for the log or "@!T" for the trace, each
// followed by its escaped text, and "@!R" last when the parse recovered.
std::string SerializeChildReports(const std::vector<ChildReport>& reports, bool recovered)
{
    std::string out;
    for (const ChildReport& report : reports)
        out += (report.toLog ? "@!L" : "@!T") + EscapeAt(report.text);
    if (recovered)
        out += "@!R";
    return out;
}

// Everything before the first "@!" is the token records. "@<3@<foo@!Tbar@!R" gives the records
// "@<3@<foo", one trace report "bar" and recovered set. Without any mark the whole text is
// records.
void SplitChildErrors(const std::string& errorText, std::string& records, std::vector<ChildReport>& reports,
                      bool& recovered)
{
    reports.clear();
    recovered = false;
    size_t at = errorText.find("@!");
    records = errorText.substr(0, at);
    while (at != std::string::npos && at + 2 < errorText.size())
    {
        const char kind = errorText[at + 2];
        // The search starts behind the kind letter. Marks of an unknown kind are passed over, and
        // one cut off before its letter ends the loop.
        const size_t next = errorText.find("@!", at + 3);
        if (kind == 'R')
            recovered = true;
        else if (kind == 'L' || kind == 'T')
            reports.push_back(ChildReport{
                kind == 'L',
                UnescapeAt(errorText.substr(at + 3, next == std::string::npos ? next : next - at - 3))});
        at = next;
    }
}

// Reads pairs of line number and token text, each part opened by "@<": "@<3@<foo@<7@<a@>b" gives 3
// with "foo" and 7 with "a@b". Several tokens of one line are all kept. It adds to records without
// emptying them, so callers clear first; a line number with no text after it is dropped.
void ParseErrorRecords(const std::string& errorText, std::multimap<int32_t, std::string>& records)
{
    size_t at = errorText.find("@<");
    while (at != std::string::npos)
    {
        const size_t lineStart = at + 2;
        const size_t lineEnd = errorText.find("@<", lineStart);
        if (lineEnd == std::string::npos)
            return;
        const size_t textStart = lineEnd + 2;
        const size_t next = errorText.find("@<", textStart);
        const std::string line = UnescapeAt(errorText.substr(lineStart, lineEnd - lineStart));
        const std::string text = UnescapeAt(
            errorText.substr(textStart, next == std::string::npos ? std::string::npos : next - textStart));
        char* end = nullptr;
        const long number = std::strtol(line.c_str(), &end, 10);
        records.emplace(static_cast<int32_t>(number), text);
        at = next;
    }
}
