// The grants on objects: the catalog queries and the reading of their answer.
#include "ObjectGrants.h"

#include <sstream>

#include "MVEUtils.h"

namespace
{

// A routine's owner holds EXECUTE by default and so does PUBLIC: where PUBLIC's was taken away
// the statements revoke it first. A table's owner's own privileges are not granted again.
const char kPostgresGrants[] =
    "SELECT string_agg(encode(convert_to(concat_ws(E'\\t', k, s, n, g), 'UTF8'), 'hex'), ' ' "
    "ORDER BY k, s, n, o, g) AS g FROM ("
    "SELECT 'r' AS k, ns.nspname AS s, c.relname AS n, 1 AS o, format('GRANT %s ON %s %I.%I TO %s%s', "
    "a.privilege_type, CASE WHEN c.relkind = 'S' THEN 'SEQUENCE' ELSE 'TABLE' END, ns.nspname, c.relname, "
    "CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(a.grantee)) END, "
    "CASE WHEN a.is_grantable THEN ' WITH GRANT OPTION' ELSE '' END) AS g "
    "FROM pg_class c JOIN pg_namespace ns ON ns.oid = c.relnamespace, aclexplode(c.relacl) a "
    "WHERE c.relacl IS NOT NULL AND a.grantee <> c.relowner AND c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f') "
    "UNION ALL "
    "SELECT 'f', ns.nspname, p.proname, 0, format('REVOKE EXECUTE ON %s %I.%I(%s) FROM PUBLIC', "
    "CASE p.prokind WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END, ns.nspname, p.proname, "
    "pg_get_function_identity_arguments(p.oid)) "
    "FROM pg_proc p JOIN pg_namespace ns ON ns.oid = p.pronamespace "
    "WHERE p.proacl IS NOT NULL AND NOT EXISTS (SELECT 1 FROM aclexplode(p.proacl) x WHERE x.grantee = 0) "
    "UNION ALL "
    "SELECT 'f', ns.nspname, p.proname, 1, format('GRANT %s ON %s %I.%I(%s) TO %s%s', a.privilege_type, "
    "CASE p.prokind WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END, ns.nspname, p.proname, "
    "pg_get_function_identity_arguments(p.oid), "
    "CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(a.grantee)) END, "
    "CASE WHEN a.is_grantable THEN ' WITH GRANT OPTION' ELSE '' END) "
    "FROM pg_proc p JOIN pg_namespace ns ON ns.oid = p.pronamespace, aclexplode(p.proacl) a "
    "WHERE p.proacl IS NOT NULL AND a.grantee <> p.proowner AND a.grantee <> 0) x";

// The grantee as a GRANT names it: a role by its name alone, an account with its host.
std::string MariaDbGrantee(const std::string& t)
{
    // t is the alias of the privilege row. An empty Host alone does not prove a role, so
    // mysql.user is asked for is_role as well. A role is written in backticks, an account as
    // 'user'@'host', with the quote character doubled inside: user o'neil on host % becomes
    // 'o''neil'@'%'.
    return "IF(" + t + ".Host = '' AND EXISTS (SELECT 1 FROM mysql.user u WHERE u.User = " + t +
           ".User AND u.Host = '' AND u.is_role = 'Y'), CONCAT('`', REPLACE(" + t +
           ".User, '`', '``'), '`'), CONCAT('''', REPLACE(" + t + ".User, '''', ''''''), '''@''', REPLACE(" +
           t + ".Host, '''', ''''''), ''''))";
}

// A privilege set without its Grant word.
std::string MariaDbPrivileges(const std::string& set)
{
    // The added commas let Grant match as a whole member wherever it stands in the set:
    // "Select,Grant" becomes ",Select,Grant,", then ",Select,", then "Select". A set holding
    // nothing but Grant ends up empty.
    return "TRIM(BOTH ',' FROM REPLACE(CONCAT(',', " + set + ", ','), ',Grant,', ','))";
}

// One kind's rows: the table or the routine privileges of the database read.
std::string MariaDbGrantRows(const std::string& kind, const std::string& table, const std::string& name,
                             const std::string& set, const std::string& on)
{
    // The set "Select,Insert,Grant" gives "GRANT SELECT, INSERT ON ... WITH GRANT OPTION"; Grant
    // is cut from the list because it is expressed by that clause. The final condition drops rows
    // with no other privilege, which would give a GRANT without a list. on is an SQL expression,
    // not plain text, so the caller passes "''" for nothing. The object name carries no database,
    // so the statement applies to the current one.
    return "SELECT '" + kind + "' AS k, x.Db AS s, x." + name + " AS n, CONCAT('GRANT ', UPPER(REPLACE(" +
           MariaDbPrivileges("x." + set) + ", ',', ', ')), ' ON ', " + on + ", '`', REPLACE(x." + name +
           ", '`', '``'), '` TO ', " + MariaDbGrantee("x") + ", IF(FIND_IN_SET('Grant', x." + set +
           ") > 0, ' WITH GRANT OPTION', '')) AS g FROM mysql." + table + " x WHERE x.Db = DATABASE() AND " +
           MariaDbPrivileges("x." + set) + " <> ''";
}

} // namespace

std::string ObjectGrantsQuery(int sourceId)
{
    // Its column o sorts the REVOKE from PUBLIC (0) ahead of the grants (1) on routines of the
    // same name.
    if (sourceId == 7)
        return kPostgresGrants;
    // Hexadecimal keeps blanks and tabs inside names and statements apart from the blank between
    // rows. Both kinds of row must yield the same columns k, s, n and g for the UNION.
    if (sourceId == 4)
        return "SELECT GROUP_CONCAT(HEX(CONCAT_WS('\\t', k, s, n, g)) ORDER BY k, s, n, g SEPARATOR ' ') "
               "AS g FROM (" +
               MariaDbGrantRows("r", "tables_priv", "Table_name", "Table_priv", "''") + " UNION ALL " +
               MariaDbGrantRows("f", "procs_priv", "Routine_name", "Proc_priv",
                                "CONCAT(x.Routine_type, ' ')") +
               ") r";
    return std::string();
}

std::vector<ObjectGrant> ParseObjectGrants(const std::string& hexRows)
{
    std::vector<ObjectGrant> grants;
    std::istringstream rows(hexRows);
    std::string hex;
    while (rows >> hex)
    {
        std::string text;
        // Two digits make one byte, so a row of odd length is rejected before any decoding.
        bool valid = hex.size() % 2 == 0;
        for (size_t i = 0; valid && i < hex.size(); i += 2)
        {
            const int high = HexDigitValue(hex[i]);
            const int low = HexDigitValue(hex[i + 1]);
            // A bad digit ends the loop. The byte still appended for that pair is never used, as
            // the row is skipped below.
            valid = high >= 0 && low >= 0;
            text += static_cast<char>(high * 16 + low);
        }
        std::vector<std::string> fields;
        size_t start = 0;
        // At most three tabs split the row; start is then just behind the third, and the rest is
        // the statement, which may hold tabs itself. "r", "shop", "orders" and "GRANT SELECT ..."
        // come out of one such row.
        for (size_t tab = text.find('\t'); valid && fields.size() < 3 && tab != std::string::npos;
             tab = text.find('\t', start))
        {
            fields.push_back(text.substr(start, tab - start));
            start = tab + 1;
        }
        // A row that fails is skipped by itself, and reading goes on with the next. The kind must
        // be exactly one letter, because only its first character is stored.
        if (!valid || fields.size() != 3 || fields[0].size() != 1 ||
            (fields[0][0] != 'r' && fields[0][0] != 'f'))
            continue;
        const std::string statement = text.substr(start);
        // A quoted name may contain a line break, which would spread the statement over several
        // lines; such a grant is left out, as is an empty statement.
        if (statement.empty() || statement.find_first_of("\n\r") != std::string::npos)
            continue;
        grants.push_back({fields[0][0], fields[1], fields[2], statement});
    }
    return grants;
}
