// Schema names in PostgreSQL statement texts moved to the schemas a run writes into.
#pragma once

#include <functional>
#include <string>

// The target text of a source schema (as the DDL writes it, quoted when it must be), or empty when
// the schema is not one the run moves.
using SchemaTarget = std::function<std::string(const std::string& schema)>;

// The text with every schema-qualified name (schema.name, "Schema".name, a type after ::) whose
// schema has a target written with that target. Names inside a routine's body in dollar quotes are
// moved too, as is a literal cast to a reg* type ('s.seq'::regclass); other string literals (a
// dollar-quoted one inside a body among them), comments and the later parts of a dotted name stay. An unquoted schema is compared in lower
// case, as the server folds it; a quoted one exactly.
std::string RenameSchemasInPgText(const std::string& text, const SchemaTarget& target);
