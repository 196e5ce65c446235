// MVParser: parses one text in a process of its own. The parser library runs it for large texts:
// options on the command line, the text on standard input, the result on standard output and the
// error records on standard error.
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <unistd.h>
#include <vector>

#include "CMVDBSQLParser.h"
#include "ChildProgram.h"
#include "MVParserTrace.h"

namespace po = boost::program_options;

namespace
{

// Empty means no copy of the result is written; main sets it before the run, and Finish reads it.
std::string g_finishFile;

// "@<line@<token" for each entry in line order, every "@" of a token written "@>".
std::string SerializeErrors(const UnexpectedTokens& errors)
{
    std::string out;
    for (const auto& entry : errors)
        out += "@<" + std::to_string(entry.first) + "@<" + EscapeAt(entry.second);
    return out;
}

// One parse, in a fixed order: the constructor sets up lexer and parser, Init reads the text and
// binds the two, Run fills output, Finish writes it.
class MVParserCmd
{
public:
    // as() throws for an option that has no value, so the options read here without a count() test
    // must have defaults; main catches the exception.
    explicit MVParserCmd(const po::variables_map& vm)
    {
        const std::string name = vm["DBNAME"].as<std::string>();
        const bool pattern = vm["PATTERNVER"].as<bool>();
        lexer = std::make_shared<CSQLGrammarLexer>(name, pattern);
        auto& ext = lexer->m_Extension;
        ext.currentColor = vm["CURCOLOR"].as<int>();
        ext.quotedIdentifiers = vm["MSSQL_QID"].as<bool>();
        ext.position = vm["CHAR"].as<int>();
        ext.brackets = vm["LBRACKETS"].as<int>();
        ext.lastLine = vm["LLINE"].as<int>();
        ext.previousChar = vm["PRCHAR"].as<int>();
        ext.m_nStartState = vm["SSTATE"].as<int>();
        ext.windowsPlatform = vm["PARSER_PR4GL"].as<bool>();
        parser = std::make_shared<CSQLGrammarParser>(name, pattern);
        parser->m_Extension.showErrors = vm["SHOWERR"].as<bool>();
    }
    virtual ~MVParserCmd() = default;

    // Gives 0 when the parser accepted the lexer, else -1, on which main stops without writing a
    // result.
    int Init(const po::variables_map& vm)
    {
        // A missing, zero or negative size becomes 0, which makes ReadInput read to the end.
        const int size = vm.count("QUERYSIZE") ? vm["QUERYSIZE"].as<int>() : 0;
        MVChild::ReadInput(STDIN_FILENO, query, size > 0 ? static_cast<size_t>(size) : 0);
        // Written before parsing starts, so the debug copy of the input is there even when the
        // parse fails.
        if (vm.count("CMPFNAME"))
            MVChild::WriteTextFile(vm["CMPFNAME"].as<std::string>() + "PAPRE", query);
        auto& ext = lexer->m_Extension;
        ext.apiSource = vm.count("APISOURCEDB") ? vm["APISOURCEDB"].as<std::string>() : std::string();
        ext.quotedIdentifiers = vm["MSSQL_QID"].as<bool>();
        // Set only when the option was given; otherwise the lexer keeps its own value. The version
        // numbers below follow the same rule.
        if (vm.count("MVPCMD_OPT_PARSE_DIRECTIVES"))
            ext.cDirectives = vm["MVPCMD_OPT_PARSE_DIRECTIVES"].as<bool>();
        if (vm.count("DBMAJOR"))
            lexer->m_majorVersion = vm["DBMAJOR"].as<int>();
        if (vm.count("DBMINOR"))
            lexer->m_minorVersion = vm["DBMINOR"].as<int>();
        lexer->SetInput(query, vm["DBTYPE"].as<int>());
        comment = vm["COMMENT"].as<bool>();
        coloring = vm["COLORING"].as<bool>();
        if (vm.count("DEFINES"))
        {
            const std::string defines = vm["DEFINES"].as<std::string>();
            size_t from = 0;
            // Empty parts are skipped, and push_front reverses the order: "A;B;;C" leaves C, B, A
            // at the front of the list. After the last part from becomes size + 1, which ends the
            // loop.
            while (from <= defines.size())
            {
                size_t at = defines.find(';', from);
                if (at == std::string::npos)
                    at = defines.size();
                if (at > from)
                    ext.symbols.push_front(defines.substr(from, at - from));
                from = at + 1;
            }
        }
        try
        {
            return parser->Bind(lexer.get()) ? 0 : -1;
        }
        catch (const std::exception&)
        {
            return -1;
        }
    }

    // Works in one of two modes: a lexer-only pass for coloring or comments, or a full parse. In
    // both, the result is left in output for Finish.
    int Run(const po::variables_map& vm)
    {
        const bool showErrors = vm["SHOWERR"].as<bool>();
        parser->m_Extension.showErrors = showErrors;
        parser->m_Extension.tree.showErrors = showErrors;
        comment = vm["COMMENT"].as<bool>();
        coloring = vm["COLORING"].as<bool>();
        const int dbms = vm["DBTYPE"].as<int>();
        if (coloring || comment)
        {
            try
            {
                lexer->m_Extension.output.clear();
                lexer->SetInput(query, dbms);
                if (comment)
                    lexer->yystart = lexer->StartStateOf("SS_FIND_COMMENT");
                // The tokens themselves are dropped; the result is the text the lexer gathers in
                // its extension while scanning.
                while (lexer->yylex() != 0)
                {
                }
            }
            catch (const std::exception&)
            {
                return -1;
            }
            output = lexer->m_Extension.output;
            return 0;
        }
        parser->m_Extension.Reset(query);
        lexer->m_Extension.output.clear();
        // The grammar's error reports follow the records on standard error, for the caller's log.
        std::vector<ChildReport> reports;
        // The sink refers to the local vector, so nothing may report through it once Run has
        // returned.
        parser->m_Extension.tree.reportSink = [&](bool toLog, const std::string& text) {
            reports.push_back(ChildReport{toLog, text});
        };
        int r = 0;
        // Nothing else may mix with the records on standard error while the text is parsed.
        const int records = ::dup(STDERR_FILENO);
        // Redirecting the descriptor, not the stream, also silences code that writes to descriptor
        // 2 directly. If /dev/null cannot be opened, standard error stays as it is.
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0)
            ::dup2(null, STDERR_FILENO);
        // Closes both saved descriptors, so it must run exactly once on each way out. The flush
        // comes first, so buffered text goes to /dev/null and not in among the records.
        auto restore = [&]
        {
            std::fflush(stderr);
            if (records >= 0)
            {
                ::dup2(records, STDERR_FILENO);
                ::close(records);
            }
            if (null >= 0)
                ::close(null);
        };
        try
        {
            lexer->SetInput(query, dbms);
            r = parser->yyparse();
            parser->m_Extension.tree.ReleaseFragments();
        }
        catch (const std::exception&)
        {
            restore();
            // output is still empty here, so this line is all that standard output will carry.
            std::printf("FAILED: %s\n", "Exception in yyparse");
            return -1;
        }
        restore();
        const auto& unexpected = parser->m_Extension.unexpected;
        const std::string errors = SerializeErrors(unexpected);
        // A result of 0 also covers a parse that recovered from errors, which is why unexpected is
        // examined as well.
        if (r == 0)
        {
            output = parser->m_Extension.Output();
            // A parse that recovered from syntax errors gives its tree, its records and -1.
            MVChild::WriteAll(STDERR_FILENO, errors + SerializeChildReports(reports, !unexpected.empty()));
            return unexpected.empty() ? 0 : -1;
        }
        // The parse gave up: the result is now the error message, followed by its place in the
        // query when a line number can be read from it.
        const std::string& errorText = parser->m_Extension.lastError;
        const int line = ExtractLineNumber(errorText);
        if (line == -1)
            MVChild::WriteAll(STDERR_FILENO, "\nMVParser: GetErrorPlace(): numLine == -1");
        output = errorText + " " + (line == -1 ? std::string() : GetErrorPlace(line, query));
        MVChild::WriteAll(STDERR_FILENO, errors + SerializeChildReports(reports, false));
        return -1;
    }

    // Runs after a failed Run too, since output may then hold the error text the caller needs.
    void Finish()
    {
        MVChild::WriteAll(STDOUT_FILENO, output);
        if (!g_finishFile.empty())
            MVChild::WriteTextFile(g_finishFile, output);
    }

    std::shared_ptr<CSQLGrammarLexer> lexer;
    std::shared_ptr<CSQLGrammarParser> parser;
    // Kept for the whole run, because Init and Run each hand it to the lexer.
    std::string query;
    std::string output;
    int coloring = 1;
    int comment = 1;
};

} // namespace

int main(int argc, char** argv)
{
    // Standard error carries the error records only: the grammar's reports are not written.
    MVParserTrace::SetSink([](const std::string&) {});
    const po::options_description options = MVChild::ParserOptions();
    po::variables_map vm;
    const bool parsed = MVChild::ParseArguments(argc, argv, options, vm, "CFGNAME");
    // Tested before parsed: after a failed parse the option list has already been printed, so it
    // is not printed twice, and the status is 0 either way.
    if (vm.count("HELP"))
    {
        if (parsed)
        {
            MVChild::PrintOptions(options);
            std::cout << std::endl;
        }
        return 0;
    }
    if (!parsed)
        return -1;
    if (vm.count("CMPFNAME"))
        g_finishFile = vm["CMPFNAME"].as<std::string>() + "PAPOST";
    // A pointer lets the constructor run inside the try block while the object lives on after it.
    std::unique_ptr<MVParserCmd> run;
    try
    {
        run = std::make_unique<MVParserCmd>(vm);
    }
    catch (const std::exception& e)
    {
        MVChild::WriteAll(STDERR_FILENO, std::string("MVParser: ") + e.what() + "\n");
        return -1;
    }
    if (run->Init(vm) == -1)
        return -1;
    const int result = run->Run(vm);
    run->Finish();
    // The -1 of a failed parse reaches the calling process as exit status 255.
    return result;
}
