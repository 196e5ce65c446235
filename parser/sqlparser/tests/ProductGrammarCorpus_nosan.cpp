// The PostgreSQL and MySQL grammars on SQL nobody in the project wrote: the examples of the
// PostgreSQL documentation (postgresql-doc-15) and the statements of MariaDB's own test suite
// (mariadb-test-data). Each test prints the package version, the statement count and the share
// that parses, and writes the failures grouped by leading key word beside the test's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProductGrammarSupport.h"
#include "SerialCheck.h"
#include "SkipWhenMissing.h"

using namespace productgrammar;
namespace fs = std::filesystem;

namespace
{

// The share each corpus must reach, of all statements and of the stored programs among them.
constexpr double kPostgreSqlDocFloor = 98.0;
constexpr double kMariaDbTestFloor = 98.0;
// A percentage of the stored programs alone, held against ProgramShare. It is a separate floor
// because programs are a small part of a corpus: many of them could fail while the overall share
// stayed above 98.
constexpr double kProgramFloor = 95.0;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so it adds no
// statements rather than stopping the run.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Asks dpkg for the version that Report prints. The single quotes keep the shell from expanding
// ${Version} itself, so dpkg-query receives it as its own format field. If the package is unknown
// or the pipe cannot be opened, the answer is empty and the test goes on.
std::string PackageVersion(const std::string& package)
{
    std::string version;
    FILE* pipe = popen(("dpkg-query -W -f='${Version}' " + package + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return version;
    char buffer[128];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        version.append(buffer, n);
    pclose(pipe);
    return version;
}

std::string Upper(std::string s)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char gives for bytes above 127. Corpus text does hold such bytes.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s)
{
    // A blank string has to be answered before the length is worked out, since both searches would
    // find nothing. For " ab " b is 1 and the last kept index is 2, giving a length of 2 - 1 + 1 =
    // 2.
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The first word of a statement after comments and opening parentheses.
std::string LeadingKeyword(const std::string& statement)
{
    size_t i = 0;
    // Each round skips blanks and parentheses, then at most one comment, and starts again, because
    // a comment may be followed by more of either. For "-- x\n(SELECT 1)" the first round stops at
    // the line break and the second passes it and the parenthesis, so the answer is SELECT. A
    // statement that is nothing but a comment gives an empty word.
    for (;;)
    {
        while (i < statement.size() &&
               (std::isspace(static_cast<unsigned char>(statement[i])) || statement[i] == '('))
            ++i;
        if (statement.compare(i, 2, "--") == 0 || statement.compare(i, 1, "#") == 0)
        {
            i = statement.find('\n', i);
            if (i == std::string::npos)
                return std::string();
            continue;
        }
        if (statement.compare(i, 2, "/*") == 0 && statement.compare(i, 3, "/*!") != 0)
        {
            i = statement.find("*/", i);
            if (i == std::string::npos)
                return std::string();
            i += 2;
            continue;
        }
        break;
    }
    size_t e = i;
    while (e < statement.size() &&
           (std::isalnum(static_cast<unsigned char>(statement[e])) || statement[e] == '_'))
        ++e;
    return Upper(statement.substr(i, e - i));
}

// PostgreSQL script to statements at semicolons outside quotes, dollar quotes and comments.
std::vector<std::string> SplitPostgreSql(const std::string& text)
{
    // One pass with i always at the start of a lexical unit; start marks where the current
    // statement began. Quotes, comments and dollar-quoted bodies are jumped over whole, so a
    // semicolon reaches the last test only when it really ends a statement. The semicolon stays
    // with its statement: "a; b" gives "a;" and " b".
    std::vector<std::string> out;
    size_t start = 0, i = 0;
    const size_t n = text.size();
    while (i < n)
    {
        const char c = text[i];
        if (c == '\'' || c == '"')
        {
            // Backslash escapes count only in E'...' strings, recognised by the letter just before
            // the quote. In E'a\'b' the backslash makes the loop step over the inner quote, while
            // in 'a\' the second quote closes the string.
            const bool backslash = c == '\'' && i > 0 && (text[i - 1] == 'E' || text[i - 1] == 'e');
            for (++i; i < n; ++i)
            {
                if (backslash && text[i] == '\\')
                    ++i;
                else if (text[i] == c)
                {
                    // A doubled quote stands for one quote character inside the string, so both
                    // are passed and the scan goes on: 'it''s' is one string. For the empty string
                    // '' the closing quote has no twin after it and the loop ends there.
                    if (i + 1 < n && text[i + 1] == c)
                        ++i;
                    else
                        break;
                }
            }
            ++i;
        }
        else if (c == '-' && i + 1 < n && text[i + 1] == '-')
            i = std::min(n, text.find('\n', i) == std::string::npos ? n : text.find('\n', i));
        else if (c == '/' && i + 1 < n && text[i + 1] == '*')
        {
            const size_t e = text.find("*/", i + 2);
            i = e == std::string::npos ? n : e + 2;
        }
        else if (c == '$')
        {
            size_t e = i + 1;
            while (e < n && (std::isalnum(static_cast<unsigned char>(text[e])) || text[e] == '_'))
                ++e;
            // A dollar quote opens with $tag$ or $$, and its tag may not begin with a digit. This
            // tells $1, a parameter, from a quote: for $1 the scan resumes after the digit.
            if (e < n && text[e] == '$' && !std::isdigit(static_cast<unsigned char>(text[i + 1])))
            {
                const std::string tag = text.substr(i, e - i + 1);
                // The body ends at the same tag, not at the next dollar sign, so $body$ ... $$ ...
                // $body$ is jumped as one unit, with its semicolons. A body that is never closed
                // takes the rest of the text.
                const size_t close = text.find(tag, e + 1);
                i = close == std::string::npos ? n : close + tag.size();
            }
            else
                i = e;
        }
        else if (c == ';')
        {
            out.push_back(text.substr(start, i + 1 - start));
            start = ++i;
        }
        else
            ++i;
    }
    // Text after the last semicolon still counts as a statement, since a listing may leave the
    // terminator out; a remainder of blanks is dropped.
    if (!Trim(text.substr(start)).empty())
        out.push_back(text.substr(start));
    return out;
}

std::string HtmlText(const std::string& html)
{
    // Tags and entities are resolved in a single pass over the page source, so decoded text is not
    // read again: "&amp;lt;" becomes "&lt;" and not "<". An entity outside the table is copied as
    // it stands.
    std::string out;
    for (size_t i = 0; i < html.size(); ++i)
    {
        if (html[i] == '<')
        {
            const size_t e = html.find('>', i);
            // Leaves i on the closing bracket; the loop's own increment then steps past it. An
            // unclosed tag swallows the rest of the text.
            i = e == std::string::npos ? html.size() : e;
            continue;
        }
        if (html[i] == '&')
        {
            static const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},  {"&gt;", ">"},
                                                                           {"&amp;", "&"}, {"&quot;", "\""},
                                                                           {"&#39;", "'"}, {"&nbsp;", " "}};
            bool done = false;
            for (const auto& e : entities)
                if (html.compare(i, std::strlen(e.first), e.first) == 0)
                {
                    out += e.second;
                    // One less than the entity's length, because the loop's increment adds the
                    // last step.
                    i += std::strlen(e.first) - 1;
                    done = true;
                    break;
                }
            if (done)
                continue;
        }
        out += html[i];
    }
    return out;
}

// A listing that shows a psql session or its output rather than SQL: a prompt, a table rule,
// a row count or a server message at the start of a line.
bool IsPsqlOutput(const std::string& listing)
{
    // One matching line is enough to reject the whole listing, because output mixed with commands
    // cannot be split into statements.
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line))
    {
        const std::string t = Trim(line);
        size_t w = 0;
        while (w < t.size() && (std::isalnum(static_cast<unsigned char>(t[w])) || t[w] == '_'))
            ++w;
        // A prompt is a name directly followed by "=>" or "=#", as in "mydb=> SELECT 1;", where w
        // is 4. A named argument written "a => 1" is no prompt, since a blank follows the name.
        if (w > 0 && w + 1 < t.size() && t[w] == '=' && (t[w + 1] == '>' || t[w + 1] == '#'))
            return true;
        // The rule under a table heading, such as "----+----". At least three characters are asked
        // for, so a bare "--" comment line does not reject a listing.
        if (t.size() >= 3 && t.find_first_not_of("-+") == std::string::npos)
            return true;
        if (t.rfind("(", 0) == 0 &&
            (t.find(" row)") != std::string::npos || t.find(" rows)") != std::string::npos))
            return true;
        for (const char* m :
             {"NOTICE:", "ERROR:", "WARNING:", "INFO:", "DETAIL:", "HINT:", "CONTEXT:", "QUERY PLAN"})
            if (t.rfind(m, 0) == 0)
                return true;
    }
    return false;
}

// The running totals of one corpus. Count fills them statement by statement and Report reads them
// at the end. The program counts are a subset of the overall ones, so a stored program that parses
// raises all four.
struct Figures
{
    size_t total = 0;
    size_t parsed = 0;
    size_t programs = 0;
    size_t programsParsed = 0;
    // Keyed by leading key word; an entry is the reason on its first line, then the statement as
    // it was parsed.
    std::map<std::string, std::vector<std::string>> failures;
    sqlparsertest::SerialCheck serial; // the native walk against the stylesheet on every tree
};

// A routine, trigger or event definition, or an anonymous block.
bool IsStoredProgram(const std::string& statement)
{
    // Only the text before the first parenthesis or line break is looked at, so a word such as
    // TRIGGER in a later line or in an argument list does not make a statement a program.
    const std::string head = Upper(statement.substr(0, statement.find_first_of("(\n")));
    if (head.rfind("DO ", 0) == 0 || head == "DO")
        return true;
    if (head.rfind("CREATE", 0) != 0)
        return false;
    // The blank added to head lets a kind at its very end match too: for "CREATE TRIGGER\n  t ..."
    // head is "CREATE TRIGGER", which lacks the blank that " TRIGGER " asks for.
    for (const char* kind : {" PROCEDURE ", " FUNCTION ", " TRIGGER ", " EVENT "})
        if ((head + " ").find(kind) != std::string::npos)
            return true;
    return false;
}

void Count(GrammarRun& run, const std::string& statement, Figures& figures)
{
    // A statement counts as parsed when three things hold: no unexpected token, a well-formed
    // tree, and tree text equal to the input byte for byte. The last one catches a parser that
    // accepts a statement but loses or alters part of it.
    ++figures.total;
    const bool program = IsStoredProgram(statement);
    figures.programs += program;
    const ParseResult result = run.Parse(statement);
    const TreeView view = View(result.tree);
    if (view.wellFormed)
        figures.serial.Add(result.tree);
    if (result.unexpected.empty() && view.wellFormed && view.text == statement)
    {
        ++figures.parsed;
        figures.programsParsed += program;
    }
    else
        figures.failures[LeadingKeyword(statement)].push_back(
            (result.unexpected.empty() ? std::string("(tree differs)")
                                       : "line " + std::to_string(result.unexpected[0].first) +
                                             " - unexpected " + result.unexpected[0].second) +
            "\n" + statement);
}

double ProgramShare(const Figures& figures)
{
    // A corpus without stored programs answers 100, which avoids a division by zero and lets the
    // program floor pass.
    return figures.programs == 0 ? 100.0 : 100.0 * figures.programsParsed / figures.programs;
}

double Report(const std::string& corpus, const std::string& package, Figures& figures)
{
    figures.serial.Flush();
    std::printf("%s: %zu trees serialised natively and by the stylesheet\n", corpus.c_str(),
                figures.serial.trees);
    // These are EXPECT checks, so a difference in the serial text is reported but the failures
    // file and the summary line are still written.
    EXPECT_EQ(0u, figures.serial.differing) << figures.serial.first;
    EXPECT_EQ(0u, figures.serial.unread) << figures.serial.first;
    const double share = figures.total == 0 ? 0.0 : 100.0 * figures.parsed / figures.total;
    const fs::path file = fs::path(::testing::TempDir()) / (corpus + "_failures.txt");
    std::ofstream out(file, std::ios::binary);
    std::vector<std::pair<size_t, std::string>> byCount;
    for (const auto& kv : figures.failures)
        byCount.emplace_back(kv.second.size(), kv.first);
    // Sorting through reverse iterators puts the key word with the most failures first; equal
    // counts follow in reverse alphabetical order.
    std::sort(byCount.rbegin(), byCount.rend());
    for (const auto& kc : byCount)
    {
        out << "==== " << kc.second << " (" << kc.first << ")\n";
        for (const auto& f : figures.failures.at(kc.second))
            out << f << "\n----\n";
    }
    std::printf("%s %s: %zu statements, %zu parse (%.2f%%); stored programs %zu, %zu parse (%.1f%%); "
                "failures by leading key word in %s\n",
                package.c_str(), PackageVersion(package).c_str(), figures.total, figures.parsed, share,
                figures.programs, figures.programsParsed, ProgramShare(figures), file.c_str());
    return share;
}

} // namespace

TEST(ProductGrammarCorpus, PostgreSqlDocumentationExamples)
{
    const fs::path html = "/usr/share/doc/postgresql-doc-15/html";
    if (!fs::exists(html))
        MV_SKIP_MISSING("postgresql-doc-15 is not installed");
    // Statements led by other words, EXPLAIN or GRANT for instance, are left out of the figures
    // altogether; they count neither as parsed nor as failed.
    static const std::set<std::string> kinds = {
        "SELECT", "WITH",    "VALUES",  "TABLE",      "INSERT",   "UPDATE",    "DELETE",  "MERGE",
        "CREATE", "ALTER",   "DROP",    "COMMENT",    "TRUNCATE", "CALL",      "DO",      "SET",
        "RESET",  "BEGIN",   "START",   "COMMIT",     "ROLLBACK", "SAVEPOINT", "RELEASE", "END",
        "ABORT",  "PREPARE", "EXECUTE", "DEALLOCATE", "COPY"};
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(html))
    {
        const std::string name = entry.path().filename().string();
        // The porting chapter's listings are the other product's procedural language.
        if ((name.rfind("sql-", 0) == 0 || name.rfind("plpgsql", 0) == 0) && name != "plpgsql-porting.html" &&
            entry.path().extension() == ".html")
            files.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting keeps the failures file comparable from
    // one run to the next.
    std::sort(files.begin(), files.end());
    GrammarRun run("PostgreSQL", 7);
    Figures figures;
    for (const fs::path& file : files)
    {
        const std::string page = ReadFile(file);
        const bool reference = file.filename().string().rfind("sql-", 0) == 0;
        size_t from = 0, to = page.size();
        if (reference)
        {
            // The Examples section of a command's page.
            from = page.find(">Examples</h2>");
            if (from == std::string::npos)
                continue;
            // The next section of the page bounds the search, so syntax listings or fragments
            // outside the examples are not taken for statements.
            const size_t next = page.find("<div class=\"refsect1\"", from);
            to = next == std::string::npos ? page.size() : next;
        }
        for (size_t at = page.find("<pre class=\"programlisting\">", from);
             at != std::string::npos && at < to; at = page.find("<pre class=\"programlisting\">", at + 1))
        {
            const size_t end = page.find("</pre>", at);
            // 28 is the length of the opening pre tag searched for above, so the listing starts
            // right after its bracket.
            const std::string listing = HtmlText(page.substr(at + 28, end - at - 28));
            if (IsPsqlOutput(listing))
                continue;
            for (const std::string& statement : SplitPostgreSql(listing))
            {
                // Chapter pages are full of fragments such as single assignments or loops, which
                // are not statements on their own. FUNCTION is looked for in the whole text, so a
                // CREATE TRIGGER that ends in EXECUTE FUNCTION passes as well.
                const std::string keyword = LeadingKeyword(statement);
                // The PL/pgSQL chapter contributes its routine definitions and DO blocks.
                if (!reference && keyword != "DO" &&
                    !(keyword == "CREATE" && (Upper(statement).find("FUNCTION") != std::string::npos ||
                                              Upper(statement).find("PROCEDURE") != std::string::npos)))
                    continue;
                if (kinds.count(keyword) != 0)
                    Count(run, Trim(statement), figures);
            }
        }
    }
    const double share = Report("postgresql_doc", "postgresql-doc-15", figures);
    // Guards the corpus itself: if the page markup changed and few listings were found, a high
    // share of a handful of statements would mean nothing.
    EXPECT_GT(figures.total, 400u);
    EXPECT_GE(share, kPostgreSqlDocFloor);
    EXPECT_GE(ProgramShare(figures), kProgramFloor);
}

TEST(ProductGrammarCorpus, MariaDbTestSuiteStatements)
{
    const fs::path dir = "/usr/share/mysql/mysql-test/main";
    if (!fs::exists(dir))
        MV_SKIP_MISSING("mariadb-test-data is not installed");
    static const std::set<std::string> kinds = {
        "SELECT",    "WITH",    "VALUES",   "INSERT",  "REPLACE",    "UPDATE", "DELETE", "CREATE", "ALTER",
        "DROP",      "RENAME",  "TRUNCATE", "CALL",    "SET",        "BEGIN",  "START",  "COMMIT", "ROLLBACK",
        "SAVEPOINT", "RELEASE", "PREPARE",  "EXECUTE", "DEALLOCATE", "LOCK",   "UNLOCK"};
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".test")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    GrammarRun run("MySQL", 4);
    Figures figures;
    for (const fs::path& file : files)
    {
        // mysqltest's reading: "--" and "#" lines outside a statement are commands and comments,
        // a statement ends with the current delimiter, "--error" or "error" marks the next
        // statement as expected to fail, and file-writing blocks run to their end marker.
        std::istringstream in(ReadFile(file));
        // This state starts afresh for each file, so a changed delimiter or an open block cannot
        // leak into the next one.
        std::string line, buffer, delimiter = ";", blockEnd;
        bool expectError = false;
        while (std::getline(in, line))
        {
            const std::string t = Trim(line);
            if (!blockEnd.empty())
            {
                if (t == blockEnd)
                    blockEnd.clear();
                continue;
            }
            // Commands and comments are recognised only between statements. Once buffer holds
            // text, a line that starts with "#" or "--" belongs to the statement and is kept, as
            // the parser must reproduce it.
            if (buffer.empty())
            {
                if (t.empty() || t[0] == '#' || t == "{" || t == "}" || t.rfind("if", 0) == 0 ||
                    t.rfind("while", 0) == 0 || t.rfind("} ", 0) == 0)
                    continue;
                if (t.rfind("--", 0) == 0)
                {
                    const std::string command = Trim(t.substr(2));
                    if (command.rfind("error", 0) == 0)
                        expectError = true;
                    else if (command.rfind("delimiter", 0) == 0)
                        delimiter = Trim(command.substr(9));
                    continue;
                }
            }
            buffer += line + "\n";
            const std::string whole = Trim(buffer);
            // The delimiter is looked for at the end of a line only, so "SELECT 1; SELECT 2;" on
            // one line stays one text. The size test comes first because the subtraction would
            // wrap for a shorter text.
            if (whole.size() < delimiter.size() ||
                whole.compare(whole.size() - delimiter.size(), delimiter.size(), delimiter) != 0)
                continue;
            const std::string statement = Trim(whole.substr(0, whole.size() - delimiter.size()));
            buffer.clear();
            const std::string first = Upper(statement.substr(0, statement.find_first_of(" \t\n(")));
            // The command is itself ended by the old delimiter. With ";" in force, "delimiter //;"
            // arrives here as "delimiter //" and sets "//"; later "delimiter ;//" sets ";" again.
            // 9 is the length of the word.
            if (first == "DELIMITER")
            {
                delimiter = Trim(statement.substr(9));
                continue;
            }
            if (first == "ERROR")
            {
                expectError = true;
                continue;
            }
            if (first == "PERL" || first == "WRITE_FILE" || first == "APPEND_FILE")
            {
                blockEnd = "EOF";
                continue;
            }
            // The mark covers one statement, so it is cleared here even when that statement is
            // then left out. The commands handled above continue before this point and leave it
            // set for the statement that follows them.
            const bool skip = expectError;
            expectError = false;
            // A dollar sign usually means a mysqltest variable, whose value is not known here, so
            // the text would not be the SQL that the server receives.
            if (skip || statement.find('$') != std::string::npos ||
                kinds.count(LeadingKeyword(statement)) == 0)
                continue;
            Count(run, statement, figures);
        }
    }
    const double share = Report("mariadb_test", "mariadb-test-data", figures);
    EXPECT_GT(figures.total, 50000u);
    EXPECT_GE(share, kMariaDbTestFloor);
    EXPECT_GE(ProgramShare(figures), kProgramFloor);
}
