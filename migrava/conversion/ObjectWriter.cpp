// Texts of converted object files and writing them.
#include "ObjectWriter.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <initializer_list>

#include "ObjectKinds.h"
#include "ObjectTexts.h"

namespace
{

// Builds the parts of an output file and puts them on disk. BuildObjectHeader gives the leading
// comment lines, TerminateBody the statement with the ending its target needs, and WriteObjectFile
// stores a text handed to it by replacing or appending. IsOutputPathAllowed is a separate check on
// the name, which WriteObjectFile does not call itself, so a caller has to ask first. The
// functions share no state; text goes in and out by value or reference, and write failures are
// reported through errno.
void ReplaceEvery(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool In(int value, std::initializer_list<int> set)
{
    for (int item : set)
        if (item == value)
            return true;
    return false;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The length test comes first because the subtraction would wrap around for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string TrimRight(std::string text, const char* what)
{
    const size_t last = text.find_last_not_of(what);
    // A text made up of trimmed characters alone has no last position and is emptied; "ab\n\n" has
    // its last at 1 and is cut from 2.
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

// write may accept fewer bytes than offered, so the loop continues from what is done. An
// interrupted call is repeated, while a return of 0 counts as failure so that the loop cannot
// spin. An empty text succeeds without a call.
bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// The comments of a text that holds nothing else (blanks and statement ends aside); false when
// it holds a statement. "/*!" comments are statements to MySQL.
bool OnlyComments(const std::string& text, std::string& comments)
{
    comments.clear();
    size_t at = 0;
    while (at < text.size())
    {
        // A slash that does not open a comment is passed over like a semicolon, since a lone "/"
        // can end a statement.
        const char c = text[at];
        if (std::isspace(static_cast<unsigned char>(c)) || c == ';' ||
            (c == '/' && text.compare(at, 2, "/*") != 0))
            ++at;
        else if (text.compare(at, 2, "--") == 0)
        {
            // The last line may lack a line break; the comment then runs to the end of the text
            // and still gets its own "\n".
            const size_t end = text.find('\n', at);
            comments += text.substr(at, end == std::string::npos ? std::string::npos : end - at) + "\n";
            at = end == std::string::npos ? text.size() : end + 1;
        }
        else if (text.compare(at, 2, "/*") == 0 && text.compare(at, 3, "/*!") != 0 &&
                 text.compare(at, 4, "/*M!") != 0)
        {
            const size_t end = text.find("*/", at + 2);
            if (end == std::string::npos)
                return false;
            comments += text.substr(at, end + 2 - at) + "\n";
            at = end + 2;
        }
        else
            return false;
    }
    // A blank text is no comment either, so an empty body goes on to the ordinary endings.
    return !comments.empty();
}

} // namespace

std::string KindDefinitionName(int kind)
{
    const std::string name = MVDBIdentifierTypeToString(kind);
    std::string out;
    for (size_t i = 0; i < name.size(); ++i)
    {
        // The ctype functions are undefined for negative values, which a plain char may hold.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (i > 0 && std::isupper(c))
            out += ' ';
        out += static_cast<char>(std::tolower(c));
    }
    if (!out.empty())
        out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

// The tests within each kind run from special to general and the first match wins, so their order
// matters: dd, the plain delimiter, is what remains for targets without a rule. mysqlDelimiter is
// set to true here but never to false, so the caller must initialize it.
std::string TerminateBody(int kind, std::string body, const TerminatorRun& run, bool& mysqlDelimiter)
{
    const int t = run.targetId;
    const int s = run.sourceId;
    const std::string& d = run.delimiter;
    // The cast turns the default of -1 into a very large number, so an unknown version counts as 5
    // or later.
    const bool mysql5 = t == 4 && static_cast<unsigned>(run.targetMajorVersion) >= 5;
    const bool semicolon = d == ";";
    // The lambdas hold body by reference and read it when called, so a body trimmed further down
    // is the one they finish.
    const auto f1 = [&]() { return body + "\n/\n\n"; };
    const auto f2 = [&]() { return body + "\n#\n\n"; };
    const auto f3 = [&]() { return body + "\nGO\n\n"; };
    // A routine body contains semicolons, at which the MySQL client would cut it; the delimiter is
    // "//" for its length and is then set back.
    const auto f4 = [&]() { return "DELIMITER //\n" + body + "//\n\nDELIMITER ;\n"; };
    const auto f5 = [&]() { return body + "\n\n"; };
    const auto dd = [&]() { return body + d + "\n\n"; };
    // A MySQL client sends what is left of a statement of comments as an empty query, which fails.
    std::string comments;
    if (t == 4 && kind != 0 && kind != 1 && OnlyComments(body, comments))
        return comments + "\n";
    switch (kind)
    {
    case 0:
        return f5();
    case 2:
        if (In(t, {1, 7, 13, 9, 32, 8, 10, 30}))
            return f5();
        if (s == 6 || s == 27)
        {
            // Texts from these sources may bring their own semicolon: "SELECT 1;\n" is trimmed to
            // "SELECT 1;" and gets blank lines instead of a second delimiter.
            body = TrimRight(body, " \t\r\n\v\f");
            if (EndsWith(body, ";"))
                return f5();
        }
        return body + "\n" + d + "\n\n";
    case 3:
        if (mysql5 &&
            (body.find(" PROCEDURE ") != std::string::npos || body.find(" FUNCTION ") != std::string::npos))
        {
            // No DELIMITER line is added here; the flag tells the caller that the text ends in
            // "//".
            mysqlDelimiter = true;
            return body + "//\n\n";
        }
        return In(t, {1, 13, 4, 35, 10}) ? f5() : dd();
    case 4:
        return In(t, {1, 4, 35, 10}) ? f5() : dd();
    case 5:
        return In(t, {1, 13, 10, 30}) ? f5() : dd();
    case 6:
        if (t == 1)
        {
            if (s == 2)
            {
                body = TrimRight(body, "\r\n");
                if (EndsWith(body, "/") && !EndsWith(body, "*/"))
                    return f5();
            }
            return run.withoutDelimiter ? body + "\n\n\n" : f1();
        }
        if (t == 0 && semicolon)
            return f2();
        if (t == 13)
            return f3();
        if (mysql5)
            return f4();
        if (In(t, {43, 79, 80, 42, 81, 71, 6}) || (s == 6 && t == 27) ||
            In(t, {7, 32, 9, 8, 19, 24, 25, 10, 30}))
            return f5();
        return dd();
    case 7:
        if (t == 1)
            return f1();
        if (t == 0 && semicolon)
            return f2();
        if (t == 13)
            return f3();
        if (mysql5)
            return f4();
        if (In(t, {19, 42, 81, 71, 24, 25}) || (s == 6 && t == 27) || In(t, {10, 30}))
            return f5();
        return dd();
    case 8:
        if (t == 0 && semicolon)
            return f2();
        if (In(t, {0, 10, 30, 7, 32, 9, 8}))
            return f5();
        if (t == 1)
            return f1();
        if (t == 13)
            return f3();
        if (mysql5)
            return f4();
        if (s == 6 && t == 27)
            return f5();
        return dd();
    case 9:
    {
        if (t == 1)
            return f1();
        if (t == 13)
            return f3();
        if (mysql5 && semicolon)
            return f4();
        if ((t == 0 || t == 30) && semicolon)
            return f2();
        if (In(t, {19, 42, 81, 71, 24, 25, 10}) || t == 9)
            return f5();
        // Target 30 with ";" has already returned, so this concerns other delimiters. With "go", a
        // body ending in "GO\n" is recognized regardless of case and not ended twice. The trimmed
        // copy serves the comparison; the body itself keeps its blanks.
        const std::string trimmed = TrimRight(body, " \r\n\t");
        if (t == 30 && trimmed.size() >= d.size() &&
            strcasecmp(trimmed.c_str() + trimmed.size() - d.size(), d.c_str()) == 0)
            return f5();
        return dd();
    }
    case 16:
        // A MySQL event's body may be a compound statement.
        return mysql5 ? f4() : dd();
    case 12:
        if (t == 1)
            return f1();
        return In(t, {13, 19, 42, 81, 71, 7, 32, 9, 8, 24, 30, 25}) ? f5() : dd();
    case 1:
        return std::string();
    default:
        return kind >= 17 ? std::string() : dd();
    }
}

std::string BuildObjectHeader(const ObjectHeader& header)
{
    // A closer means block comments, and the names are made fit for that form; without one they
    // stand in a line comment.
    const bool block = !header.closer.empty();
    std::string text = header.opener + " " + header.definition + " definition script " +
                       CommentSafeText(header.fullName, block) + " for " +
                       CommentSafeText(header.targetName, block) + header.closer + "\n";
    if (header.versionLines)
    {
        text += header.opener + " File generated by " + header.version + header.closer + "\n";
        std::string stamp = header.timestamp;
        // A line break left in the stamp would push the closer onto the next line or end a line
        // comment too early.
        ReplaceEvery(stamp, "\n", "");
        text += header.opener + " Timestamp: " + stamp + header.closer + "\n";
    }
    return text + header.commands;
}

bool WriteObjectFile(const std::string& path, const std::string& text, bool append)
{
    if (append)
    {
        // O_NOFOLLOW makes the open fail if the last path component is a symbolic link. The mode
        // applies when the file is created; an existing file keeps its own.
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0)
            return false;
        const bool wrote = WriteAll(fd, text);
        // close can overwrite errno, so the reason for the failed write is kept and put back.
        const int saved = errno;
        const bool closed = ::close(fd) == 0;
        if (!wrote)
            errno = saved;
        return wrote && closed;
    }
    // The temporary file lies in the target's folder because rename works only within one file
    // system. mkostemp replaces the six X in place, so the string then holds the real name.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        return false;
    // mkostemp creates the file readable by its owner alone, so the mode is widened before the
    // rename makes it visible under its final name.
    bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, text);
    int saved = errno;
    // The descriptor is closed in either case, but an earlier error keeps its errno. The rename
    // waits for a good close, since a write error may not show until then.
    if (::close(fd) != 0 && ok)
    {
        ok = false;
        saved = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ok = false;
        saved = errno;
    }
    if (!ok)
    {
        ::unlink(temporary.c_str());
        errno = saved;
    }
    return ok;
}

bool IsOutputPathAllowed(const std::string& folder, const std::string& name)
{
    // The 1 stands for the slash between folder and name: a folder of 10 characters allows a name
    // of 1012, and 1013 is refused.
    if (name.empty() || name[0] == '/' || folder.size() + 1 + name.size() > 1023)
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        // Whole components are compared, with both slash and backslash as separators: "a/../b" and
        // "..\\x" are refused, while "a..b" passes.
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}
