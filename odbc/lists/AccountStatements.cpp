#include "AccountStatements.h"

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
} // namespace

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
    for (const std::string& group : SplitQuotedNames(memberOf))
        text += "GRANT " + group + " TO " + role + ";\n";
    return text;
}

std::string MariaDbAccountStatement(const std::string& user, const std::string& host, bool role,
                                    bool hasPassword, const std::string& memberOf)
{
    const std::string account =
        role ? Delimited(user, '`') : Delimited(user, '\'') + "@" + Delimited(host, '\'');
    std::string text = hasPassword && !role ? kPasswordNote : "";
    text += (role ? "CREATE ROLE " : "CREATE USER ") + account + ";\n";
    for (const std::string& granted : SplitQuotedNames(memberOf))
        text += "GRANT " + granted + " TO " + account + ";\n";
    return text;
}

std::string CutMembershipNote()
{
    return "/* Migrava: not converted (role memberships): the list is longer than the reader takes */\n";
}
