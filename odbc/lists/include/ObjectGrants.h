// Privileges granted on a run's tables, views, sequences, routines, types, their columns and their
// schema (PostgreSQL: also the schema's default privileges; MariaDB: the database read), read from a
// PostgreSQL or MariaDB source for a target of the same product, and the script that grants them
// again.
#pragma once

#include <string>
#include <vector>

struct ObjectGrant
{
    char kind = 'r';    // 'r' a table, view or sequence (or one's columns); 'f' a routine; 't' a type or
                        // domain; 's' the schema (or its default privileges); 'q' the sequence of a
                        // table's identity or serial column (PostgreSQL), named by its table and column;
                        // 'u' an account's or role's privileges on every database (MariaDB)
    std::string schema; // the schema (MariaDB: the database read)
    std::string name;   // the object's name (an account's user@host); empty for a schema
    std::string column; // a column grant's column as the source names it; empty for the others
    std::string before; // the statement up to the object named; "()" where the column goes
    std::string object; // the object as the source names it
    std::string after;  // the rest, without a delimiter
    // The statement, naming the object as on names it and the column as columnOn (the source's
    // names where those are empty). A 'q' grant's is a DO block that grants on the sequence the
    // target's column has.
    std::string Statement(const std::string& on = std::string(),
                          const std::string& columnOn = std::string()) const;
    // The column's own name, without the delimiters the source wrote around it.
    std::string ColumnName() const;
};

// The query whose one row's column "g" lists every grant of the database read: rows separated by
// a blank, each of kind, schema, name, column, before, object and after in hexadecimal, separated
// by ':';
// empty for a product without one (PostgreSQL 7, MariaDB 4).
// MariaDB's privileges on every database come only with globalPrivileges (MariaDB 10.4 and later
// keep them where the query reads them).
// On PostgreSQL, kinds (of "rfstq") names the kinds of rows asked; empty asks them all ('q' rows
// come with 'r').
std::string ObjectGrantsQuery(int sourceId, bool globalPrivileges = true,
                              const std::string& kinds = std::string());
// The rows of that column; a row without its seven fields, or not of one line, is left out.
std::vector<ObjectGrant> ParseObjectGrants(const std::string& hexRows);
