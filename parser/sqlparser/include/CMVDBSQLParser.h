// The parser component of the parser library: configures the grammar lexer and parser from the
// source database's info, prepares the text, parses it (tree or colouring output), reports
// failures through its last error and serialises the tree by the tree-to-serial rules.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CSQLGrammarLexer.h"
#include "CSQLGrammarParser.h"
#include "IMVDBSQLParser.h"

// The last error of a parse: description plus the unexpected token texts with their counts.
class CParserErrorInfo : public CMVDBErrorInfoT<IMVDBErrorInfo>
{
public:
    CParserErrorInfo(int code, const char* description)
        : CMVDBErrorInfoT<IMVDBErrorInfo>(code, description, nullptr)
    {
    }

    // A text not yet present enters with count 1 (and joins the detail list); else its count grows.
    void AddErrorText(const std::string& text);
    const std::map<std::string, int32_t>& Counts() const { return m_counts; }

private:
    std::map<std::string, int32_t> m_counts;
};

class CMVDBSQLParser : public MVDBUnknownT<IMVDBSQLParser>
{
public:
    // Loads the grammar below baseFolder (the running program's folder when empty); throws
    // MVGrammarKeeper::CGrammarError when its files are missing or damaged.
    explicit CMVDBSQLParser(const std::string& grammarName, const std::string& baseFolder = "");
    ~CMVDBSQLParser() override;

    int QueryInterface(const char* id, void** out) override;
    int set_DatabaseInfo(IMVDBDatabaseInfo2* info) override;
    int get_DatabaseInfo(IMVDBDatabaseInfo2** info) override;
    int set_Log(ILog* log) override;
    int set_Mode(const char* mode) override;
    int set_Query(const char* query) override;
    int Parse(bool showErrors) override;
    std::string ParseToString() override;
    int get_ParseResult(std::string& result) override;
    int get_SerialText(std::string& text) override;
    int set_ConvertingObject(IMVDBObjectInfo* object) override;
    int get_ConvertingObject(IMVDBObjectInfo** object) override;
    int get_LastError(IMVDBErrorInfo** error) override;
    int SetGrammarFlag(bool flag) override;
    int get_Query(std::string& query) override;

    virtual int TreeToSerial();
    virtual int RetryParse(bool showErrors);
    virtual bool HasUnexpectedTokens();
    virtual void ReportParseError();
    // The child programs: the MVParser options of this parse and the MVTranslator options.
    virtual void BuildParserCommandLine(std::vector<std::string>& args, bool showErrors, int querySize);
    virtual void BuildTranslatorCommandLine(std::vector<std::string>& args, int textSize);
    // Runs args[0] with the input on its standard input and collects its standard output and error.
    // The exit code as callers read it (255 as -1); -1 as well when it could not be started or died
    // by a signal. ChildFailure() then names the program and its status.
    virtual int ExecuteCmdTool(const std::vector<std::string>& args, const std::string& input,
                               std::string& out, std::string& err);

    // The text that the last Parse handed to the grammar (the query after preparation).
    const std::string& PreparedQuery() const { return m_prepared; }
    CSQLGrammarLexer& GrammarLexer() { return *m_lexer; }
    CSQLGrammarParser& GrammarParser() { return *m_parser; }
    bool ColoringMode() const { return m_coloring; }
    bool BlockMode() const { return m_block; }
    int ParseSizeThreshold() const { return m_parseSize; }
    // Seconds a child program gets for an input of that many bytes before it is ended: the
    // option EXT_PARSER_TIMEOUT, else 60 and one more for every 10,000 bytes.
    int ChildTimeout(size_t inputSize) const;
    bool VaryingParsing() const { return m_varying; }

    // The last child run: empty when it succeeded, else the program and its status or signal.
    const std::string& ChildFailure() const { return m_childFailure; }
    // The folder the child programs are started from: the library's own (dladdr) unless set.
    static std::string ChildProgramFolder();
    static void SetChildProgramFolder(const std::string& folder);

    // The library's parent-tool flag (the last set_DatabaseInfo of the process sets it).
    static bool ParentToolFlag();
    // True when the running program is one of the rule-building tools, which read the ".CR" grammars.
    static bool PatternToolFlag();

protected:
    int RunParser(bool showErrors);
    int RunParserProgram(bool showErrors);
    void PrepareQuery();
    void PrepareSourceByDbms(std::string& text);
    int DbmsId();
    void SetLastError(const std::string& description, const UnexpectedTokens* tokens = nullptr);

    std::unique_ptr<CSQLGrammarLexer> m_lexer;
    std::unique_ptr<CSQLGrammarParser> m_parser;
    IMVDBPtr<IMVDBDatabaseInfo2> m_dbInfo;
    std::string m_query;
    std::string m_prepared;
    std::string m_result;
    IMVDBPtr<IMVDBErrorInfo> m_lastError;
    IMVDBPtr<IMVDBObjectInfo> m_object;
    bool m_coloring = false;
    bool m_block = false;
    ILog* m_log = nullptr;
    int m_parseSize = 102400;
    int m_serialSize = 102400;
    int m_childTimeout = 0; // EXT_PARSER_TIMEOUT; 0: from the input's size
    bool m_varying = false;
    bool m_patternTool = false;
    int m_firstRun = 0;            // result of the first run when a retry follows
    std::string m_defines;         // the DEFINES handed to the parser program through its configuration
    std::string m_childFailure;    // see ChildFailure
    bool m_childRunFailed = false; // the last run failed in its child, not in the grammar
};

// The error records of the parser program's standard error ("@<line@<text", "@" written "@>")
// into the map line -> text.
void ParseErrorRecords(const std::string& errorText, std::multimap<int32_t, std::string>& records);
// Every "@>" back into "@", in one pass from the left.
std::string UnescapeAt(const std::string& text);
// And the writer's side: every "@" as "@>".
std::string EscapeAt(const std::string& text);

// What the parser program writes to standard error after its error records: each report of the
// parse as "@!L" (for the log) or "@!T" (for the trace) and its text with "@" written "@>", then
// "@!R" when its standard output holds the tree of a parse that recovered from its errors. No
// record holds "@!", so the first one ends the records.
struct ChildReport
{
    bool toLog;
    std::string text;
};
std::string SerializeChildReports(const std::vector<ChildReport>& reports, bool recovered);
// Splits a child's error output into its records and what follows them.
void SplitChildErrors(const std::string& errorText, std::string& records, std::vector<ChildReport>& reports,
                      bool& recovered);

// The excerpt around a line of the query ("Code lines:\n<<<<\n...\n>>>>\n"), empty when the line
// is outside the query; and the line number of a "%d %s" error text (-1 when there is none).
std::string GetErrorPlace(int line, const std::string& query);
int ExtractLineNumber(const std::string& errorText);
// Turns the tree into its serial text in process (the native walk, the tree-to-serial stylesheet
// for a tree it does not read); 0 (text replaced) or -1.
int TransformTreeInProcess(std::string& text);

// Source rewrites before parsing.
namespace MVSourcePreparation
{
std::string MarkIdeographicSpaces(const std::string& text, bool enabled);
// Classic ASP pages: wraps each Visual Basic code block in marker comment lines.
struct VbBlocks
{
    std::vector<std::string> codes; // the code of block 0, 1, ...
    std::string vbText;             // every wrapped block between its marker lines
};
std::string WrapVbCodeBlocks(const std::string& page, VbBlocks& blocks);
std::string ConvertCobolFixedFormat(const std::string& text);
std::string TrimJclColumns(const std::string& text);
} // namespace MVSourcePreparation
