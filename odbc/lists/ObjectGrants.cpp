// The grants on objects: the catalog queries and the reading of their answer.
#include "ObjectGrants.h"

#include <sstream>

#include "AccountStatements.h"
#include "MVEUtils.h"

namespace
{

// PostgreSQL: one grantee as GRANT names it and its grant option.
const char kPgTo[] =
    "CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_get_userbyid(a.grantee)) END, "
    "CASE WHEN a.is_grantable THEN ' WITH GRANT OPTION' ELSE '' END";

// A routine's owner holds EXECUTE by default and so does PUBLIC (a type's: USAGE): where PUBLIC's
// was taken away the statements revoke it first. An owner's own privileges are not granted again.
// A schema's default privileges (those given to the objects a role creates there) come after the
// schema's own.
std::string PostgresGrants(const std::string& kinds)
{
    // An empty list of kinds asks for every kind.
    const auto asked = [&](char kind) { return kinds.empty() || kinds.find(kind) != std::string::npos; };
    // This is two expressions with a comma between them, so each format() that takes it needs two
    // %s in its place: the grantee, then the grant option or an empty text.
    const std::string to = kPgTo;
    // Only procedures get their own word; all other routine kinds, aggregates included, are named
    // FUNCTION.
    const std::string routine = "CASE p.prokind WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END";
    const std::string type = "CASE t.typtype WHEN 'd' THEN 'DOMAIN' ELSE 'TYPE' END";
    // Each field is sent as hexadecimal, so that no name can contain the colon between fields or
    // the blank between rows. The column r is left out because it only serves the sorting.
    std::string hex;
    for (const char* field : {"k", "s", "n", "c", "b", "o", "a"})
        hex += std::string(hex.empty() ? "" : ", ") + "encode(convert_to(" + field + ", 'UTF8'), 'hex')";
    // One branch per kind of row; the first names the columns and is always asked.
    const struct
    {
        // The letter checked against the asked kinds. It equals the k value of the branch's rows,
        // and ParseObjectGrants accepts only letters it knows, so a new kind has to be added there
        // too.
        char kind;
        std::string text;
    } branches[] = {
        {'r',
         "SELECT 'r' AS k, ns.nspname AS s, c.relname AS n, 1 AS r, '' AS c, format('GRANT %s ON %s ', "
         "a.privilege_type, CASE WHEN c.relkind = 'S' THEN 'SEQUENCE' ELSE 'TABLE' END) AS b, "
         "format('%I.%I', ns.nspname, c.relname) AS o, format(' TO %s%s', " +
             to +
             ") AS a "
             "FROM pg_class c JOIN pg_namespace ns ON ns.oid = c.relnamespace, aclexplode(c.relacl) a "
             "WHERE c.relacl IS NOT NULL AND a.grantee <> c.relowner AND c.relkind IN ('r', 'p', 'v', 'm', "
             "'S', 'f') "},
        {'r',
         "SELECT 'r', ns.nspname, c.relname, 2, quote_ident(t.attname), "
         "format('GRANT %s () ON TABLE ', a.privilege_type), "
         "format('%I.%I', ns.nspname, c.relname), format(' TO %s%s', " +
             to +
             ") "
             "FROM pg_attribute t JOIN pg_class c ON c.oid = t.attrelid JOIN pg_namespace ns ON ns.oid = "
             "c.relnamespace, aclexplode(t.attacl) a WHERE t.attacl IS NOT NULL AND t.attnum > 0 AND NOT "
             "t.attisdropped AND a.grantee <> c.relowner AND c.relkind IN ('r', 'p', 'v', 'm', 'f') "},
        {'f', "SELECT 'f', ns.nspname, p.proname, 0, '', format('REVOKE EXECUTE ON %s ', " + routine +
                  "), "
                  "format('%I.%I', ns.nspname, p.proname), format('(%s) FROM PUBLIC', "
                  "pg_get_function_identity_arguments(p.oid)) "
                  "FROM pg_proc p JOIN pg_namespace ns ON ns.oid = p.pronamespace "
                  "WHERE p.proacl IS NOT NULL AND NOT EXISTS (SELECT 1 FROM aclexplode(p.proacl) x WHERE "
                  "x.grantee "
                  "= 0) "},
        {'f', "SELECT 'f', ns.nspname, p.proname, 1, '', format('GRANT %s ON %s ', a.privilege_type, " +
                  routine +
                  "), "
                  "format('%I.%I', ns.nspname, p.proname), format('(%s) TO %s%s', "
                  "pg_get_function_identity_arguments(p.oid), " +
                  to +
                  ") "
                  "FROM pg_proc p JOIN pg_namespace ns ON ns.oid = p.pronamespace, aclexplode(p.proacl) a "
                  "WHERE p.proacl IS NOT NULL AND a.grantee <> p.proowner AND a.grantee <> 0 "},
        {'s',
         "SELECT 's', ns.nspname, '', 1, '', format('GRANT %s ON SCHEMA ', a.privilege_type), "
         "quote_ident(ns.nspname), format(' TO %s%s', " +
             to +
             ") "
             "FROM pg_namespace ns, aclexplode(ns.nspacl) a WHERE ns.nspacl IS NOT NULL AND a.grantee <> "
             "ns.nspowner "},
        {'q',
         "SELECT 'q', tn.nspname, tc.relname, 1, quote_ident(t.attname), format('GRANT %s ON SEQUENCE ', "
         "a.privilege_type), format('%I.%I', tn.nspname, tc.relname), format(' TO %s%s', " +
             to +
             ") "
             "FROM pg_class c JOIN pg_depend d ON d.classid = 'pg_class'::regclass AND d.objid = c.oid AND "
             "d.refclassid = 'pg_class'::regclass AND d.deptype IN ('a', 'i') JOIN pg_class tc ON tc.oid = "
             "d.refobjid JOIN pg_namespace tn ON tn.oid = tc.relnamespace JOIN pg_attribute t ON t.attrelid "
             "= "
             "tc.oid AND t.attnum = d.refobjsubid, aclexplode(c.relacl) a "
             "WHERE c.relkind = 'S' AND c.relacl IS NOT NULL AND a.grantee <> c.relowner "},
        {'t', "SELECT 't', ns.nspname, t.typname, 0, '', format('REVOKE USAGE ON %s ', " + type +
                  "), "
                  "format('%I.%I', ns.nspname, t.typname), ' FROM PUBLIC' "
                  "FROM pg_type t JOIN pg_namespace ns ON ns.oid = t.typnamespace "
                  "WHERE t.typacl IS NOT NULL AND NOT EXISTS (SELECT 1 FROM aclexplode(t.typacl) x WHERE "
                  "x.grantee "
                  "= 0) "},
        {'t', "SELECT 't', ns.nspname, t.typname, 1, '', format('GRANT %s ON %s ', a.privilege_type, " +
                  type +
                  "), "
                  "format('%I.%I', ns.nspname, t.typname), format(' TO %s%s', " +
                  to +
                  ") "
                  "FROM pg_type t JOIN pg_namespace ns ON ns.oid = t.typnamespace, aclexplode(t.typacl) a "
                  "WHERE t.typacl IS NOT NULL AND a.grantee <> t.typowner AND a.grantee <> 0 "},
        {'s',
         "SELECT 's', ns.nspname, '', 2, '', format('ALTER DEFAULT PRIVILEGES FOR ROLE %I IN SCHEMA ', "
         "pg_get_userbyid(d.defaclrole)), quote_ident(ns.nspname), format(' GRANT %s ON %s TO %s%s', "
         "a.privilege_type, CASE d.defaclobjtype WHEN 'r' THEN 'TABLES' WHEN 'S' THEN 'SEQUENCES' WHEN 'f' "
         "THEN 'FUNCTIONS' ELSE 'TYPES' END, " +
             to +
             ") "
             "FROM pg_default_acl d JOIN pg_namespace ns ON ns.oid = d.defaclnamespace, "
             "aclexplode(d.defaclacl) "
             "a WHERE d.defaclobjtype IN ('r', 'S', 'f', 'T')"},
    };
    std::string rows;
    // The first branch goes in while rows is still empty, since a UNION takes its column names
    // from its first SELECT. Asking for "f" therefore yields the table grants too, followed by
    // both routine branches. Identity sequences (q) come along whenever r is asked.
    for (const auto& branch : branches)
        if (rows.empty() || asked(branch.kind == 'q' ? 'r' : branch.kind))
            rows += (rows.empty() ? "" : "UNION ALL ") + branch.text;
    // Sorting by r within one object puts its REVOKE (0) before its GRANTs (1) and column grants
    // (2) after table grants. Without matching rows string_agg gives NULL, not an empty text.
    return "SELECT string_agg(concat_ws(':', " + hex + "), ' ' ORDER BY k, s, n, r, c, b, a) AS g FROM (" +
           rows + ") x WHERE s NOT IN ('pg_catalog', 'information_schema')";
}

// Whether a row's User and Host name a role.
std::string MariaDbIsRole(const std::string& t)
{
    // An empty host alone does not settle it; mysql.user must also hold that name with is_role set
    // to Y. The argument t is the alias of the row tested in the surrounding query.
    return t + ".Host = '' AND EXISTS (SELECT 1 FROM mysql.user u WHERE u.User = " + t +
           ".User AND u.Host = '' AND u.is_role = 'Y')";
}

// The grantee as a GRANT names it: a role by its name alone, an account with its host.
std::string MariaDbGrantee(const std::string& t)
{
    // Role dev becomes `dev`, and account app on any host becomes 'app'@'%'. Delimiters inside a
    // name are doubled, so the name cannot end its own quoting.
    return "IF(" + MariaDbIsRole(t) + ", CONCAT('`', REPLACE(" + t +
           ".User, '`', '``'), '`'), CONCAT('''', REPLACE(" + t + ".User, '''', ''''''), '''@''', REPLACE(" +
           t + ".Host, '''', ''''''), ''''))";
}

std::string Quoted(const std::string& column)
{
    // Takes an SQL expression, not a name: the server does the quoting when the query runs, and
    // turns a`b into `a``b`.
    return "CONCAT('`', REPLACE(" + column + ", '`', '``'), '`')";
}

// A privilege set without its Grant word.
std::string MariaDbPrivileges(const std::string& set)
{
    // The commas added at both ends let Grant match as a whole item wherever it stands.
    // "Select,Grant" becomes ",Select,Grant,", then ",Select," and at last "Select"; a set of only
    // Grant ends up empty.
    return "TRIM(BOTH ',' FROM REPLACE(CONCAT(',', " + set + ", ','), ',Grant,', ','))";
}

// One kind's rows: the table or the routine privileges of the database read.
std::string MariaDbGrantRows(const std::string& kind, const std::string& table, const std::string& name,
                             const std::string& set, const std::string& on)
{
    // The argument on is an SQL expression put between ON and the name: an empty literal for
    // tables, the routine type and a blank for routines. The set "Select,Insert" gives "GRANT
    // SELECT, INSERT ON ". A row whose set holds nothing but Grant is dropped by the last
    // condition.
    return "SELECT '" + kind + "' AS k, x.Db AS s, x." + name +
           " AS n, 1 AS r, '' AS c, CONCAT('GRANT ', UPPER(REPLACE(" + MariaDbPrivileges("x." + set) +
           ", ',', ', ')), ' ON ', " + on + ") AS b, " + Quoted("x." + name) + " AS o, CONCAT(' TO ', " +
           MariaDbGrantee("x") + ", IF(FIND_IN_SET('Grant', x." + set +
           ") > 0, ' WITH GRANT OPTION', '')) AS a FROM mysql." + table + " x WHERE x.Db = DATABASE() AND " +
           MariaDbPrivileges("x." + set) + " <> ''";
}

// Column privileges; their grant option is the table's.
std::string MariaDbColumnRows()
{
    // Each privilege gets its own empty pair of parentheses, which ObjectGrant::Statement fills
    // with the column: "Select,Insert" becomes "GRANT SELECT (), INSERT () ON ". The columns have
    // no aliases here, so this SELECT must follow one that names them.
    return "SELECT 'r', x.Db, x.Table_name, 2, " + Quoted("x.Column_name") +
           ", CONCAT('GRANT ', REPLACE(UPPER(x.Column_priv), ',', ' (), '), ' () ON '), " +
           Quoted("x.Table_name") + ", CONCAT(' TO ', " + MariaDbGrantee("x") +
           ", IF(EXISTS (SELECT 1 FROM mysql.tables_priv t WHERE t.Host = x.Host AND t.Db = x.Db AND t.User "
           "= "
           "x.User AND t.Table_name = x.Table_name AND FIND_IN_SET('Grant', t.Table_priv) > 0), "
           "' WITH GRANT OPTION', '')) FROM mysql.columns_priv x WHERE x.Db = DATABASE() AND x.Column_priv "
           "<> ''";
}

// The privileges on the database read, granted on the target's ("ON *": the current one). A grant
// names the database or a pattern of names ("%", "_", a backslash escaping the next character);
// of the rows of one grantee that match, the server uses only the one it ranks first: a name
// without wildcards, then the latest last wildcard. The others are left, so that nobody gains
// what the source did not give.
std::string MariaDbDatabaseRows()
{
    // Each pair holds the start of a column name in mysql.db, to which _priv is added, and the
    // words GRANT uses. The two can differ: Create_tmp_table stands for CREATE TEMPORARY TABLES.
    static const char* const kPrivileges[][2] = {{"Select", "SELECT"},
                                                 {"Insert", "INSERT"},
                                                 {"Update", "UPDATE"},
                                                 {"Delete", "DELETE"},
                                                 {"Create", "CREATE"},
                                                 {"Drop", "DROP"},
                                                 {"References", "REFERENCES"},
                                                 {"Index", "INDEX"},
                                                 {"Alter", "ALTER"},
                                                 {"Create_tmp_table", "CREATE TEMPORARY TABLES"},
                                                 {"Lock_tables", "LOCK TABLES"},
                                                 {"Create_view", "CREATE VIEW"},
                                                 {"Show_view", "SHOW VIEW"},
                                                 {"Create_routine", "CREATE ROUTINE"},
                                                 {"Alter_routine", "ALTER ROUTINE"},
                                                 {"Execute", "EXECUTE"},
                                                 {"Event", "EVENT"},
                                                 {"Trigger", "TRIGGER"},
                                                 {"Delete_history", "DELETE HISTORY"}};
    // CONCAT_WS skips NULL arguments, so privileges not held leave no stray comma, and a row
    // without any gives an empty text.
    std::string set = "CONCAT_WS(', '";
    for (const auto& privilege : kPrivileges)
        set += std::string(", IF(x.") + privilege[0] + "_priv = 'Y', '" + privilege[1] + "', NULL)";
    set += ")";
    // The pattern with each escaped character masked, and the place of its last wildcard.
    const std::string masked = "REPLACE(REPLACE(REPLACE(d.Db, CONCAT(CHAR(92), CHAR(92)), '..'), "
                               "CONCAT(CHAR(92), '%'), '..'), CONCAT(CHAR(92), '_'), '..')";
    // Gives the position, counted from 1, of the last such wildcard, or 0 without one. For ab%c
    // the reversed text has it at 2, so 4 - 2 + 1 = 3. Masking swaps two characters for two dots,
    // which keeps the positions right; escaped backslashes go first, so that a wildcard behind
    // such a pair still counts.
    const auto last = [&](const char* wildcard)
    {
        return std::string("IF(LOCATE('") + wildcard + "', " + masked + ") = 0, 0, CHAR_LENGTH(" + masked +
               ") - LOCATE('" + wildcard + "', REVERSE(" + masked + ")) + 1)";
    };
    // A plain name ranks 128 and a pattern at most 127, so the plain name wins however long the
    // pattern is. "sales" gets 128, "sa%" gets 3 and "%" gets 1.
    const std::string rank = "IF(GREATEST(" + last("%") + ", " + last("_") + ") = 0, 128, LEAST(GREATEST(" +
                             last("%") + ", " + last("_") + "), 127))";
    // Empty rows are filtered out only after the ranking: a first-ranked row without privileges
    // must still hide the lower ones. A row with nothing but the grant option is kept and written
    // as GRANT USAGE with that option. Equal ranks are settled by the pattern's text.
    return "SELECT 's', x.Db, '', 1, '', CONCAT('GRANT ', IF(" + set + " = '', 'USAGE', " + set +
           "), ' ON '), '*', CONCAT(' TO ', " + MariaDbGrantee("x") +
           ", IF(x.Grant_priv = 'Y', ' WITH GRANT OPTION', '')) FROM (SELECT d.*, ROW_NUMBER() OVER "
           "(PARTITION BY d.User, d.Host ORDER BY " +
           rank +
           " DESC, d.Db) AS w FROM mysql.db d WHERE DATABASE() LIKE d.Db ESCAPE CHAR(92)) x WHERE x.w = 1 "
           "AND (" +
           set + " <> '' OR x.Grant_priv = 'Y')";
}

// The privileges of the accounts and roles on every database ("ON *.*"), from the bits the server
// stores them as (each privilege keeps its bit from one server version to the next).
std::string MariaDbGlobalRows()
{
    static const struct
    {
        // Bit 10 is not in the table because it is the grant option, which the query tests apart
        // as 1024 and writes at the end of the statement.
        int bit;
        const char* name;
    } kPrivileges[] = {
        {0, "SELECT"},
        {1, "INSERT"},
        {2, "UPDATE"},
        {3, "DELETE"},
        {4, "CREATE"},
        {5, "DROP"},
        {6, "RELOAD"},
        {7, "SHUTDOWN"},
        {8, "PROCESS"},
        {9, "FILE"},
        {11, "REFERENCES"},
        {12, "INDEX"},
        {13, "ALTER"},
        {14, "SHOW DATABASES"},
        {15, "SUPER"},
        {16, "CREATE TEMPORARY TABLES"},
        {17, "LOCK TABLES"},
        {18, "EXECUTE"},
        {19, "REPLICATION SLAVE"},
        {20, "BINLOG MONITOR"},
        {21, "CREATE VIEW"},
        {22, "SHOW VIEW"},
        {23, "CREATE ROUTINE"},
        {24, "ALTER ROUTINE"},
        {25, "CREATE USER"},
        {26, "EVENT"},
        {27, "TRIGGER"},
        {28, "CREATE TABLESPACE"},
        {29, "DELETE HISTORY"},
        {30, "SET USER"},
        {31, "FEDERATED ADMIN"},
        {32, "CONNECTION ADMIN"},
        {33, "READ_ONLY ADMIN"},
        {34, "REPLICATION SLAVE ADMIN"},
        {35, "REPLICATION MASTER ADMIN"},
        {36, "BINLOG ADMIN"},
        {37, "BINLOG REPLAY"},
        {38, "SLAVE MONITOR"},
    };
    std::string set = "CONCAT_WS(', '";
    // Collects the bits of the whole table. ALL PRIVILEGES is written only for an account that has
    // every one of them, so a new entry in the table also raises that condition.
    unsigned long long all = 0;
    for (const auto& privilege : kPrivileges)
    {
        // The constant has to be 64 bits wide, as the bits go up to 38.
        const unsigned long long value = 1ULL << privilege.bit;
        all |= value;
        // The server binds & tighter than <> and =, so the test needs no parentheses.
        set += ", IF(x.access & " + std::to_string(value) + " <> 0, '" + privilege.name + "', NULL)";
    }
    set += ")";
    // These rows have no schema, and their name is the role or user@host. An access value of 3
    // gives "GRANT SELECT, INSERT ON *.*", and 1024 alone gives USAGE with the grant option.
    // Accounts with an empty name or without any bit are left out.
    return "SELECT 'u', '', IF(" + MariaDbIsRole("x") +
           ", x.User, CONCAT(x.User, '@', x.Host)), 1, '', CONCAT('GRANT ', IF(x.access & " +
           std::to_string(all) + " = " + std::to_string(all) + ", 'ALL PRIVILEGES', IF(" + set +
           " = '', 'USAGE', " + set + ")), ' ON '), '*.*', CONCAT(' TO ', " + MariaDbGrantee("x") +
           ", IF(x.access & 1024 <> 0, ' WITH GRANT OPTION', '')) FROM (SELECT g.User, g.Host, "
           "CAST(JSON_VALUE(g.Priv, '$.access') AS UNSIGNED) AS access FROM mysql.global_priv g) x WHERE "
           "x.User <> '' AND x.access <> 0";
}

// One field of a row, read back from its hexadecimal; false for a field that is not.
bool Unhex(const std::string& hex, std::string& text)
{
    // Two digits make one byte, so an odd count cannot be a whole field. An empty field is valid
    // and gives an empty text.
    if (hex.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < hex.size(); i += 2)
    {
        const int high = HexDigitValue(hex[i]);
        const int low = HexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // The bytes are appended, so the caller must pass an empty text; "2e" adds 2 * 16 + 14 =
        // 46, a dot. After a failure the text may hold the part read so far.
        text += static_cast<char>(high * 16 + low);
    }
    return true;
}

// A name without the delimiters around it: "x" (PostgreSQL, where it must) or `x` (MariaDB).
std::string Undelimited(const std::string& text)
{
    const size_t n = text.size();
    // The same delimiter must stand at both ends of at least two characters; anything else is
    // returned as it is.
    if (n < 2 || (text[0] != '"' && text[0] != '`') || text[n - 1] != text[0])
        return text;
    std::string name;
    for (size_t i = 1; i + 1 < n; ++i)
    {
        name += text[i];
        // A doubled delimiter inside the name stands for one, so the second is skipped: `a``b`
        // gives a`b.
        if (text[i] == text[0] && text[i + 1] == text[0])
            ++i;
    }
    return name;
}

} // namespace

std::string ObjectGrant::Statement(const std::string& on, const std::string& columnOn) const
{
    // An empty argument keeps the source's own name; a given one goes into the statement
    // unchanged, so it must already be quoted as the target needs it.
    const std::string table = on.empty() ? object : on;
    // pg_get_serial_sequence parses its first argument as an identifier but takes the second
    // literally. That is why the table keeps its quotes while the column is passed without them.
    if (kind == 'q')
    {
        // The target names the sequence of an identity column itself: the statement asks it.
        const std::string body =
            "BEGIN EXECUTE " + PostgresDollarQuoted(before, "g") + " || pg_get_serial_sequence(" +
            PostgresDollarQuoted(table, "g") + ", " +
            PostgresDollarQuoted(Undelimited(columnOn.empty() ? column : columnOn), "g") + ") || " +
            PostgresDollarQuoted(after, "g") + "; END";
        // The inner texts use the tag g and the body mv, because a dollar-quoted text ends at the
        // next occurrence of its own tag.
        return "DO " + PostgresDollarQuoted(body, "mv");
    }
    // Before a column holds keywords only, so each "()" is a place for the column.
    std::string text = before;
    const std::string named = "(" + (columnOn.empty() ? column : columnOn) + ")";
    // The source's column decides whether anything is filled in; columnOn only changes the name.
    // With column id, "GRANT SELECT () ON TABLE " becomes "GRANT SELECT (id) ON TABLE ". Each
    // search starts behind the inserted name, so parentheses within a column's name are not filled
    // again.
    if (!column.empty())
        for (size_t at = text.find("()"); at != std::string::npos; at = text.find("()", at + named.size()))
            text.replace(at, 2, named);
    // Nothing is put between the three parts: before has to end with its blank, and after has to
    // bring its own or start with a routine's argument list.
    return text + table + after;
}

std::string ObjectGrant::ColumnName() const
{
    // A grant without a column gives an empty name.
    return Undelimited(column);
}

std::string ObjectGrantsQuery(int sourceId, bool globalPrivileges, const std::string& kinds)
{
    // This source heeds only kinds and the next one only globalPrivileges. Any other source gets
    // an empty query, which the caller must check for before running it.
    if (sourceId == 7)
        return PostgresGrants(kinds);
    if (sourceId == 4)
    {
        // The same seven fields in the same order as for PostgreSQL, so that ParseObjectGrants can
        // read both answers.
        std::string hex;
        for (const char* field : {"k", "s", "n", "c", "b", "o", "a"})
            hex += std::string(hex.empty() ? "" : ", ") + "HEX(" + field + ")";
        // The table grants must stay the first SELECT of the union, because they give the columns
        // the names that the hexadecimal fields and the sorting use.
        return "SELECT GROUP_CONCAT(CONCAT_WS(':', " + hex +
               ") ORDER BY k, s, n, r, c, b, a SEPARATOR ' ') "
               "AS g FROM (" +
               MariaDbGrantRows("r", "tables_priv", "Table_name", "Table_priv", "''") + " UNION ALL " +
               MariaDbColumnRows() + " UNION ALL " +
               MariaDbGrantRows("f", "procs_priv", "Routine_name", "Proc_priv",
                                "CONCAT(x.Routine_type, ' ')") +
               " UNION ALL " + MariaDbDatabaseRows() +
               (globalPrivileges ? " UNION ALL " + MariaDbGlobalRows() : std::string()) + ") r";
    }
    return std::string();
}

std::vector<ObjectGrant> ParseObjectGrants(const std::string& hexRows)
{
    std::vector<ObjectGrant> grants;
    std::istringstream rows(hexRows);
    std::string row;
    // Rows are parted by blanks, so an empty answer runs no turn of the loop and gives an empty
    // list.
    while (rows >> row)
    {
        // Starting with one field and adding one at each colon keeps empty fields in their places,
        // such as the column of a grant on a whole table.
        std::vector<std::string> fields(1);
        for (const char c : row)
            if (c == ':')
                fields.emplace_back();
            else
                fields.back() += c;
        bool valid = fields.size() == 7;
        // Stops at the first field that cannot be decoded; the row is then skipped as a whole and
        // the other rows are still read.
        for (size_t i = 0; valid && i < fields.size(); ++i)
        {
            std::string text;
            valid = Unhex(fields[i], text);
            fields[i] = text;
        }
        if (!valid || fields[0].size() != 1 ||
            std::string("rfstqu").find(fields[0][0]) == std::string::npos || fields[5].empty())
            continue;
        // The fields must stand in the order the queries send them: k, s, n, c, b, o, a. A row is
        // also dropped if its finished statement would hold a line break, so each statement handed
        // out with its source names is a single line.
        ObjectGrant grant{fields[0][0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
        // A column grant without a place for its column would grant on the whole table.
        if (grant.before.empty() || grant.Statement().find_first_of("\n\r") != std::string::npos ||
            (grant.kind != 'q' && !grant.column.empty() && grant.before.find("()") == std::string::npos))
            continue;
        // The order of the answer is kept, so a REVOKE from PUBLIC still comes before the grants
        // on the same object.
        grants.push_back(grant);
    }
    return grants;
}
