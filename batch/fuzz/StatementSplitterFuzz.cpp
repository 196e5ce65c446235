// libFuzzer harness of the statement splitter. The first byte picks the dialect, the second the
// delimiter, the rest is the script. The pieces must follow one another and rejoin to the script
// byte for byte, and each cut must be the delimiter (a word delimiter with the blanks after it).
#include <stdint.h>
#include <stdlib.h>
#include <strings.h>

#include <string>

#include "StatementSplitter.h"

namespace
{

const char* const kDelimiters[] = {";", "GO", "#", "$", "//", "$$", "", "go", "--", "'"};

void Check(bool condition)
{
    if (!condition)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const SqlDialect dialect = static_cast<SqlDialect>(data[0] % 3);
    const std::string delimiter = kDelimiters[data[1] % (sizeof kDelimiters / sizeof kDelimiters[0])];
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const bool word = !delimiter.empty() && (delimiter[0] == 'G' || delimiter[0] == 'g');

    CStatementSplitter splitter(text.data(), text.size(), delimiter, dialect);
    SqlStatementPiece piece;
    std::string rejoined;
    size_t expectedBegin = 0;
    while (splitter.Next(&piece))
    {
        Check(piece.begin == expectedBegin);
        Check(piece.begin <= piece.statement && piece.statement <= piece.end && piece.end <= piece.next);
        Check(piece.next > piece.begin && piece.next <= text.size());
        if (piece.next > piece.end)
        {
            Check(!delimiter.empty() && piece.next - piece.end >= delimiter.size());
            Check(strncasecmp(text.data() + piece.end, delimiter.data(), delimiter.size()) == 0);
            if (!word)
                Check(piece.next - piece.end == delimiter.size());
            for (size_t i = piece.end + delimiter.size(); i < piece.next; ++i)
                Check(IsSqlBlank(text[i]) && text[i] != '\n');
        }
        else
            Check(piece.next == text.size());
        rejoined.append(text, piece.begin, piece.next - piece.begin);
        expectedBegin = piece.next;
    }
    Check(rejoined == text);
    return 0;
}
