// The parameter parser. Each argument of the program is one parameter; the text grammar (blank
// separated parameters, "/" after a blank starting the next one) applies to options files and
// to texts a program composes.
#include "MVECommandLine.h"

#include "MVDBModule.h"
#include "MVEUtils.h"

#include <cstdio>
#include <cstring>

namespace
{

// Checks parameters against a table of names and keeps a value slot for each. Parse takes the
// program's arguments first and then, if one of them names an options file, the text of that file;
// both ways end in SetValue, which refuses a second value for a name. A parsing failure returns -1
// with the reason in errorText, which is preset to this general text so that only particular
// errors replace it. The free functions at the end take composed text apart without a name table.
const char kParseError[] = "Command line parsing error.";

// Folds a to z only, whatever the locale; other bytes compare as they are.
char FoldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
    {
        if (FoldAscii(*a) != FoldAscii(*b))
            return false;
    }
    // Both strings must end together, otherwise "/A" would match "/AB".
    return *a == *b;
}

void TrimTrailingBlanks(std::string& text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
}

} // namespace

// The name table is kept by pointer, so it must outlive the parser and end with a null entry. The
// arguments are copied, without argv[0]; a null one becomes an empty string, which ParseArgument
// refuses.
CMVCommandLineParser::CMVCommandLineParser(int argc, const char* const* argv, const char* optionsFile,
                                           const char* const* nameTable)
    : names(nameTable), hasOptionsFileParam(optionsFile != nullptr)
{
    if (optionsFile != nullptr)
        optionsFileParam = optionsFile;
    // The terminating null entry is counted too: two names give three slots, and GetParamIndex
    // never returns the last.
    count = 1;
    if (names != nullptr)
    {
        for (const char* const* n = names; *n != nullptr; ++n)
            ++count;
    }
    values.resize(static_cast<size_t>(count));
    for (int i = 1; i < argc && argv != nullptr; ++i)
        arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

CMVCommandLineParser::~CMVCommandLineParser() = default;

// Table names need their leading slash, because the parsers look names up with it.
int CMVCommandLineParser::GetParamIndex(const char* name) const
{
    MV_PROFILE_SCOPE("CMVCommandLineParser::GetParamIndex");
    if (name == nullptr || names == nullptr)
        return -1;
    for (int i = 0; names[i] != nullptr; ++i)
    {
        if (EqualsNoCase(names[i], name))
            return i;
    }
    return -1;
}

// Null means unknown or not given, while a parameter given without a value yields an empty string.
// The string belongs to the parser.
const char* CMVCommandLineParser::GetValue(const char* name) const
{
    MV_PROFILE_SCOPE("CMVCommandLineParser::GetValue");
    const int index = GetParamIndex(name);
    if (index < 0 || !values[index])
        return nullptr;
    return values[index]->c_str();
}

// An unknown name returns -1 without touching errorText; the parsers report that case before they
// call.
int CMVCommandLineParser::SetValue(const char* name, const char* value)
{
    MV_PROFILE_SCOPE("CMVCommandLineParser::SetValue");
    const int index = GetParamIndex(name);
    if (index < 0)
        return -1;
    // The lookup ignores case, so "/a" after "/A" is a repeat, and so is a parameter given both as
    // an argument and in the options file.
    if (values[index])
    {
        errorText = std::string("Parameter is defined more than once - ") + name + ".";
        return -1;
    }
    values[index] = std::make_unique<std::string>(value != nullptr ? value : "");
    return 0;
}

// SetValue copies the decoded text while csv still exists.
int CMVCommandLineParser::StoreValue(const std::string& name, const std::string& rawValue)
{
    CCSVString csv;
    const char* decoded = csv.ConvertFromCSV(rawValue.c_str());
    return SetValue(name.c_str(), decoded != nullptr ? decoded : "");
}

// Meant for one call per parser: stored values stay, so a second call fails on the repeats.
// errorText keeps the general text even after success, so only the return value tells the outcome.
int CMVCommandLineParser::Parse()
{
    MV_PROFILE_SCOPE("CMVCommandLineParser::Parse");
    errorText = kParseError;
    if (arguments.empty())
        return -1;
    for (const std::string& argument : arguments)
    {
        if (ParseArgument(argument) != 0)
            return -1;
    }
    if (!hasOptionsFileParam)
        return 0;
    // Looked up after all arguments, so its place among them does not matter. Options files do not
    // nest: the same parameter inside the file is a repeat and fails.
    const char* fileName = GetValue(optionsFileParam.c_str());
    if (fileName == nullptr)
        return 0;
    return ParseOptionsFile(fileName);
}

// One argument is one parameter: "/NAME", or "/NAME=value" where the value runs to the end of
// the argument (blanks and "/" included).
int CMVCommandLineParser::ParseArgument(const std::string& argument)
{
    errorText = kParseError;
    size_t pos = 0;
    while (pos < argument.size() && argument[pos] == ' ')
        ++pos;
    if (pos >= argument.size() || argument[pos] != '/' || pos + 1 == argument.size())
        return -1;
    const size_t nameEnd = argument.find_first_of("= ", pos);
    const std::string name =
        argument.substr(pos, nameEnd == std::string::npos ? std::string::npos : nameEnd - pos);
    if (GetParamIndex(name.c_str()) < 0)
    {
        errorText = "Parameter " + name + " is unknown.";
        return -1;
    }
    pos = nameEnd == std::string::npos ? argument.size() : nameEnd;
    while (pos < argument.size() && argument[pos] == ' ')
        ++pos;
    if (pos == argument.size())
        return SetValue(name.c_str(), "");
    if (argument[pos] != '=')
        return -1;
    ++pos;
    while (pos < argument.size() && argument[pos] == ' ')
        ++pos;
    // "/NAME=" with nothing after it is an error, while "/NAME" alone stores an empty value.
    if (pos == argument.size())
        return -1;
    std::string value = argument.substr(pos);
    TrimTrailingBlanks(value);
    return StoreValue(name, value);
}

// Reads one parameter per turn of the loop. In "/A /B=x y /C", "/B" gets "x y" and the other two
// get empty values. Empty text succeeds, but text of blanks alone fails. Values stored before an
// error remain.
int CMVCommandLineParser::ParseParametersLine(const char* text)
{
    MV_PROFILE_SCOPE("CMVCommandLineParser::ParseParametersLine");
    errorText = kParseError;
    if (text == nullptr)
        return -1;
    const std::string line(text);
    const size_t n = line.size();
    if (n == 0)
        return 0;
    size_t pos = 0;
    for (;;)
    {
        while (pos < n && line[pos] == ' ')
            ++pos;
        if (pos >= n || line[pos] != '/' || pos + 1 == n)
            return -1;
        size_t nameEnd = line.find_first_of("= ", pos);
        if (nameEnd == std::string::npos)
            nameEnd = n;
        const std::string name = line.substr(pos, nameEnd - pos);
        if (GetParamIndex(name.c_str()) < 0)
        {
            errorText = "Parameter " + name + " is unknown.";
            return -1;
        }
        pos = nameEnd;
        size_t afterBlanks = pos;
        while (afterBlanks < n && line[afterBlanks] == ' ')
            ++afterBlanks;
        // Blanks may stand before "=", so they are passed before deciding. In "/A x", "/A" is
        // stored first and the next turn fails on the x.
        if (afterBlanks >= n || line[afterBlanks] != '=')
        {
            // No value: the next parameter follows the blanks.
            if (SetValue(name.c_str(), "") != 0)
                return -1;
            if (afterBlanks >= n)
                return 0;
            pos = afterBlanks;
            continue;
        }
        pos = afterBlanks + 1;
        while (pos < n && line[pos] == ' ')
            ++pos;
        if (pos >= n)
            return -1;
        // The value ends at a "/" that follows a blank of the value, or at the end of the text.
        const size_t start = pos;
        // Leading blanks are already skipped and do not count, so "/P= /x" yields "/x"; "/P=a/b"
        // keeps its slash as well.
        bool blankSeen = false;
        while (pos < n && !(line[pos] == '/' && blankSeen))
        {
            if (line[pos] == ' ')
                blankSeen = true;
            ++pos;
        }
        std::string value = line.substr(start, pos - start);
        TrimTrailingBlanks(value);
        if (StoreValue(name, value) != 0)
            return -1;
        if (pos >= n)
            return 0;
        errorText = kParseError;
    }
}

int CMVCommandLineParser::ParseOptionsFile(const char* fileName)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fileName, "rb"), &std::fclose);
    if (!file)
    {
        errorText = std::string("Cannot open options file - ") + fileName + ".";
        return -1;
    }
    errorText = kParseError;
    std::string content;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0)
        content.append(buffer, got);
    // fread returns 0 both at the end of the file and on failure; ferror tells them apart.
    if (std::ferror(file.get()))
        return -1;
    // Text mode: a CR LF pair reads as LF.
    std::string text;
    text.reserve(content.size());
    for (size_t i = 0; i < content.size(); ++i)
    {
        // Drops just the CR; the LF is added on the next turn, and a CR not followed by LF stays.
        if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
            continue;
        text += content[i];
    }
    // The file's text ends at its first NUL, as a C string would.
    return ParseParametersLine(text.c_str());
}

// Neither checks names nor decodes values, so quotes stay in the items. The text /A="x /y" /B
// gives two items, since the blank inside the quotes does not count.
std::vector<std::string> SplitParametersLine(const std::string& text)
{
    std::vector<std::string> items;
    const size_t n = text.size();
    size_t pos = 0;
    while (pos < n)
    {
        while (pos < n && text[pos] == ' ')
            ++pos;
        if (pos >= n)
            break;
        // An item runs to a "/" after a blank outside double quotes.
        const size_t start = pos;
        bool quoted = false;
        bool blankSeen = false;
        ++pos;
        while (pos < n && !(text[pos] == '/' && blankSeen && !quoted))
        {
            // A doubled quote flips the flag twice and so leaves it as it was.
            if (text[pos] == '"')
                quoted = !quoted;
            else if (text[pos] == ' ' && !quoted)
                blankSeen = true;
            ++pos;
        }
        std::string item = text.substr(start, pos - start);
        TrimTrailingBlanks(item);
        items.push_back(item);
    }
    return items;
}

// The leading slash stays in the name: "/A=1" gives "/A".
std::string ParameterItemName(const std::string& item)
{
    const size_t end = item.find_first_of("= ");
    return end == std::string::npos ? item : item.substr(0, end);
}

// Splits at the first "=", so "/A=x=y" has the raw value "x=y". An item without "=" gives an empty
// string, so it cannot be told from one with an empty value.
std::string ParameterItemValue(const std::string& item)
{
    const size_t equals = item.find('=');
    if (equals == std::string::npos)
        return std::string();
    size_t start = equals + 1;
    while (start < item.size() && item[start] == ' ')
        ++start;
    const std::string raw = item.substr(start);
    CCSVString csv;
    const char* decoded = csv.ConvertFromCSV(raw.c_str());
    return decoded != nullptr ? decoded : "";
}
