#include "AccountStatements.h"

#include <algorithm>

namespace
{
const char kPasswordNote[] = "/* Migrava: not converted (password): the password is not read; set it "
                             "on the target */\n";

std::string Delimited(const std::string& text, char quote)
{
    std::string result(1, quote);
    for (const char c : text)
    {
        result += c;
        if (c == quote || (quote == '\'' && c == '\\'))
            result += c == '\\' ? '\\' : quote;
    }
    return result + quote;
}

std::string PostgresIdentifier(const std::string& name)
{
    return Delimited(name, '"');
}

// Strips a trailing " WORD" outside the quoted name; true when it was there.
bool TakeFlag(std::string& item, const std::string& word)
{
    const std::string tail = " " + word;
    if (item.size() <= tail.size() || item.compare(item.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    item.erase(item.size() - tail.size());
    return true;
}

bool IsNumber(const std::string& text)
{
    size_t digits = 0, dots = 0;
    for (const char c : text)
    {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && dots == 0 && digits > 0)
            ++dots;
        else
            return false;
    }
    return digits > 0 && text.back() != '.';
}

// The GRANT of each role the account has, then the role it starts with.
std::string Memberships(const std::string& memberOf, const std::string& grantee, bool withDefault)
{
    std::string text, defaultRole;
    for (const std::string& item : SplitQuotedNames(memberOf))
    {
        const RoleMembership m = ParseRoleMembership(item);
        text += "GRANT " + m.role + " TO " + grantee + (m.admin ? " WITH ADMIN OPTION" : "") + ";\n";
        if (m.isDefault && withDefault)
            defaultRole = m.role;
    }
    if (!defaultRole.empty())
        text += "SET DEFAULT ROLE " + defaultRole + " FOR " + grantee + ";\n";
    return text;
}
} // namespace

RoleMembership ParseRoleMembership(const std::string& item)
{
    RoleMembership m;
    m.role = item;
    m.isDefault = TakeFlag(m.role, "DEFAULT");
    m.admin = TakeFlag(m.role, "ADMIN");
    return m;
}

std::string MariaDbLimitClause(const std::string& limits, bool* dropped)
{
    static const char* const kNames[] = {"MAX_QUERIES_PER_HOUR", "MAX_UPDATES_PER_HOUR",
                                         "MAX_CONNECTIONS_PER_HOUR", "MAX_USER_CONNECTIONS",
                                         "MAX_STATEMENT_TIME"};
    std::string clause, name, word;
    bool bad = false;
    size_t from = 0;
    while (from < limits.size())
    {
        const size_t end = std::min(limits.find(' ', from), limits.size());
        word = limits.substr(from, end - from);
        from = end + 1;
        if (word.empty())
            continue;
        if (name.empty())
        {
            bool known = false;
            for (const char* candidate : kNames)
                known = known || word == candidate;
            if (known)
                name = word;
            else
                bad = true;
        }
        else
        {
            if (IsNumber(word))
                clause += (clause.empty() ? "" : " ") + name + " " + word;
            else
                bad = true;
            name.clear();
        }
    }
    if (dropped != nullptr)
        *dropped = bad || !name.empty();
    return clause;
}

std::vector<std::string> SplitQuotedNames(const std::string& list)
{
    std::vector<std::string> items;
    std::string item;
    char quote = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const char c = list[i];
        if (quote != 0)
        {
            item += c;
            if (c == quote)
            {
                if (i + 1 < list.size() && list[i + 1] == quote)
                    item += list[++i];
                else
                    quote = 0;
            }
        }
        else if (c == ',')
        {
            if (!item.empty())
                items.push_back(item);
            item.clear();
        }
        else
        {
            if (c == '"' || c == '`')
                quote = c;
            item += c;
        }
    }
    if (!item.empty())
        items.push_back(item);
    return items;
}

std::string PostgresAccountStatement(const std::string& name, const std::string& attributes,
                                     const std::string& memberOf)
{
    const std::string role = PostgresIdentifier(name);
    const bool login = (" " + attributes + " ").find(" LOGIN ") != std::string::npos;
    std::string text = login ? kPasswordNote : "";
    text += "CREATE ROLE " + role + (attributes.empty() ? "" : " WITH " + attributes) + ";\n";
    return text + Memberships(memberOf, role, false);
}

std::string MariaDbAccountStatement(const std::string& user, const std::string& host, bool role,
                                    bool hasPassword, const std::string& limits, const std::string& memberOf)
{
    const std::string account =
        role ? Delimited(user, '`') : Delimited(user, '\'') + "@" + Delimited(host, '\'');
    std::string text = hasPassword && !role ? kPasswordNote : "";
    bool dropped = false;
    const std::string clause = role ? std::string() : MariaDbLimitClause(limits, &dropped);
    if (dropped)
        text += "/* Migrava: not converted (account limits): a limit the reader does not know */\n";
    text += (role ? "CREATE ROLE " : "CREATE USER ") + account + (clause.empty() ? "" : " WITH " + clause) +
            ";\n";
    return text + Memberships(memberOf, account, !role);
}

std::string CutMembershipNote()
{
    return "/* Migrava: not converted (role memberships): the list is longer than the reader takes */\n";
}
