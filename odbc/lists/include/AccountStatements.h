// The statements that create a PostgreSQL role or a MariaDB account or role as its catalog rows
// describe it, with the roles it belongs to. A password is never carried: a login says so as a
// "not converted" note.
#pragma once

#include <string>
#include <vector>

// The items of a comma-separated list of quoted names ("a,b" or `a,b` keep their comma).
std::vector<std::string> SplitQuotedNames(const std::string& list);

// One item of a role list: the quoted role, then " ADMIN" when the member may grant it on and
// " DEFAULT" when it is the role a MariaDB account starts its sessions with.
struct RoleMembership
{
    std::string role;
    bool admin = false;
    bool isDefault = false;
};
RoleMembership ParseRoleMembership(const std::string& item);

// The WITH clause of MariaDB's account limits from "NAME value ..." pairs: only the limits the
// server has and numbers pass; *dropped tells that something was left out.
std::string MariaDbLimitClause(const std::string& limits, bool* dropped);

// CREATE ROLE with the role's attributes, then a GRANT of each role it belongs to (with its admin
// option); a role that can log in gets the password note first.
std::string PostgresAccountStatement(const std::string& name, const std::string& attributes,
                                     const std::string& memberOf);

// CREATE ROLE, or CREATE USER 'user'@'host' with its limits, then a GRANT of each role it has and
// the role a user starts with; a user with a password gets the password note first.
std::string MariaDbAccountStatement(const std::string& user, const std::string& host, bool role,
                                    bool hasPassword, const std::string& limits, const std::string& memberOf);

// The note of a role list cut at the reader's buffer.
std::string CutMembershipNote();

// A PostgreSQL string of any text: dollar-quoted with a tag that the text cannot end early.
std::string PostgresDollarQuoted(const std::string& text, const std::string& tag);

// An account text whose CREATE ROLE "name" (PostgreSQL) or CREATE USER 'user'@'host' and CREATE
// ROLE `name` (MariaDB) create the account only where the target lacks it: an account that exists
// is kept and a note naming it goes to the import's output ("Migrava: ... exists already: kept").
// Statements of other forms, and those inside quotes or comments, stay as they are.
enum class AccountTarget
{
    Postgres,
    MariaDb
};
std::string CreatedWhenMissing(const std::string& text, AccountTarget target);
