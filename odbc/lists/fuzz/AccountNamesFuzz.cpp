// libFuzzer harness of the account statements over role lists as the catalogs give them. The
// first byte picks the server, the role flags and whether the list is also read as limits, the rest
// is the list. The items must rejoin to
// the list without its separating commas, and each statement must hold one GRANT per item; the
// list as a name gives a statement that creates the account only when missing.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "AccountStatements.h"

namespace
{

void Check(bool condition)
{
    if (!condition)
        abort();
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string list(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto items = SplitQuotedNames(list);
    size_t length = 0;
    for (const std::string& item : items)
    {
        Check(!item.empty());
        length += item.size();
    }
    Check(length <= list.size());
    const std::string name = "u";
    // The list read as account limits: only known names and numbers pass.
    bool dropped = false;
    const std::string clause = MariaDbLimitClause(list, &dropped);
    Check(clause.find_first_of("'`\";\n") == std::string::npos);
    const std::string limits = (data[0] & 8) != 0 ? list : std::string();
    const std::string text = (data[0] & 1) != 0 ? MariaDbAccountStatement(name, "h", (data[0] & 2) != 0,
                                                                          (data[0] & 4) != 0, limits, list)
                                                : PostgresAccountStatement(name, "LOGIN", list);
    Check(Count(text, "\nGRANT ") + (text.compare(0, 6, "GRANT ") == 0 ? 1 : 0) >= items.size());
    // Whatever the name, the statement the reader writes is made conditional; other texts scan
    // without harm.
    const std::string pg =
        CreatedWhenMissing(PostgresAccountStatement(list, "NOLOGIN", ""), AccountTarget::Postgres);
    Check(pg.compare(0, 6, "DO $mv") == 0);
    const bool role = (data[0] & 2) != 0;
    const std::string my =
        CreatedWhenMissing(MariaDbAccountStatement(list, "h", role, false, "", ""), AccountTarget::MariaDb);
    Check(my.compare(0, 26, role ? "CREATE ROLE IF NOT EXISTS " : "CREATE USER IF NOT EXISTS ") == 0 ||
          (role && my.compare(0, 21, "SELECT 'Migrava: role") == 0));
    CreatedWhenMissing(list, (data[0] & 16) != 0 ? AccountTarget::MariaDb : AccountTarget::Postgres);
    return 0;
}
