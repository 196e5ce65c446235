// The statements that create a PostgreSQL role or a MariaDB account or role as its catalog rows
// describe it, with the roles it belongs to. A password is never carried: a login says so as a
// "not converted" note.
#pragma once

#include <string>
#include <vector>

// The items of a comma-separated list of quoted names ("a,b" or `a,b` keep their comma).
std::vector<std::string> SplitQuotedNames(const std::string& list);

// CREATE ROLE with the role's attributes, then a GRANT of each role it belongs to; a role that
// can log in gets the password note first.
std::string PostgresAccountStatement(const std::string& name, const std::string& attributes,
                                     const std::string& memberOf);

// CREATE ROLE, or CREATE USER 'user'@'host', then a GRANT of each role it has; a user with a
// password gets the password note first.
std::string MariaDbAccountStatement(const std::string& user, const std::string& host, bool role,
                                    bool hasPassword, const std::string& memberOf);

// The note of a role list cut at the reader's buffer.
std::string CutMembershipNote();
