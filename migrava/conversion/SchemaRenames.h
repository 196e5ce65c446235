// Schema names in PostgreSQL statement texts moved to the schemas a run writes into.
#pragma once

#include <functional>
#include <string>

// Where a run puts the objects of a source schema, as the DDL writes the names (quoted where they
// must be).
struct SchemaMoves
{
    // The target schema, or empty when the run does not move the schema.
    std::function<std::string(const std::string& schema)> schema;
    // The object's whole target name where the run renames the object itself (made unique in the
    // schema it moves to), else empty; may be unset.
    std::function<std::string(const std::string& schema, const std::string& name)> object;
};

// The text with every schema-qualified name (schema.name, "Schema".name, a type after ::) whose
// object or schema has a target written with that target. Names inside a routine's body in dollar
// quotes are moved too, as is a literal cast to a reg* type ('s.seq'::regclass) or given to
// nextval, currval or setval; other string literals (a dollar-quoted one inside a body among them),
// comments and the later parts of a dotted name stay. An unquoted name is compared in lower case,
// as the server folds it; a quoted one exactly.
std::string RenameSchemasInPgText(const std::string& text, const SchemaMoves& moves);

// Each name a PostgreSQL routine's body (its text inside the dollar quotes) writes in its code, to
// seen: its schema (empty when it has none), its name and whether a call's "(" follows; not the names
// in literals or comments, nor a dotted name's later parts (a column of a table).
void VisitPgCodeNames(
    const std::string& body,
    const std::function<void(const std::string& schema, const std::string& name, bool call)>& seen);
