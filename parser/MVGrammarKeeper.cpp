// Grammar keeper: reading of table, defines and actions files and the load-time checks of a
// grammar's lexer and parser tables.
#include "MVGrammarKeeper.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "MVPackedContainer.h"
#include "MVParserTrace.h"

namespace MVGrammarKeeper
{
namespace
{

// True just for an existing regular file, followed through symbolic links by stat; a directory, or
// a path stat cannot read, gives false. ReadGrammarFile relies on this to choose between the plain
// and the packed form.
bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A field as a number, as strtoll reads the text between begin and end (leading blanks, a sign,
// digits up to the first other character; none reads 0), saturated to 32 bits.
int32_t ToInt32(const char* begin, const char* end)
{
    // The tables' usual field: up to nine digits and nothing else.
    if (end > begin && end - begin <= 9)
    {
        // Nine digits reach at most 999999999, which fits 32 bits, so this loop needs no overflow
        // check.
        int32_t value = 0;
        const char* digit = begin;
        // The unsigned cast turns characters below '0' into large numbers, so one comparison
        // rejects both sides of the digit range.
        for (; digit < end && static_cast<unsigned>(*digit - '0') <= 9; ++digit)
            value = value * 10 + (*digit - '0');
        // Stopping early, as at the sign of "-12" or the blank of "12 ", drops the partial value,
        // and the field is read again from its start below.
        if (digit == end)
            return value;
    }
    const char* p = begin;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // 64 bits wide, so values just past the 32-bit range can still be told apart and clamped
    // below.
    int64_t value = 0;
    bool digits = false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
    {
        digits = true;
        // Once past 2147483648 the value stops growing, which keeps it far from the 64-bit limit
        // however long the digits run. "99999999999" stops at 9999999999 and is clamped to
        // INT32_MAX; "-2147483648" comes through exactly.
        if (value <= int64_t(INT32_MAX) + 1)
            value = value * 10 + (*p - '0');
    }
    if (!digits)
        return 0;
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t ToInt32(const std::string& field)
{
    return ToInt32(field.data(), field.data() + field.size());
}

// The numbers of one entry's fields; a field the line does not hold is 0.
struct Fields
{
    // Four slots are what the widest kind, stateaction, needs. The zeros matter: both readers
    // leave a slot alone when its field is absent.
    int32_t value[4] = {0, 0, 0, 0};
};

// A line of plain fields only ("12" "-3" "7", one blank between them, LF at once after the last), as
// the grammar compiler writes them, read in one pass up to its LF. The text ends in a zero byte
// (std::string), which ends every scan. Gives the LF, or nullptr to leave the line to the general
// reading with out untouched.
const char* ReadPlainLine(const char* p, size_t fieldCount, Fields& out)
{
    // Filled locally and copied to out just on success, so a line given up halfway leaves no
    // partial numbers for the general reading to inherit.
    Fields fields;
    size_t slot = 0;
    for (;;)
    {
        if (*p != '"')
            return nullptr;
        // Reading p[1] stays inside the text, because p[0] is a quote and so at worst p[1] is the
        // closing zero byte.
        const bool negative = p[1] == '-';
        const char* const digits = p + 1 + (negative ? 1 : 0);
        p = digits;
        // Unsigned, so a run of digits cannot overflow; more than nine go to the general reading.
        uint32_t value = 0;
        // The zero byte wraps to a large unsigned number here and ends the loop, as a quote or any
        // other non-digit does.
        for (uint32_t d; (d = static_cast<uint32_t>(static_cast<unsigned char>(*p)) - '0') <= 9; ++p)
            value = value * 10 + d;
        // Refuses a field without digits, one of more than nine digits and one with no closing
        // quote. The length test also discards a value that wrapped around in the loop above.
        if (p == digits || p - digits > 9 || *p != '"')
            return nullptr;
        // Surplus fields are still checked for form, but their numbers are dropped.
        if (slot < fieldCount && slot < 4)
            fields.value[slot] = negative ? -static_cast<int32_t>(value) : static_cast<int32_t>(value);
        ++slot;
        // p stands on the closing quote here. A CR before the LF fails this test and the next one,
        // so CRLF files take the general reading.
        if (p[1] == '\n')
        {
            out = fields;
            return p + 1;
        }
        if (p[1] != ' ')
            return nullptr;
        // Skips the closing quote and the blank, which puts p on what must be the next opening
        // quote.
        p += 2;
    }
}

// Overload resolution on the entry type picks the right Store, so the single loop in
// GetTableFromFile can fill each kind of table. The fields go into an entry in the order the line
// lists them.
void Store(int32_t* table, int32_t index, const Fields& f)
{
    table[index] = f.value[0];
}
void Store(uint8_t* table, int32_t index, const Fields& f)
{
    // Just the low byte is kept: 256 is stored as 0 and -1 as 255.
    table[index] = static_cast<uint8_t>(f.value[0] & 0xFF);
}
void Store(yl::yytransition* table, int32_t index, const Fields& f)
{
    table[index] = {f.value[0], f.value[1]};
}
void Store(yl::yystate* table, int32_t index, const Fields& f)
{
    table[index] = {f.value[0], f.value[1], f.value[2]};
}
void Store(yl::yyreduction* table, int32_t index, const Fields& f)
{
    table[index] = {f.value[0], f.value[1], f.value[2]};
}
void Store(yl::yytokenaction* table, int32_t index, const Fields& f)
{
    // The middle field is one byte wide in the entry, so it is cut to its low byte like the backup
    // values.
    table[index] = {f.value[0], static_cast<uint8_t>(f.value[1] & 0xFF), f.value[2]};
}
void Store(yl::yystateaction* table, int32_t index, const Fields& f)
{
    // The one entry with four fields; the two in the middle are bytes.
    table[index] = {f.value[0], static_cast<uint8_t>(f.value[1] & 0xFF),
                    static_cast<uint8_t>(f.value[2] & 0xFF), f.value[3]};
}
void Store(yl::yynontermgoto* table, int32_t index, const Fields& f)
{
    table[index] = {f.value[0], f.value[1]};
}
void Store(yl::yystategoto* table, int32_t index, const Fields& f)
{
    table[index] = {f.value[0], f.value[1]};
}

// The table kinds each entry type may be read as.
template <class T> bool KnowsTable(const std::string& name);
// The primary template has no body, so an entry type without its own specialization does not link.
// A name that does not fit the type makes GetTableFromFile trace a message for each entry and
// leave the table zeroed.
template <> bool KnowsTable<int32_t>(const std::string& n)
{
    return n == "match" || n == "cstateaction" || n == "cstategoto";
}
template <> bool KnowsTable<uint8_t>(const std::string& n)
{
    return n == "backup";
}
template <> bool KnowsTable<yl::yytransition>(const std::string& n)
{
    return n == "transition";
}
template <> bool KnowsTable<yl::yystate>(const std::string& n)
{
    return n == "state";
}
template <> bool KnowsTable<yl::yyreduction>(const std::string& n)
{
    return n == "reduction";
}
template <> bool KnowsTable<yl::yytokenaction>(const std::string& n)
{
    return n == "tokenaction" || n == "ctokenaction";
}
template <> bool KnowsTable<yl::yystateaction>(const std::string& n)
{
    return n == "stateaction";
}
template <> bool KnowsTable<yl::yynontermgoto>(const std::string& n)
{
    return n == "nontermgoto" || n == "cnontermgoto";
}
template <> bool KnowsTable<yl::yystategoto>(const std::string& n)
{
    return n == "stategoto";
}

// A problem found in a file: "<file> line <n>: <what>" (lines 1-based, as an editor shows them).
std::string At(const char* file, int64_t index, const std::string& what)
{
    return std::string(file) + " line " + std::to_string(index + 1) + ": " + what;
}

std::string Damaged(const std::string& folder, const std::string& what)
{
    return "\nMVParser ERROR: Damaged grammar: " + folder + "/" + what;
}

// Accepts an optional minus and digits, ten characters in total at most, so strtoll cannot
// overflow on what passes. "-12" passes; "", "-", "+5" and a start state's name do not.
bool IsPlainNumber(const std::string& text)
{
    if (text.empty() || text.size() > 10)
        return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// 0-based line of a defines or actions file whose first word is `word` (the last such line: a
// later line wins); -1 when there is none.
int64_t LineOf(const std::string& text, const std::string& word)
{
    int64_t found = -1, line = 0;
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        // Leading blanks are skipped within the line only, so p can end up equal to end on an
        // empty line.
        size_t p = pos;
        while (p < end && (text[p] == ' ' || text[p] == '\r' || text[p] == '\t'))
            ++p;
        // The character after the word must end it, otherwise looking for action 1 would also find
        // the line of action 12. It is read only after the compare has matched, which proves that
        // the text reaches that far.
        const size_t after = p + word.size();
        if (text.compare(p, word.size(), word) == 0 &&
            (after == end || text[after] == ' ' || text[after] == '\t' || text[after] == '\r'))
            found = line;
        ++line;
        pos = end + 1;
    }
    return found;
}

// Turns both failures of GetTableFromFile into a CGrammarError: the null table after an exception,
// and the count of 0 for a text without a single LF. What it returns therefore has at least one
// entry.
template <class T> std::shared_ptr<T[]> ReadTable(const std::string& folder, const char* name, int32_t& count)
{
    const std::string text = ReadGrammarFile(folder, std::string(name) + ".dat");
    auto table = GetTableFromFile<T>(name, text, count);
    if (!table || count == 0)
        throw CGrammarError(Damaged(folder, std::string(name) + ".dat line 1: holds no table"));
    return table;
}

} // namespace

std::string GetExecutableDir()
{
    std::vector<char> buffer(4096);
    // readlink writes no closing zero, which is why the path is built from the returned length. A
    // failure gives an empty string rather than an exception.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return std::string();
    std::string path(buffer.data(), static_cast<size_t>(n));
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// With base "/opt/app", name "Ansi" and part "Lexer" this gives "/opt/app/Grammar/Ansi/Lexer", or
// "/opt/app/Grammar.CR/Ansi/Lexer" for the pattern tool. An empty base falls back to the folder of
// the running program.
std::string GetGrammarFolder(const std::string& baseFolder, const std::string& grammarName, bool patternTool,
                             const char* part)
{
    const std::string base = baseFolder.empty() ? GetExecutableDir() : baseFolder;
    return base + "/Grammar" + (patternTool ? ".CR" : "") + "/" + grammarName + "/" + part;
}

// Returns 0, or -1 with text left as it was, since the content is gathered in a local and handed
// over at the end.
int ReadWholeFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return -1;
    // A regular file is read in one piece into a buffer of its size (the grammar tables are
    // megabytes, read at every parser start); anything else through the stream's buffer.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    {
        std::string content(static_cast<size_t>(st.st_size), '\0');
        // A short read sets the stream's eof and fail bits but not its bad bit, so only bad()
        // counts as an error here.
        in.read(&content[0], static_cast<std::streamsize>(content.size()));
        if (in.bad())
            return -1;
        // Cuts off the zero filling that stays when the file turned out shorter than stat
        // reported.
        content.resize(static_cast<size_t>(in.gcount()));
        // A file that grew since its size was taken: the rest through the stream.
        if (in && in.peek() != std::char_traits<char>::eof())
        {
            // Reached only when the full size was read and more follows. That also covers a
            // regular file reported with size 0 that still yields content, as under /proc.
            std::ostringstream rest;
            rest << in.rdbuf();
            if (in.bad())
                return -1;
            content += rest.str();
        }
        text = std::move(content);
        return 0;
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad())
        return -1;
    text = s.str();
    return 0;
}

int WriteWholeFile(const std::string& text, const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return -1;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return out ? 0 : -1;
}

// The plain file wins over its packed twin, whose name has an underscore added: "state.dat" is
// tried first, then "state.dat_". Each failure here is thrown as CGrammarError, so an empty result
// means an empty file and not a missing one.
std::string ReadGrammarFile(const std::string& folder, const std::string& fileName)
{
    const std::string plain = folder + "/" + fileName;
    std::string text;
    if (IsRegularFile(plain))
    {
        if (ReadWholeFile(plain, text) != 0)
            throw CGrammarError("\nMVParser ERROR: File not found: " + plain);
        return text;
    }
    const std::string packed = plain + "_";
    std::string container;
    // When neither form exists, the message names the packed path, the last one tried.
    if (!IsRegularFile(packed) || ReadWholeFile(packed, container) != 0)
        throw CGrammarError("\nMVParser ERROR: File not found: " + packed);
    std::string error;
    if (MVPacked::UnpackResource(container, text, &error) < 0)
        throw CGrammarError("\nMVParser ERROR: Damaged packed file: " + packed + " (" + error + ")");
    // A grammar file must unpack to exactly its declared size: anything else is a damaged file.
    size_t declared = 0, offset = 0;
    char flag = 0;
    // The header is parsed again only for the declared size; flag and offset are filled because
    // the call needs them and are not used afterwards.
    if (!MVPacked::ParsePackedHeader(container, declared, flag, offset) || declared != text.size())
        throw CGrammarError("\nMVParser ERROR: Damaged packed file: " + packed + " (declared size " +
                            std::to_string(declared) + ", content size " + std::to_string(text.size()) + ")");
    return text;
}

// Counts LF characters, so text after the last LF does not count: "a\nb" gives 1 and an empty text
// 0. GetTableFromFile sizes its array by this number. Larger counts are held at INT32_MAX.
int32_t CountLines(const std::string& text)
{
    int64_t n = 0;
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p < end; ++n)
    {
        p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (p == nullptr)
            break;
        ++p;
    }
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

// Tells GetTableFromFile how many fields of a line to keep. The numbers must match what the Store
// overloads read, because a field beyond the count stays 0. An unknown name gives 0, so nothing is
// kept.
int GetTableFieldCount(const std::string& n)
{
    if (n == "match" || n == "backup" || n == "rule" || n == "cstateaction" || n == "cstategoto")
        return 1;
    if (n == "transition" || n == "nontermgoto" || n == "stategoto" || n == "symbol" || n == "cnontermgoto")
        return 2;
    if (n == "state" || n == "reduction" || n == "tokenaction" || n == "ctokenaction")
        return 3;
    if (n == "stateaction")
        return 4;
    return 0;
}

template <class T>
std::shared_ptr<T[]> GetTableFromFile(const std::string& tableName, const std::string& text, int32_t& count)
{
    // Set first, so the caller sees 0 whichever way the function fails.
    count = 0;
    try
    {
        const int32_t entries = CountLines(text);
        const size_t fieldCount = static_cast<size_t>(GetTableFieldCount(tableName));
        // The trailing parentheses zero the entries. Those that no line fills therefore read as
        // zeros and not as leftover memory.
        std::shared_ptr<T[]> table(new T[static_cast<size_t>(entries)]());
        const bool known = KnowsTable<T>(tableName);
        const char* pos = text.data();
        const char* const stop = pos + text.size();
        int32_t index = 0;
        while (index < entries && pos < stop)
        {
            // Blank lines are passed over without taking an index, yet CountLines has counted
            // them. A text of entry, blank line, entry gives a count of 3, with the second entry
            // at index 1 and zeros at index 2.
            while (pos < stop && (*pos == ' ' || *pos == '\n'))
                ++pos;
            if (pos >= stop)
                break;
            Fields fields;
            // The fast reader is tried only on a line that starts with a quote. When it gives up,
            // fields is still all zeros and pos has not moved, so the general reading starts
            // afresh.
            const char* lineEnd = *pos == '"' ? ReadPlainLine(pos, fieldCount, fields) : nullptr;
            if (lineEnd == nullptr)
            {
                lineEnd = static_cast<const char*>(std::memchr(pos, '\n', stop - pos));
                if (lineEnd == nullptr)
                    break; // a last line without LF is not an entry
                // A line without any quote still takes an index and is stored as zeros.
                const char* p = static_cast<const char*>(std::memchr(pos, '"', lineEnd - pos));
                size_t slot = 0;
                if (p != nullptr)
                {
                    ++p;
                    while (p < lineEnd)
                    {
                        const char* end = p;
                        while (end < lineEnd && *end != '"')
                            ++end;
                        // A CR before the LF arrives here as one more field; it reads as 0 and so
                        // changes nothing, whether its slot is kept or not.
                        if (slot < fieldCount && slot < 4)
                            fields.value[slot] = ToInt32(p, end);
                        ++slot;
                        p = end;
                        // Passes the closing quote, the blanks and the next opening quote in one
                        // go. In "12"  "-3" with two blanks, p moves from the end of 12 straight
                        // to the minus sign.
                        while (p < lineEnd && (*p == '"' || *p == ' '))
                            ++p;
                    }
                }
            }
            if (known)
                Store(table.get(), index, fields);
            else
                MVParserTrace::Trace("\nMVGrammarKeeper AddVarToTable(): Unknown table");
            ++index;
            pos = lineEnd + 1;
        }
        // The count is the number of lines, not of entries stored, and so matches the size of the
        // array.
        count = entries;
        return table;
    }
    catch (...)
    {
        // Nothing is thrown to the caller, not even when memory runs out. The null table is the
        // signal, and ReadTable turns it into an error that names the file.
        MVParserTrace::Trace("\nMVGrammarKeeper GetTableFromFile(): Unknown error");
        count = 0;
        return nullptr;
    }
}

// The template's body lives in this source file, so other files can link only against the types
// instantiated here. A new entry type needs a line here, a Store overload, a KnowsTable
// specialization and its field count.
template std::shared_ptr<int32_t[]> GetTableFromFile<int32_t>(const std::string&, const std::string&,
                                                              int32_t&);
template std::shared_ptr<uint8_t[]> GetTableFromFile<uint8_t>(const std::string&, const std::string&,
                                                              int32_t&);
template std::shared_ptr<yl::yytransition[]> GetTableFromFile<yl::yytransition>(const std::string&,
                                                                                const std::string&, int32_t&);
template std::shared_ptr<yl::yystate[]> GetTableFromFile<yl::yystate>(const std::string&, const std::string&,
                                                                      int32_t&);
template std::shared_ptr<yl::yyreduction[]> GetTableFromFile<yl::yyreduction>(const std::string&,
                                                                              const std::string&, int32_t&);
template std::shared_ptr<yl::yytokenaction[]>
GetTableFromFile<yl::yytokenaction>(const std::string&, const std::string&, int32_t&);
template std::shared_ptr<yl::yystateaction[]>
GetTableFromFile<yl::yystateaction>(const std::string&, const std::string&, int32_t&);
template std::shared_ptr<yl::yynontermgoto[]>
GetTableFromFile<yl::yynontermgoto>(const std::string&, const std::string&, int32_t&);
template std::shared_ptr<yl::yystategoto[]> GetTableFromFile<yl::yystategoto>(const std::string&,
                                                                              const std::string&, int32_t&);

// Reads lines of a name, blanks and a number; whatever follows the number is ignored. "STR 3\r\n"
// gives STR = 3. Entries are added to the map given, which is not emptied first, and those read
// before an exception stay in it.
void CreateDefinesMap(const std::string& text, DefinesMap& defines)
{
    try
    {
        size_t pos = 0;
        const size_t n = text.size();
        while (pos < n)
        {
            while (pos < n && (text[pos] == ' ' || text[pos] == '\n'))
                ++pos;
            if (pos >= n)
                break;
            const size_t nameStart = pos;
            while (pos < n && text[pos] != ' ' && text[pos] != '\n')
                ++pos;
            const std::string name = text.substr(nameStart, pos - nameStart);
            // Only blanks are skipped, not the LF, so a name without a value does not take the
            // next line's name as its number.
            while (pos < n && text[pos] == ' ')
                ++pos;
            const size_t valueStart = pos;
            while (pos < n && text[pos] != ' ' && text[pos] != '\n' && text[pos] != '\r' && text[pos] != '\t')
                ++pos;
            // A name that occurs twice keeps its later value, which is why LineOf reports the last
            // matching line. A missing value reads as 0.
            defines[name] = ToInt32(text.substr(valueStart, pos - valueStart));
            while (pos < n && text[pos] != '\n')
                ++pos;
        }
    }
    catch (...)
    {
        MVParserTrace::Trace("\nMVGrammarKeeper: CreateDefinesMap(): Unknown error");
    }
}

// An unknown name is added to the map with 0, so the map cannot be const and may grow by a lookup.
// A name already there keeps its value.
int32_t LookupDefine(DefinesMap& defines, const std::string& name)
{
    return defines.emplace(name, 0).first->second;
}

// Gives the number of arguments CreateActionsMap reads after a function's name. 0 is a valid
// answer and -1 means unknown. A function missing here ends the reading of the actions file, so a
// new one must be added before a grammar uses it.
int GetActionArgumentCount(const std::string& f)
{
    // Built once, at the first call; the language makes that initialization thread-safe, and
    // afterwards the map is only read.
    static const std::map<std::string, int> counts = {
        {"CREATE_NODE", 2},
        {"CREATE_NODE_WITH_ERROR", 3},
        {"EMPTY", 1},
        {"SQL_REDUCED", 1},
        {"BEGIN", 1},
        {"ColoringFunc", 1},
        {"strtmp.Format", 8},
        {"TOKEN_ACTION", 1},
        {"TOKEN_ACTIONE", 2},
        {"CPY_TOKEN_ACTION", 2},
        {"yytext", 1},
        {"TEXT_ACTION", 1},
        {"strcpy", 2},
        {"CODE_ACTION", 3},
        {"SelecTokenByAPISourceDBVal", 3},
        {"IFSTRCMP_ACTION", 3},
        {"GET_FIRST_IF_CPP_DIRECTIVE_PARSE_ON", 2},
        {"BRACKETS_ACTION", 1},
        {"IF_BRACKETS_ACTION", 1},
        {"STRING_ACTION", 1},
        {"PATTERNS_ACTION", 2},
        {"PATTERN_ACTION", 2},
        {"yylexerptr->yybegin", 1},
        // The lexer's own functions for texts a table cannot match.
        {"DOLLAR_QUOTE_ACTION", 2},
        {"NESTED_COMMENT_ACTION", 0},
    };
    const auto it = counts.find(f);
    return it == counts.end() ? -1 : it->second;
}

// Each line holds a number and then functions with their arguments. "5 BEGIN 2 EMPTY x" becomes
// actions[5] with "BEGIN#0" holding "2" and "EMPTY#0" holding "x". A number that occurs again
// replaces the earlier entry.
void CreateActionsMap(const std::string& text, ActionsMap& actions)
{
    const size_t n = text.size();
    size_t pos = 0;
    auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (pos < n)
    {
        while (pos < n && isSpace(text[pos]))
            ++pos;
        if (pos >= n)
            break;
        const size_t numberStart = pos;
        while (pos < n && !isSpace(text[pos]))
            ++pos;
        const int32_t number = ToInt32(text.substr(numberStart, pos - numberStart));
        ActionFunctions functions;
        // "N\n" and "N \n" both hold no function.
        if (pos >= n || text[pos] == '\n' || (pos + 1 < n && text[pos + 1] == '\n') || pos + 1 >= n)
        {
            // The action is recorded even without a function, so that CheckParserTables finds its
            // number when a reduction names it. "7\r\n" comes here too, because the character
            // after the CR is the LF. This key carries no "#" ordinal.
            functions["NULL_ACTION"] = {};
            actions[number] = functions;
            // Continues from the LF that ends this line; without one the text is finished.
            pos = text.find('\n', pos);
            if (pos == std::string::npos)
                break;
            ++pos;
            continue;
        }
        ++pos; // the one separator after the number
        while (pos < n)
        {
            const size_t nameStart = pos;
            while (pos < n && !isSpace(text[pos]))
                ++pos;
            const std::string name = text.substr(nameStart, pos - nameStart);
            // The count decides how far to read, since nothing in the text marks where one
            // function's arguments end and the next name begins.
            const int count = GetActionArgumentCount(name);
            if (count < 0)
            {
                // Without a count the rest cannot be split, so reading stops. Lines stored before
                // stay in the map, while this line and those after it are missing. For a parser,
                // CheckParserTables then reports a reduction whose action is absent.
                MVParserTrace::Trace("\nUnknown function: %s", name.c_str());
                return;
            }
            std::vector<std::string> args;
            if (count == 8)
            {
                // The count 8 belongs to strtmp.Format alone and selects this reading rather than
                // eight arguments. It yields two: the text between the quotes, blanks included,
                // and the rest of the line after a dash. From "a b" - x, y come the arguments a b
                // and x, y.
                size_t open = text.find('"', pos);
                size_t close = open == std::string::npos ? std::string::npos : text.find('"', open + 1);
                if (close == std::string::npos)
                {
                    MVParserTrace::Trace("\nUnknown function: %s", name.c_str());
                    return;
                }
                args.push_back(text.substr(open + 1, close - open - 1));
                size_t p = close + 1;
                size_t lineEnd = text.find('\n', p);
                if (lineEnd == std::string::npos)
                    lineEnd = n;
                size_t dash = text.find('-', p);
                // A dash on a later line does not count. Without one on this line the second
                // argument is empty.
                if (dash == std::string::npos || dash > lineEnd)
                    dash = lineEnd;
                while (dash < lineEnd && (text[dash] == '-' || text[dash] == ' '))
                    ++dash;
                args.push_back(text.substr(dash, lineEnd - dash));
                // The rest of the line is used up, so this function is the last one of its action.
                pos = lineEnd;
            }
            else
            {
                for (int i = 0; i < count; ++i)
                {
                    // An argument does not run past the LF. A line that ends early gives empty
                    // strings for the rest, so args still holds exactly count items: CREATE_NODE
                    // with one argument gives that one and "".
                    while (pos < n && text[pos] == ' ')
                        ++pos;
                    const size_t argStart = pos;
                    while (pos < n && text[pos] != ' ' && text[pos] != '\n')
                        ++pos;
                    args.push_back(text.substr(argStart, pos - argStart));
                }
            }
            // Numbers repeated functions: a second BEGIN in the same action gets the key "BEGIN#1"
            // rather than overwriting "BEGIN#0". Code that looks for a function must therefore
            // compare the part before the "#".
            for (int k = 0;; ++k)
            {
                const std::string key = name + "#" + std::to_string(k);
                if (functions.find(key) == functions.end())
                {
                    functions[key] = std::move(args);
                    break;
                }
            }
            while (pos < n && text[pos] == ' ')
                ++pos;
            if (pos >= n || text[pos] == '\n')
            {
                // May step one past the end of the text; the outer loop's test takes that as
                // finished.
                ++pos;
                break;
            }
        }
        actions[number] = std::move(functions);
    }
}

// Names must match exactly, case included. Several names share an id, so an id cannot be turned
// back into one name. 0 is a real id; an unknown name is traced and gets 36, which no name in the
// list has.
int GetGrammarDbmsId(const std::string& g)
{
    static const std::map<std::string, int> ids = {
        {"Informix4GL", 45},
        {"Informix4GLForm", 45},
        {"Informix", 6},
        {"Progress4GL", 47},
        {"SybaseASE", 3},
        {"SybaseASA", 3},
        {"SybaseIQ", 3},
        {"Pervasive", 5},
        {"Interbase", 28},
        {"Firebird", 29},
        {"MSSQL", 2},
        {"MySQL", 4},
        {"Ingres", 35},
        {"CACHE", 31},
        {"vPostgres", 32},
        {"ProgressWSM", 70},
        {"WSDL", 68},
        {"XML", 69},
        {"HTML", 62},
        {"RDL", 18},
        {"ASPNET", 52},
        {"DB2", 0},
        {"SAPHANA", 30},
        {"SAS", 54},
        {"FoxPro", 39},
        {"TeraData", 27},
        {"CS", 17},
        {"Java", 42},
        {"PBScripts", 57},
        {"Pascal", 55},
        {"PascalFRM", 56},
        {"ObjectPal", 49},
        {"Ansi", 11},
        {"Progress", 46},
        {"Adabas", 33},
        {"BL4D", 75},
        {"SQL4D", 34},
        {"Web4D", 76},
        {"CPP", 43},
        {"VB", 15},
        {"VBNET", 16},
        {"PostgreSQL", 7},
        {"Greenplum", 9},
        {"EnterpriseDBPPSS", 8},
        {"EnterpriseDBPPAS", 8},
        {"HiRDB", 10},
        {"ANTS", 13},
        {"Solid", 14},
        {"Neoview", 19},
        {"Perl", 20},
        {"ParadoxRSL", 50},
        {"ParadoxFSL", 51},
        {"Python", 21},
        {"OracleCTL", 58},
        {"OracleUtilCL", 59},
        {"ProgressDF", 60},
        {"SQLBase", 61},
        {"Netezza", 23},
        {"COBOL", 63},
        {"TelonCOBOL", 84},
        {"Natural", 64},
        {"PLI", 65},
        {"ABAP4", 66},
        {"JCL", 67},
        {"Paradox", 48},
        {"HPNonStop", 24},
        {"PHP", 26},
        {"KSH", 22},
        {"Oracle", 1},
        {"Common", 40},
        {"OracleSQLForms", 78},
        {"OracleForms", 77},
        {"Access", 12},
        {"VerticaAnalyticDatabase", 25},
        {"JPL", 71},
        {"SQR", 72},
        {"VBForCrystal", 73},
        {"Crystal", 74},
    };
    const auto it = ids.find(g);
    if (it != ids.end())
        return it->second;
    MVParserTrace::Trace("\nError in GrammarParserLib: Unknown parser name\n");
    return 36;
}

// Returns the first problem found, with file and line, or an empty string when the tables pass.
// The two texts serve only to find line numbers. The order matters: sizes come first, then the
// ranges, then the walks that use the checked numbers as indexes.
std::string CheckLexerTables(const LexerGrammar& g, const std::string& definesText,
                             const std::string& actionsText)
{
    // With too few entries the line named is the one after the last present, where the next state
    // should stand.
    if (!g.state || g.stateCount < 2)
        return At("state.dat", g.stateCount, "the table needs the dead state and a start state");
    if (!g.match || g.matchCount < 1)
        return At("match.dat", 0, "holds no table");
    if (!g.backup || g.backupCount < 1)
        return At("backup.dat", 0, "holds no table");
    if (!g.transition)
        return At("transition.dat", 0, "holds no table");
    const int32_t states = g.stateCount;
    // An entry of match.dat may be negative, and its size without the sign must still be an index
    // into backup.dat. With 10 entries there, -9 to 9 pass.
    auto isAction = [&](int32_t a) { return a != INT32_MIN && a > -g.backupCount && a < g.backupCount; };
    // Starts at 1, so the value of entry 0 is not tested here; the end mark test below covers it
    // when it is the only entry.
    for (int32_t i = 1; i < g.matchCount; ++i)
        if (!isAction(g.match[i]))
            return At("match.dat", i,
                      "names action " + std::to_string(g.match[i]) + ", beyond the " +
                          std::to_string(g.backupCount) + " entries of backup.dat");
    // A list in this table runs up to a 0. Without one at the very end, a reader of the last list
    // would run off the table.
    if (g.match[g.matchCount - 1] != 0)
        return At("match.dat", g.matchCount - 1, "the last list has no end mark (table truncated?)");
    for (int32_t s = 0; s < states; ++s)
    {
        const yl::yystate& e = g.state[s];
        // A default may be negative too, but its size must be below the number of states. A state
        // other than 0 that names itself is refused here as the shortest cycle.
        if (e.def >= states || e.def <= -states || (e.def != 0 && e.def == s))
            return At("state.dat", s, "default state " + std::to_string(e.def) + " does not exist");
        // The sign of match selects its meaning: a positive value is an action number, a negative
        // one the start of a list in match.dat, and 0 accepts nothing.
        if (e.match > 0 && e.match >= g.backupCount)
            return At("state.dat", s,
                      "names action " + std::to_string(e.match) + ", beyond the " +
                          std::to_string(g.backupCount) + " entries of backup.dat");
        // INT32_MIN is tested before the negation, because it has no positive counterpart in 32
        // bits. The message widens the number for the same reason.
        if (e.match < 0 && (e.match == INT32_MIN || -e.match >= g.matchCount))
            return At("state.dat", s,
                      "names match list " + std::to_string(-static_cast<int64_t>(e.match)) + ", beyond the " +
                          std::to_string(g.matchCount) + " entries of match.dat");
    }
    if (g.state[0].match != 0)
        return At("state.dat", 0, "the dead state accepts");
    // Default chains must end: a state's positive default must not lead back to it.
    for (int32_t s = 0; s < states; ++s)
    {
        // Only positive defaults are followed; 0 or a negative one ends the chain. A chain without
        // a repeat cannot have more steps than there are states, so a longer one must be a cycle.
        // The range check above keeps each index inside the table.
        int32_t d = g.state[s].def;
        for (int32_t steps = 0; d > 0; ++steps, d = g.state[d].def)
            if (steps > states)
                return At("state.dat", s, "its default states form a cycle");
    }
    for (int32_t i = 0; i < g.transitionCount; ++i)
        if (g.transition[i].next < 0 || g.transition[i].next >= states)
            return At("transition.dat", i,
                      "leads to state " + std::to_string(g.transition[i].next) + ", beyond the " +
                          std::to_string(states) + " entries of state.dat");
    // Start states: each needs its two first DFA states (plain and at line start).
    auto isStartState = [&](int64_t v) { return v >= 0 && v + 2 < states; };
    for (const auto& d : g.defines)
    {
        // Start state v uses the DFA states v + 1 and v + 2. With 10 states, 7 passes because 8
        // and 9 exist, and 8 fails because 10 does not. Each name in the lexer's defines.dat is
        // held to this.
        if (!isStartState(d.second))
            return At("defines.dat", LineOf(definesText, d.first),
                      "start state " + d.first + " = " + std::to_string(d.second) +
                          " has no DFA state in the " + std::to_string(states) + " entries of state.dat");
    }
    // Start states that actions name by number.
    for (const auto& a : g.actions)
        for (const auto& f : a.second)
        {
            // Takes off the ordinal that CreateActionsMap added. A key without "#", as
            // NULL_ACTION, stays whole.
            const std::string name = f.first.substr(0, f.first.find('#'));
            // A BEGIN that gives a name is passed over here, since the values of the defines were
            // bounded in the loop above.
            if (name == "BEGIN" && !f.second.empty() && IsPlainNumber(f.second[0]) &&
                !isStartState(std::strtoll(f.second[0].c_str(), nullptr, 10)))
                return At("actions.dat", LineOf(actionsText, std::to_string(a.first)),
                          "action " + std::to_string(a.first) + " begins start state " + f.second[0] +
                              ", which has no DFA state in the " + std::to_string(states) +
                              " entries of state.dat");
        }
    return std::string();
}

// Works like CheckLexerTables: the first problem as a text, or an empty string. Presence and equal
// sizes come first, then each entry's range, and the default chains are walked only after that.
std::string CheckParserTables(const ParserGrammar& g, const std::string& actionsText)
{
    if (!g.reduction)
        return At("reduction.dat", 0, "holds no table");
    if (!g.stateaction)
        return At("stateaction.dat", 0, "holds no table");
    if (!g.stategoto)
        return At("stategoto.dat", 0, "holds no table");
    if (!g.tokenaction)
        return At("tokenaction.dat", 0, "holds no table");
    if (!g.nontermgoto)
        return At("nontermgoto.dat", 0, "holds no table");
    const int32_t states = g.stateactionCount;
    if (states < 1 || g.stategotoCount != states)
        return At("stategoto.dat", std::min(g.stategotoCount, states),
                  "the table has " + std::to_string(g.stategotoCount) + " entries, stateaction.dat has " +
                      std::to_string(states) + " (one of them is truncated)");
    // Gives the message for an action that points nowhere, or an empty string. It must accept the
    // same cases as targetExists below; if the two differ, an entry gets refused with an empty
    // explanation.
    auto checkTarget = [&](uint8_t type, int32_t action, bool inTokenTable) -> std::string
    {
        switch (type)
        {
        case yl::YYAT_SHIFT:
            return action >= 0 && action < states
                       ? std::string()
                       : "shifts to state " + std::to_string(action) + ", beyond the " +
                             std::to_string(states) + " entries of stateaction.dat";
        case yl::YYAT_REDUCE:
            return action >= 0 && action < g.reductionCount
                       ? std::string()
                       : "reduces by rule " + std::to_string(action) + ", beyond the " +
                             std::to_string(g.reductionCount) + " entries of reduction.dat";
        case yl::YYAT_ERROR:
        case yl::YYAT_ACCEPT:
            return std::string();
        // A default leads on to another state's actions, so it is allowed only in the table that
        // has one entry per state.
        case yl::YYAT_DEFAULT:
            if (inTokenTable)
                return "a default action belongs in stateaction.dat";
            return action >= 0 && action < states
                       ? std::string()
                       : "continues in state " + std::to_string(action) + ", beyond the " +
                             std::to_string(states) + " entries of stateaction.dat";
        default:
            return "unknown action type " + std::to_string(type);
        }
    };
    // The common case without building a text: the entry's target exists.
    auto targetExists = [&](uint8_t type, int32_t action, bool inTokenTable)
    {
        switch (type)
        {
        case yl::YYAT_SHIFT:
            return action >= 0 && action < states;
        case yl::YYAT_REDUCE:
            return action >= 0 && action < g.reductionCount;
        case yl::YYAT_ERROR:
        case yl::YYAT_ACCEPT:
            return true;
        case yl::YYAT_DEFAULT:
            return !inTokenTable && action >= 0 && action < states;
        default:
            return false;
        }
    };
    for (int32_t i = 0; i < g.reductionCount; ++i)
    {
        const yl::yyreduction& r = g.reduction[i];
        // An action of -1 means the rule has none, hence the different lower bound. A length of 0
        // is allowed, for a rule with an empty right side.
        if (r.length < 0 || r.nonterm < 0 || r.action < -1)
            return At("reduction.dat", i, "a negative rule length, non-terminal or action");
        // Only the presence of the number matters, so an action stored as NULL_ACTION satisfies
        // this.
        if (r.action >= 0 && g.actions.find(r.action) == g.actions.end())
            return At("reduction.dat", i,
                      "names action " + std::to_string(r.action) + ", which actions.dat lacks");
    }
    for (int32_t i = 0; i < g.tokenactionCount; ++i)
    {
        const auto& t = g.tokenaction[i];
        if (t.check >= states)
            return At("tokenaction.dat", i,
                      "belongs to state " + std::to_string(t.check) + ", beyond the " +
                          std::to_string(states) + " entries of stateaction.dat");
        // A negative check ties the entry to no state, so its other fields are not judged.
        if (t.check >= 0 && !targetExists(t.type, t.action, true))
            return At("tokenaction.dat", i, checkTarget(t.type, t.action, true));
    }
    for (int32_t s = 0; s < states; ++s)
    {
        const auto& e = g.stateaction[s];
        if (!targetExists(e.type, e.action, false))
            return At("stateaction.dat", s, checkTarget(e.type, e.action, false));
        // Here -1 means no default and 0 is an ordinary state, unlike state.dat, where 0 ends the
        // chain.
        const int32_t d = g.stategoto[s].def;
        if (d < -1 || d >= states || d == s)
            return At("stategoto.dat", s, "default state " + std::to_string(d) + " does not exist");
    }
    // A separate pass, because a chain may lead to a state further down the table. The loop before
    // has proved every target to be in range by now.
    for (int32_t s = 0; s < states; ++s)
    {
        int32_t t = s;
        // While the type is a default, action holds the next state to look in. The walk ends at
        // the first state with another type, or is refused once it has more steps than there are
        // states.
        for (int32_t steps = 0; g.stateaction[t].type == yl::YYAT_DEFAULT;
             ++steps, t = g.stateaction[t].action)
            if (steps > states)
                return At("stateaction.dat", s, "its default states form a cycle");
        int32_t d = g.stategoto[s].def;
        for (int32_t steps = 0; d >= 0; ++steps, d = g.stategoto[d].def)
            if (steps > states)
                return At("stategoto.dat", s, "its default states form a cycle");
    }
    for (int32_t i = 0; i < g.nontermgotoCount; ++i)
    {
        const auto& n = g.nontermgoto[i];
        if (n.check >= states)
            return At("nontermgoto.dat", i,
                      "belongs to state " + std::to_string(n.check) + ", beyond the " +
                          std::to_string(states) + " entries of stateaction.dat");
        // As in tokenaction.dat, an entry with a negative check belongs to no state and its target
        // is not judged.
        if (n.check >= 0 && (n.next < 0 || n.next >= states))
            return At("nontermgoto.dat", i,
                      "leads to state " + std::to_string(n.next) + ", beyond the " + std::to_string(states) +
                          " entries of stateaction.dat");
    }
    // Start states that actions set: the lexer's own check bounds the values, here they must be named.
    for (const auto& a : g.actions)
        for (const auto& f : a.second)
            if (f.first.rfind("yylexerptr->yybegin#", 0) == 0)
            {
                // A missing argument becomes an empty name, which is then looked up like any
                // other.
                const std::string name = f.second.empty() ? std::string() : f.second[0];
                const auto it = g.defines.find(name);
                if (it == g.defines.end() || it->second < 0)
                    return At("actions.dat", LineOf(actionsText, std::to_string(a.first)),
                              "action " + std::to_string(a.first) + " begins start state " + name +
                                  ", which defines.dat does not name");
            }
    return std::string();
}

// Needs both halves loaded: the parser's actions name the start states, while the number of DFA
// states is known only from the lexer. It throws on the first start state that does not fit and
// returns nothing otherwise.
void CheckGrammarPair(const LexerGrammar& lexer, const ParserGrammar& parser)
{
    for (const auto& a : parser.actions)
        for (const auto& f : a.second)
        {
            if (f.first.rfind("yylexerptr->yybegin#", 0) != 0 || f.second.empty())
                continue;
            const auto it = parser.defines.find(f.second[0]);
            // A name that is not defined counts as 0, the same value LookupDefine gives it.
            const int64_t state = it == parser.defines.end() ? 0 : it->second;
            if (state >= 0 && state + 2 < lexer.stateCount)
                continue;
            // The file's text is not kept after loading, so it is read again, only on this error
            // path, to find the line.
            const int64_t line =
                LineOf(ReadGrammarFile(parser.folder, "actions.dat"), std::to_string(a.first));
            throw CGrammarError(Damaged(
                parser.folder,
                At("actions.dat", line,
                   "action " + std::to_string(a.first) + " begins start state " + f.second[0] + " = " +
                       std::to_string(state) + ", which has no DFA state in the " +
                       std::to_string(lexer.stateCount) + " entries of " + lexer.folder + "/state.dat")));
        }
}

// Empties g, reads the two text files and the four tables, and checks them last, when the tables
// can be compared with each other. Any failure leaves as CGrammarError or another exception with g
// partly filled, so g is usable only after a normal return.
void LoadLexerGrammar(const std::string& baseFolder, const std::string& grammarName, bool patternTool,
                      LexerGrammar& g)
{
    g = LexerGrammar();
    g.name = grammarName;
    g.patternTool = patternTool;
    g.folder = GetGrammarFolder(baseFolder, grammarName, patternTool, "Lexer");
    const std::string actionsText = ReadGrammarFile(g.folder, "actions.dat");
    const std::string definesText = ReadGrammarFile(g.folder, "defines.dat");
    CreateActionsMap(actionsText, g.actions);
    CreateDefinesMap(definesText, g.defines);
    g.match = ReadTable<int32_t>(g.folder, "match", g.matchCount);
    g.transition = ReadTable<yl::yytransition>(g.folder, "transition", g.transitionCount);
    g.state = ReadTable<yl::yystate>(g.folder, "state", g.stateCount);
    g.backup = ReadTable<uint8_t>(g.folder, "backup", g.backupCount);
    // Both texts are held until here because the check takes its line numbers from them.
    const std::string problem = CheckLexerTables(g, definesText, actionsText);
    if (!problem.empty())
        throw CGrammarError(Damaged(g.folder, problem));
}

// Same course as LoadLexerGrammar, for five tables. It checks the parser half by itself; whether
// its start states exist in the lexer is left to CheckGrammarPair.
void LoadParserGrammar(const std::string& baseFolder, const std::string& grammarName, bool patternTool,
                       ParserGrammar& g)
{
    g = ParserGrammar();
    g.name = grammarName;
    g.patternTool = patternTool;
    g.folder = GetGrammarFolder(baseFolder, grammarName, patternTool, "Parser");
    const std::string actionsText = ReadGrammarFile(g.folder, "actions.dat");
    CreateActionsMap(actionsText, g.actions);
    // The text of defines.dat is not kept, as no message of CheckParserTables points to a line in
    // it.
    CreateDefinesMap(ReadGrammarFile(g.folder, "defines.dat"), g.defines);
    g.reduction = ReadTable<yl::yyreduction>(g.folder, "reduction", g.reductionCount);
    g.tokenaction = ReadTable<yl::yytokenaction>(g.folder, "tokenaction", g.tokenactionCount);
    g.stateaction = ReadTable<yl::yystateaction>(g.folder, "stateaction", g.stateactionCount);
    g.nontermgoto = ReadTable<yl::yynontermgoto>(g.folder, "nontermgoto", g.nontermgotoCount);
    g.stategoto = ReadTable<yl::yystategoto>(g.folder, "stategoto", g.stategotoCount);
    const std::string problem = CheckParserTables(g, actionsText);
    if (!problem.empty())
        throw CGrammarError(Damaged(g.folder, problem));
}

namespace
{

// A grammar loaded on a worker: each half with the trace lines and the error of its load.
struct PreloadedGrammar
{
    LexerGrammar lexer;
    std::vector<std::string> lexerTrace;
    // Carries the exception from the worker to the thread that takes this half, where it is thrown
    // again with its original type.
    std::exception_ptr lexerError;
    // Means that the parser load was tried, whether it succeeded or threw; it stays false only
    // when the lexer failed first.
    bool parserLoaded = false;
    ParserGrammar parser;
    std::vector<std::string> parserTrace;
    std::exception_ptr parserError;
};

// Holds one grammar at a time, in one of three conditions: empty, pending while the worker's
// result has not been fetched, or ready. The Preload, Take and Drop functions touch it only with
// the mutex of PreloadState held.
struct PreloadSlot
{
    std::string baseFolder;
    std::string grammarName;
    bool patternTool = false;
    std::future<std::unique_ptr<PreloadedGrammar>> pending;
    std::unique_ptr<PreloadedGrammar> ready;
    // Set once the lexer half has been handed out; that half is then moved from and must not be
    // given a second time.
    bool lexerTaken = false;

    // Compares the arguments as given, not the folder they lead to. An empty base and the
    // program's own folder spelled out do not match.
    bool Holds(const std::string& base, const std::string& name, bool tool) const
    {
        return (pending.valid() || ready) && baseFolder == base && grammarName == name && patternTool == tool;
    }
    // The worker's result, waited for once.
    PreloadedGrammar& Ready()
    {
        // get() blocks until the worker is done and may be called just once per future, so the
        // result is kept in ready for the next caller.
        if (!ready)
            ready = pending.get();
        return *ready;
    }
    void Clear()
    {
        // A load under way cannot be cancelled, so clearing waits for it to finish. The key
        // strings stay behind, but Holds ignores them without a pending or ready result.
        if (pending.valid())
            pending.wait();
        pending = {};
        ready.reset();
        lexerTaken = false;
    }
};

struct PreloadState
{
    PreloadState()
    {
        // The worker reads this table: made first, so it is destroyed after the slot's join.
        GetActionArgumentCount(std::string());
    }
    // Joins a worker still running at program exit, before the members it depends on go away.
    ~PreloadState() { slot.Clear(); }
    std::mutex mutex;
    PreloadSlot slot;
};

PreloadState& Preloads()
{
    static PreloadState state;
    return state;
}

// Runs on the worker thread. Errors of either load are stored in the result and not thrown, so
// that each Take function can raise the error of its own half.
std::unique_ptr<PreloadedGrammar> LoadBoth(std::string base, std::string name, bool tool)
{
    auto loaded = std::make_unique<PreloadedGrammar>();
    // From here this thread's trace lines are collected for the lexer half; Replay puts them out
    // when that half is taken.
    MVParserTrace::KeepOnThisThread(&loaded->lexerTrace);
    try
    {
        LoadLexerGrammar(base, name, tool, loaded->lexer);
    }
    catch (...)
    {
        loaded->lexerError = std::current_exception();
    }
    // A direct load does not reach the parser tables after a lexer that failed.
    if (!loaded->lexerError)
    {
        MVParserTrace::KeepOnThisThread(&loaded->parserTrace);
        try
        {
            LoadParserGrammar(base, name, tool, loaded->parser);
        }
        catch (...)
        {
            loaded->parserError = std::current_exception();
        }
        loaded->parserLoaded = true;
    }
    // Ends the collecting before the result is handed over, so the thread keeps no pointer into an
    // object it no longer owns.
    MVParserTrace::KeepOnThisThread(nullptr);
    return loaded;
}

void Replay(const std::vector<std::string>& lines)
{
    // The "%s" keeps a percent sign inside a stored line from being read as a format.
    for (const std::string& line : lines)
        MVParserTrace::Trace("%s", line.c_str());
}

} // namespace

// Starts loading both halves in the background and returns. There is one slot, so an earlier
// preload is dropped, and if that one is still running the call waits for its end first.
void PreloadGrammar(const std::string& baseFolder, const std::string& grammarName, bool patternTool)
{
    PreloadState& state = Preloads();
    std::lock_guard<std::mutex> lock(state.mutex);
    PreloadSlot& slot = state.slot;
    slot.Clear();
    slot.baseFolder = baseFolder;
    slot.grammarName = grammarName;
    slot.patternTool = patternTool;
    // launch::async asks for a thread of its own; the default policy could put the load off until
    // the first Take call.
    slot.pending = std::async(std::launch::async, LoadBoth, baseFolder, grammarName, patternTool);
}

// Hands over the preloaded lexer half. False, with grammar untouched, means that another grammar
// or none is held or that this half was already taken. The worker loads both halves in one task,
// so the wait here, with the mutex held, covers the parser half as well.
bool TakeLexerGrammar(const std::string& baseFolder, const std::string& grammarName, bool patternTool,
                      LexerGrammar& grammar)
{
    PreloadState& state = Preloads();
    std::lock_guard<std::mutex> lock(state.mutex);
    PreloadSlot& slot = state.slot;
    if (!slot.Holds(baseFolder, grammarName, patternTool) || slot.lexerTaken)
        return false;
    PreloadedGrammar& loaded = slot.Ready();
    slot.lexerTaken = true;
    Replay(loaded.lexerTrace);
    if (loaded.lexerError)
    {
        // Copied out first, because Clear destroys the object that holds it. Clearing also means
        // that a later Take call for this grammar returns false.
        const std::exception_ptr error = loaded.lexerError;
        slot.Clear();
        std::rethrow_exception(error);
    }
    // The slot stays filled, since the parser half is still to be taken.
    grammar = std::move(loaded.lexer);
    return true;
}

// Hands over the parser half and then empties the slot, lexer half included. The lexer must
// therefore be taken first, or its preloaded tables are lost.
bool TakeParserGrammar(const std::string& baseFolder, const std::string& grammarName, bool patternTool,
                       ParserGrammar& grammar)
{
    PreloadState& state = Preloads();
    std::lock_guard<std::mutex> lock(state.mutex);
    PreloadSlot& slot = state.slot;
    if (!slot.Holds(baseFolder, grammarName, patternTool))
        return false;
    PreloadedGrammar& loaded = slot.Ready();
    // The lexer failed, so there is no parser half. The slot is left as it is, and
    // TakeLexerGrammar can still deliver the lexer's error.
    if (!loaded.parserLoaded)
        return false;
    Replay(loaded.parserTrace);
    // Held by value, because `loaded` refers into the slot and is gone after Clear.
    const std::exception_ptr error = loaded.parserError;
    if (!error)
        grammar = std::move(loaded.parser);
    slot.Clear();
    if (error)
        std::rethrow_exception(error);
    return true;
}

// Frees a preload that nobody will take. It waits for a worker still running, and does nothing
// when the slot is empty.
void DropPreloadedGrammar()
{
    PreloadState& state = Preloads();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.slot.Clear();
}

} // namespace MVGrammarKeeper
