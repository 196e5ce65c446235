// Privileges granted on a run's tables, views, sequences and routines, read from a PostgreSQL or
// MariaDB source for a target of the same product, and the script that grants them again.
#pragma once

#include <string>
#include <vector>

struct ObjectGrant
{
    char kind = 'r';       // 'r' a table, view or sequence; 'f' a routine
    std::string schema;    // the schema (MariaDB: the database read)
    std::string name;      // the object's name
    std::string statement; // GRANT ... or REVOKE ..., without its delimiter
};

// The query whose one row's column "g" lists every grant of the database read, each row of
// kind, schema, name and statement (tab separated) in hexadecimal, rows separated by a blank;
// empty for a product without one (PostgreSQL 7, MariaDB 4).
std::string ObjectGrantsQuery(int sourceId);
// The rows of that column; a row without its four fields is left out.
std::vector<ObjectGrant> ParseObjectGrants(const std::string& hexRows);
